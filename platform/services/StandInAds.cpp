#include "platform/services/StandInAds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/input/Input.h"
#include "platform/render/Gui.h"
#include "platform/runtime/Log.h"

namespace ir {

namespace {
constexpr const char* kNoFill = "No fill";
constexpr const char* kVideoSender = "RewardBasedVideoAd";
// Must equal the number of AdKind values, which index the second dimension of State::fill.
constexpr int kKinds = 3;
}  // namespace

class StandInPrimary;
class StandInSecondary;

struct StandInAds::State {
    State(MainThreadQueue& q, Config c) : queue(q), config(std::move(c)) {
        // Reads the member `config`, because the parameter `c` has already been moved from.
        for (auto& network : fill)
            for (bool& kind : network) kind = config.ready;
    }
    MainThreadQueue& queue;
    Config config;
    // Indexed by AdNetworkId, then AdKind, so the order of the enumerators is the layout of this
    // table.
    bool fill[2][kKinds] = {};
    bool initialized[2] = {};
    int bannersShown = 0;
    int fullScreenShown[2] = {};
    int videosShown[2] = {};

    // The placeholder video that is up, if any.
    struct Video {
        bool up = false;
        AdNetworkId network = AdNetworkId::Primary;
        float secondsLeft = 0;
        std::function<void(ShowResult)> result;  // secondary placements
    } video;

    std::unique_ptr<StandInPrimary> primary;
    std::unique_ptr<StandInSecondary> secondary;

    bool fills(AdNetworkId n, AdKind k) const {
        return fill[static_cast<int>(n)][static_cast<int>(k)];
    }
    void post(std::function<void()> work) { queue.post(std::move(work)); }
    // Runs `work` on the shared video next frame, unless the stand-in has gone by then.
    void postToVideo(std::function<void(RewardBasedVideoAd&)> work);
    void endVideo(bool finished);
    // Set by the StandInAds constructor. While it is empty, work given to postToVideo() finds
    // nothing to lock and is dropped.
    std::weak_ptr<State> self;
};

namespace {

class Banner final : public BannerView, public std::enable_shared_from_this<Banner> {
  public:
    explicit Banner(std::weak_ptr<StandInAds::State> s) : state_(std::move(s)) {}
    void loadAd(const AdRequest&) override {
        auto s = state_.lock();
        if (!s) return;
        const bool fills = s->fills(AdNetworkId::Primary, AdKind::Banner);
        // The fill is decided at the request, so a setReady() before the report runs does not
        // alter it. The weak capture drops the report if the game has released the banner by then.
        s->post([self = weak_from_this(), fills] {
            if (auto b = self.lock())
                fills ? b->onAdLoaded.raise() : b->onAdFailedToLoad.raise(kNoFill);
        });
    }
    void show() override {
        // Counts changes from hidden to shown: show, show, hide, show adds 2.
        if (auto s = state_.lock(); s && !visible_) ++s->bannersShown;
        visible_ = true;
    }
    void hide() override { visible_ = false; }

