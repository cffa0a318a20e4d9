#pragma once
// The two ad networks the game shows ads from, as game code sees them.
//
// Primary network: a banner view, full-screen (interstitial) ads and one rewarded-video object
// shared by the whole process, each reporting through events. Secondary network: placements
// (named by short identifiers) that are polled for readiness and shown, optionally with a
// callback that gets the result.
//
// Every event and result callback runs on the main thread at the start of a later game frame
// (the networks hand them over through MainThreadQueue), never inside the call that caused it.
// A platform without ad networks installs none: AdNetworks::primary() and ::secondary() are
// then null and game code shows and loads nothing.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ir {

// A list of handlers raised together. Handlers added while it is raised wait for the next time.
template <class... Args>
class AdEvent {
  public:
    using Handler = std::function<void(Args...)>;
    void add(Handler h) {
        if (h) handlers_.push_back(std::move(h));
    }
    void clear() { handlers_.clear(); }
    std::size_t size() const { return handlers_.size(); }
    // For the network's implementation.
    void raise(const Args&... args) const {
        const std::vector<Handler> now = handlers_;
        for (const Handler& h : now) h(args...);
    }

  private:
    std::vector<Handler> handlers_;
};

struct AdRequest {};  // no targeting options

enum class AdPosition : unsigned char { Top, Bottom };

struct AdSize {
    int width = 320;  // density-independent pixels
    int height = 50;
    static constexpr AdSize standardBanner() { return {320, 50}; }
};

// What a rewarded video grants, as the network's account configures it.
struct AdReward {
    std::string type;
    double amount = 0;
    std::string describe() const;  // "type=Reward amount=25"
};

class BannerView {
  public:
    virtual ~BannerView() = default;
    AdEvent<> onAdLoaded;
    AdEvent<std::string> onAdFailedToLoad;  // the network's reason
    AdEvent<> onAdOpening;
    AdEvent<> onAdClosed;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    AdEvent<> onAdLoaded;
    AdEvent<std::string> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<> onAdClosed;
    virtual void loadAd(const AdRequest& request) = 0;
    // Loaded and not shown yet: an interstitial is shown once.
    virtual bool isLoaded() const = 0;
    // Does nothing unless loaded.
    virtual void show() = 0;
};

class RewardBasedVideoAd {
  public:
    virtual ~RewardBasedVideoAd() = default;
    AdEvent<> onAdLoaded;
    AdEvent<std::string> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<> onAdStarted;
    // Raised once per video watched to the end, before onAdClosed. The sender is the object's
    // name as the network gives it.
    AdEvent<std::string, AdReward> onAdRewarded;
    AdEvent<> onAdClosed;
    virtual void loadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool isLoaded() const = 0;
    // Does nothing unless loaded, or while a video shows.
    virtual void show() = 0;
};

class PrimaryAdNetwork {
  public:
    virtual ~PrimaryAdNetwork() = default;
    virtual void initialize(const std::string& appId) = 0;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) = 0;
    // The one object of the process; it lives as long as the network.
    virtual RewardBasedVideoAd& rewardBasedVideo() = 0;
    // A full-screen ad or a video covers the game.
    virtual bool isShowing() const = 0;
};

enum class ShowResult : unsigned char { Failed, Skipped, Finished };

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
};

class SecondaryAdNetwork {
  public:
    virtual ~SecondaryAdNetwork() = default;
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isReady(const std::string& placementId) const = 0;
    virtual void show(const std::string& placementId) = 0;
    // A placement that is not ready reports Failed.
    virtual void show(const std::string& placementId, ShowOptions options) = 0;
    virtual bool isShowing() const = 0;
};

class AdNetworks {
  public:
    // Null on a platform without that network.
    static PrimaryAdNetwork* primary();
    static SecondaryAdNetwork* secondary();
    // Either network covers the game.
    static bool isShowing();
    // Not owned; they must outlive their installation. Nulls remove them.
    static void install(PrimaryAdNetwork* primary, SecondaryAdNetwork* secondary);
};

}  // namespace ir
