#pragma once
// Both ad networks as a desktop stands in for them: no network traffic, no real ads.
//
// - Fill: each network and ad kind either fills every request or none (`--ads ready|none`),
//   changeable at any moment (tests). A load reports loaded or "No fill" on the next frame.
// - Banners show nothing and take no space.
// - Full-screen ads never interrupt play: shown, they report opening and closed together on the
//   next frame.
// - Rewarded videos (the primary's shared object, and secondary placements listed as rewarded)
//   show a modal placeholder panel over everything, drawn through the GUI pass, with a
//   countdown of `videoSeconds` of real time and a Skip button (Escape skips too). Watched to the
//   end, the primary reports rewarded (with `reward`) then closed, a secondary placement reports
//   Finished; skipped, the primary reports closed alone, a secondary placement Skipped. A show
//   while a video is up is ignored.
// Every report goes through the main-thread queue, so it arrives at the start of a later frame.
#include <memory>
#include <string>
#include <vector>

#include "platform/services/Ads.h"
#include "platform/services/MainThreadQueue.h"

namespace ir {

enum class AdNetworkId : unsigned char { Primary, Secondary };
enum class AdKind : unsigned char { Banner, FullScreen, RewardedVideo };

class StandInAds : public Subsystem {
  public:
    struct Config {
        bool ready = false;  // every network and kind fills
        AdReward reward{"Reward", 25};
        std::string rewardLabel = "the reward";  // what the panel says the video earns
        float videoSeconds = 3;
        // Secondary placements that play as rewarded videos; the others are full-screen ads.
        std::vector<std::string> rewardedPlacements;
    };

    // Joins `world`'s subsystems; the queue must outlive it. Uninstalls itself when destroyed.
    StandInAds(World& world, MainThreadQueue& queue, Config config);
    ~StandInAds() override;
    StandInAds(const StandInAds&) = delete;
    StandInAds& operator=(const StandInAds&) = delete;

    PrimaryAdNetwork& primary();
    SecondaryAdNetwork& secondary();
    void install();  // as AdNetworks' two networks

    void setReady(AdNetworkId network, AdKind kind, bool ready);
    bool ready(AdNetworkId network, AdKind kind) const;

    // The placeholder video, for tests.
    bool videoShowing() const;
    float videoSecondsLeft() const;
    void skipVideo();  // as the Skip button

    // What has been shown so far, for tests.
    int bannersShown() const;
    int fullScreenShown(AdNetworkId network) const;
    int videosShown(AdNetworkId network) const;
    bool initialized(AdNetworkId network) const;

    void frameBegin(World& world) override;
    void guiBegin(World& world) override;

    struct State;

  private:
    World& world_;
    std::shared_ptr<State> state_;  // ad objects the game keeps hold only a weak reference
};

}  // namespace ir