  private:
    std::weak_ptr<StandInAds::State> state_;
    bool visible_ = false;
};

class Interstitial final : public InterstitialAd,
                           public std::enable_shared_from_this<Interstitial> {
  public:
    explicit Interstitial(std::weak_ptr<StandInAds::State> s) : state_(std::move(s)) {}
    void loadAd(const AdRequest&) override {
        auto s = state_.lock();
        if (!s) return;
        const bool fills = s->fills(AdNetworkId::Primary, AdKind::FullScreen);
        s->post([self = weak_from_this(), fills] {
            auto ad = self.lock();
            if (!ad) return;
            // Changes only when the report runs, so isLoaded() keeps its old answer until then. A
            // load without fill also discards an ad loaded earlier.
            ad->loaded_ = fills;
            fills ? ad->onAdLoaded.raise() : ad->onAdFailedToLoad.raise(kNoFill);
        });
    }
    bool isLoaded() const override { return loaded_; }
    void show() override {
        auto s = state_.lock();
        if (!s || !loaded_) return;
        // One load pays for one show; a second show() does nothing until another load has filled.
        loaded_ = false;
        ++s->fullScreenShown[0];
        // Held until it reports, as a network holds the ad it shows: the game may already have
        // let go of it for the next one.
        s->post([ad = shared_from_this()] {
            ad->onAdOpening.raise();
            ad->onAdClosed.raise();
        });
    }

  private:
    std::weak_ptr<StandInAds::State> state_;
    bool loaded_ = false;
};

}  // namespace

class StandInVideo final : public RewardBasedVideoAd {
  public:
    explicit StandInVideo(StandInAds::State& s) : s_(s) {}
    void loadAd(const AdRequest&, const std::string& adUnitId) override {
        // Only logged: the load goes on and reports as usual.
        if (adUnitId.empty()) log::error("Rewarded video: loading without an ad unit identifier");
        const bool fills = s_.fills(AdNetworkId::Primary, AdKind::RewardedVideo);
        s_.postToVideo([fills](RewardBasedVideoAd& ad) {
            // The cast holds because postToVideo() passes the primary's own video_, which is a
            // StandInVideo.
            static_cast<StandInVideo&>(ad).loaded_ = fills;
            fills ? ad.onAdLoaded.raise() : ad.onAdFailedToLoad.raise(kNoFill);
        });
    }
    bool isLoaded() const override { return loaded_; }
    void show() override {
        // The slot is shared, so a secondary video blocks this one too. Returning before loaded_
        // is cleared keeps the loaded ad for a later show.
        if (s_.video.up) {
            log::plain("Rewarded video: already showing; the second show is ignored");
            return;
        }
        if (!loaded_) return;
        loaded_ = false;
        ++s_.videosShown[0];
        // The slot is taken before the events are raised, so videoShowing() is true at once. The
        // opening events are queued here, ahead of those endVideo() posts, which keeps their order
        // even with a videoSeconds of 0. The callback stays empty because the primary reports
        // through events.
        s_.video = {true, AdNetworkId::Primary, s_.config.videoSeconds, {}};
        s_.postToVideo([](RewardBasedVideoAd& ad) {
            ad.onAdOpening.raise();
            ad.onAdStarted.raise();
        });
    }

  private:
    StandInAds::State& s_;
    bool loaded_ = false;
};

class StandInPrimary final : public PrimaryAdNetwork {
  public:
    // State owns this object, so a shared_ptr back to it would be a cycle that never frees either.
    // The video can hold a plain reference, since it lives inside State's own member.
    explicit StandInPrimary(const std::shared_ptr<StandInAds::State>& s) : weak_(s), video_(*s) {}
    void initialize(const std::string& appId) override {
        if (appId.empty()) log::error("Primary ad network: no application identifier");
        if (auto s = weak_.lock()) s->initialized[0] = true;
    }
    std::shared_ptr<BannerView> createBanner(const std::string&, AdSize, AdPosition) override {
        return std::make_shared<Banner>(weak_);
    }
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string&) override {
        return std::make_shared<Interstitial>(weak_);
    }
    RewardBasedVideoAd& rewardBasedVideo() override { return video_; }
    bool isShowing() const override {
        auto s = weak_.lock();
        return s && s->video.up && s->video.network == AdNetworkId::Primary;
    }

  private:
    std::weak_ptr<StandInAds::State> weak_;
    StandInVideo video_;
};

class StandInSecondary final : public SecondaryAdNetwork {
  public:
    explicit StandInSecondary(StandInAds::State& s) : s_(s) {}
    void initialize(const std::string& gameId, bool) override {
        if (gameId.empty()) log::error("Secondary ad network: no game identifier");
        s_.initialized[1] = true;
    }
    bool isReady(const std::string& placementId) const override {
        // Unlike the primary's loads, this needs initialize() first. The placement's kind selects
        // which fill flag answers.
        return s_.initialized[1] && s_.fills(AdNetworkId::Secondary, kindOf(placementId));
    }
    void show(const std::string& placementId) override { show(placementId, {}); }
    void show(const std::string& placementId, ShowOptions options) override {
        if (s_.video.up) {
            log::plain("Secondary ad network: a video is showing; '" + placementId +
                       "' is ignored");
            return;
        }
        // Copies the callback into the posted work, because `options` ends with this call while
        // the report runs later.
        auto report = [this, &options](ShowResult r) {
            if (options.resultCallback) s_.post([cb = options.resultCallback, r] { cb(r); });
        };
        if (!isReady(placementId)) {
            report(ShowResult::Failed);
            return;
        }
        // The callback moves into the slot and is answered by endVideo(), not here.
        if (kindOf(placementId) == AdKind::RewardedVideo) {
            ++s_.videosShown[1];
            s_.video = {true, AdNetworkId::Secondary, s_.config.videoSeconds,
                        std::move(options.resultCallback)};
            return;
        }
        // A full-screen ad never takes the slot, so isShowing() stays false and a rewarded video
        // can start straight away.
        ++s_.fullScreenShown[1];
        report(ShowResult::Finished);
    }
    bool isShowing() const override {
        return s_.video.up && s_.video.network == AdNetworkId::Secondary;
    }

  private:
    AdKind kindOf(const std::string& placementId) const {
        const auto& r = s_.config.rewardedPlacements;
        // Names must match exactly; an unlisted or misspelt placement counts as a full-screen ad.
        return std::find(r.begin(), r.end(), placementId) != r.end() ? AdKind::RewardedVideo
                                                                     : AdKind::FullScreen;
    }
    StandInAds::State& s_;
};

void StandInAds::State::endVideo(bool finished) {
    // Makes a second end harmless: a skip after the countdown has finished reports nothing more.
    if (!video.up) return;
    Video v = std::move(video);
    // Moving from the slot leaves its `up` flag true, so this reset is what frees it for the next
    // show.
    video = {};
    if (v.network == AdNetworkId::Secondary) {
        if (v.result)
            post([cb = std::move(v.result), finished] {
                cb(finished ? ShowResult::Finished : ShowResult::Skipped);
            });
        return;
    }
    postToVideo([reward = config.reward, finished](RewardBasedVideoAd& ad) {
        if (finished) ad.onAdRewarded.raise(kVideoSender, reward);
        ad.onAdClosed.raise();
    });
}

// Defined below the networks because it calls into StandInPrimary, which is only declared ahead of
// State.
void StandInAds::State::postToVideo(std::function<void(RewardBasedVideoAd&)> work) {
    post([weak = self, work = std::move(work)] {
        if (auto s = weak.lock()) work(s->primary->rewardBasedVideo());
    });
}

StandInAds::StandInAds(World& world, MainThreadQueue& queue, Config config)
    : world_(world), state_(std::make_shared<State>(queue, std::move(config))) {
    // State cannot set this in its own constructor, as no shared_ptr owns it yet. Joining the
    // world comes last, so the frame hooks find both networks in place.
    state_->self = state_;
    state_->primary = std::make_unique<StandInPrimary>(state_);
    state_->secondary = std::make_unique<StandInSecondary>(*state_);
    world_.addSubsystem(this);
}

StandInAds::~StandInAds() {
    // Uninstalls only if its own primary is still the installed one, leaving a later installation
    // alone. This has to happen while state_ still owns the networks.
    if (AdNetworks::primary() == state_->primary.get()) AdNetworks::install(nullptr, nullptr);
    world_.removeSubsystem(this);
}

PrimaryAdNetwork& StandInAds::primary() {
    return *state_->primary;
}
SecondaryAdNetwork& StandInAds::secondary() {
    return *state_->secondary;
}
void StandInAds::install() {
    AdNetworks::install(state_->primary.get(), state_->secondary.get());
}

void StandInAds::setReady(AdNetworkId network, AdKind kind, bool ready) {
    // Affects later loads and isReady() calls; an ad already loaded stays loaded.
    state_->fill[static_cast<int>(network)][static_cast<int>(kind)] = ready;
}
bool StandInAds::ready(AdNetworkId network, AdKind kind) const {
    return state_->fills(network, kind);
}
bool StandInAds::videoShowing() const {
    return state_->video.up;
}
float StandInAds::videoSecondsLeft() const {
    // The clamp matters for a negative videoSeconds, which sits in the slot until the next
    // frameBegin().
    return state_->video.up ? std::max(0.0f, state_->video.secondsLeft) : 0.0f;
}
void StandInAds::skipVideo() {
    state_->endVideo(false);
}
int StandInAds::bannersShown() const {
    return state_->bannersShown;
}
int StandInAds::fullScreenShown(AdNetworkId network) const {
    return state_->fullScreenShown[static_cast<int>(network)];
}
int StandInAds::videosShown(AdNetworkId network) const {
    return state_->videosShown[static_cast<int>(network)];
}
bool StandInAds::initialized(AdNetworkId network) const {
    return state_->initialized[static_cast<int>(network)];
}

// The countdown runs on real time: the game may be paused underneath.
void StandInAds::frameBegin(World& world) {
    State::Video& v = state_->video;
    if (!v.up) return;
    // With 3 seconds and frames of 0.5, the sixth frame reaches 0 and ends the video as watched.
    // endVideo() resets the slot `v` refers to, so nothing may read `v` after it.
    v.secondsLeft -= world.unscaledDeltaTime();
    if (v.secondsLeft <= 0) state_->endVideo(true);
}

void StandInAds::guiBegin(World&) {
    // Once per frame whoever calls it first: the panel must go from the recording as it closes,
    // also in runs with no render system.
    Gui::beginFrame();
    State::Video& v = state_->video;
    if (!v.up) return;
    const float w = static_cast<float>(Input::screenWidth());
    const float h = static_cast<float>(Input::screenHeight());
    const int depth = Gui::depth();
    // Draws the panel in front of other GUI; the previous depth is put back before returning, so
    // later drawing is unaffected.
    Gui::setDepth(std::numeric_limits<int>::min());
    // The backdrop is a control, so input that honours Gui::overControl leaves the game alone.
    Gui::button({0, 0, w, h}, "");
    Gui::box({0, 0, w, h}, {0, 0, 0, 0.85f});
    // Leaves a margin of at least 20 on each side of a small screen. At 1280x720 the panel is
    // 560x260 at (360, 230), and its Skip button starts at (570, 426); at 400 wide the panel
    // narrows to 360.
    const float pw = std::min(560.0f, w - 40), ph = std::min(260.0f, h - 40);
    const Rect panel{(w - pw) / 2, (h - ph) / 2, pw, ph};
    Gui::box(panel, {0.12f, 0.12f, 0.16f, 1}, {1, 0.8f, 0.2f, 1}, 3);
    Gui::label({panel.x, panel.y + 20, pw, 36}, "Rewarded video placeholder", 30,
               TextAnchor::MiddleCenter, true);
    Gui::label({panel.x, panel.y + 70, pw, 28},
               "Watch to the end to earn " + state_->config.rewardLabel, 22,
               TextAnchor::MiddleCenter);
    // Rounded up, so 2.1 seconds left shows 3, and 0 does not appear while time remains.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, v.secondsLeft)));
    Gui::label({panel.x, panel.y + 110, pw, 40}, std::to_string(left), 36, TextAnchor::MiddleCenter,
               true);
    // The button is tested first because || stops at the first true: the other way round, an
    // Escape press would leave the button out of that frame.
    const bool skip = Gui::button({panel.x + pw / 2 - 70, panel.y + ph - 64, 140, 44}, "Skip") ||
                      Input::getKeyDown(Key::Escape);
    Gui::setDepth(depth);
    if (skip) state_->endVideo(false);
}

}  // namespace ir
