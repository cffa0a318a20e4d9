#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/backends/script/ScriptedInput.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Gui.h"
#include "platform/services/MainThreadQueue.h"
#include "platform/services/Social.h"
#include "platform/services/StandInAds.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::test {
namespace {

TEST(MainThreadQueue, RunsWhatWasPostedAtTheStartOfTheNextFrameInOrder) {
    World world(WorldConfig{".", 1, 0.02f});
    MainThreadQueue queue(world);
    std::vector<std::string> seen;
    queue.post([&] {
        // The frame count still reads 0 while the first step runs the queue.
        seen.push_back("a@" + std::to_string(world.frameCount()));
        // Posted while the queue runs: waits for the frame after.
        queue.post([&] { seen.push_back("c@" + std::to_string(world.frameCount())); });
    });
    queue.post([&] { seen.push_back("b@" + std::to_string(world.frameCount())); });
    EXPECT_TRUE(seen.empty());
    world.step();
    // If the queue ran until it was empty, c would appear here as "c@0".
    EXPECT_EQ(seen, (std::vector<std::string>{"a@0", "b@0"}));
    world.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"a@0", "b@0", "c@1"}));
    EXPECT_EQ(queue.pending(), 0u);
}

TEST(MainThreadQueue, WorkPostedFromAnotherThreadRunsOnTheFrameThread) {
    World world(WorldConfig{".", 1, 0.02f});
    MainThreadQueue queue(world);
    const auto main = std::this_thread::get_id();
    int count = 0;
    bool onMain = true;
    // The posted work changes count and onMain without a lock. That holds because it runs only in
    // world.step below, after the thread has been joined.
    std::thread other([&] {
        for (int i = 0; i < 100; ++i)
            queue.post([&] {
                ++count;
                // Once false this stays false, so a single run on the wrong thread is enough to
                // fail the test.
                onMain = onMain && std::this_thread::get_id() == main;
            });
    });
    other.join();
    EXPECT_EQ(count, 0);
    world.step();
    EXPECT_EQ(count, 100);
    EXPECT_TRUE(onMain);
}

// A world with scripted input, the queue and both stand-in networks.
class StandInAdsTest : public WorldTest {
  protected:
    StandInAdsTest() : input(world), queue(world) {}
    // With ready false no ad fills until setReady says otherwise. May be called again within a
    // test, which replaces the networks made before.
    void make(bool ready, std::vector<ScriptedEvent> script = {}) {
        input.setSource(std::make_unique<ScriptedInput>(std::move(script)));
        StandInAds::Config config;
        config.ready = ready;
        config.rewardLabel = "25 cash";
        // Names the placements of the secondary network that play the rewarded video; others, such
        // as "video", count as full screen ads.
        config.rewardedPlacements = {"rewardedVideo"};
        ads = std::make_unique<StandInAds>(world, queue, config);
        // Comes after the assignment, which destroys the networks of an earlier call. Their going
        // clears the installed ones, so installing first would be undone.
        ads->install();
    }
    // Looks for one text item equal to the whole string in the frame last recorded, so the world
    // has to be stepped before asking.
    bool drawn(std::string_view text) const {
        const RenderFrame& f = Gui::recorded();
        for (const GuiItem& g : f.gui)
            if (g.kind == GuiKind::Text && f.text(g.textOffset, g.textLength) == text) return true;
        return false;
    }
    InputSystem input;
    MainThreadQueue queue;
    // Declared last and so destroyed first, while the queue and the input it works with still
    // exist.
    std::unique_ptr<StandInAds> ads;
};

TEST_F(StandInAdsTest, LoadsReportFillOrNoFillOnTheNextFrame) {
    for (bool ready : {true, false}) {
        SCOPED_TRACE(ready ? "ready" : "none");
        make(ready);
        auto ad = ads->primary().createInterstitial("unit");
        std::vector<std::string> seen;
        ad->onAdLoaded.add([&] { seen.push_back("loaded"); });
        ad->onAdFailedToLoad.add([&](const std::string& why) { seen.push_back(why); });
        ad->loadAd({});
        EXPECT_TRUE(seen.empty());
        // The state changes together with the report, not inside loadAd.
        EXPECT_FALSE(ad->isLoaded());
        world.step();
        EXPECT_EQ(seen, (std::vector<std::string>{ready ? "loaded" : "No fill"}));
        EXPECT_EQ(ad->isLoaded(), ready);
        // The secondary network has nothing ready before it is initialised, even when the config
        // says ready.
        ads->secondary().initialize("0000000", false);
        EXPECT_EQ(ads->secondary().isReady("video"), ready);
        EXPECT_EQ(ads->secondary().isReady("rewardedVideo"), ready);
    }
}

TEST_F(StandInAdsTest, FillIsSetPerNetworkAndKind) {
    // Starts with no fill anywhere, so each true below comes from the one network and kind
    // switched on, and each false shows that the setting did not spread.
    make(false);
    ads->setReady(AdNetworkId::Secondary, AdKind::RewardedVideo, true);
    ads->secondary().initialize("0000000", false);
    EXPECT_TRUE(ads->secondary().isReady("rewardedVideo"));
    EXPECT_FALSE(ads->secondary().isReady("video"));
    ads->setReady(AdNetworkId::Primary, AdKind::FullScreen, true);
    auto ad = ads->primary().createInterstitial("unit");
    ad->loadAd({});
    ads->primary().rewardBasedVideo().loadAd({}, "unit");
    world.step();
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_FALSE(ads->primary().rewardBasedVideo().isLoaded());
}

TEST_F(StandInAdsTest, AFullScreenAdOpensAndClosesTogetherOnTheNextFrameAndIsShownOnce) {
    make(true);
    auto ad = ads->primary().createInterstitial("unit");
    std::vector<std::string> seen;
    ad->onAdOpening.add([&] { seen.push_back("open@" + std::to_string(world.frameCount())); });
    ad->onAdClosed.add([&] { seen.push_back("closed@" + std::to_string(world.frameCount())); });
    ad->loadAd({});
    world.step();
    ad->show();
    // A full screen ad doesn't count as showing, even between show and its report; only the video
    // does.
    EXPECT_FALSE(ads->primary().isShowing());
    ad.reset();  // the game may let go at once: the network holds what it shows
    world.step();
    // The load used up frame 0, so both reports carry frame 1.
    EXPECT_EQ(seen, (std::vector<std::string>{"open@1", "closed@1"}));
    EXPECT_EQ(ads->fullScreenShown(AdNetworkId::Primary), 1);
}

TEST_F(StandInAdsTest, TheVideoIsAModalPlaceholderThatCountsDownOnRealTime) {
    make(true);
    RewardBasedVideoAd& video = ads->primary().rewardBasedVideo();
    std::vector<std::string> seen;
    video.onAdOpening.add([&] { seen.push_back("opening"); });
    video.onAdStarted.add([&] { seen.push_back("started"); });
    // The sender and the reward are joined into one string, so the final comparison checks their
    // content along with the order of the events.
    video.onAdRewarded.add([&](const std::string& sender, const AdReward& r) {
        seen.push_back(sender + " " + r.describe());
    });
    video.onAdClosed.add([&] { seen.push_back("closed"); });
    video.loadAd({}, "unit");
    world.step();
    video.show();
    // The video counts as showing as soon as show returns, though its opening and started reports
    // wait for the next step.
    EXPECT_TRUE(ads->videoShowing());
    EXPECT_TRUE(ads->primary().isShowing());
    EXPECT_TRUE(AdNetworks::isShowing());
    world.setTimeScale(0);  // a paused game does not hold the video
    world.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"opening", "started"}));
    EXPECT_TRUE(drawn("Rewarded video placeholder"));
    EXPECT_TRUE(drawn("Watch to the end to earn 25 cash"));
    EXPECT_TRUE(drawn("Skip"));
    // Drawn above everything, and the whole screen counts as its control.
    for (const GuiItem& g : Gui::recorded().gui) EXPECT_LT(g.depth, -1000000);
    EXPECT_TRUE(Gui::overControl({5, 5}));
    const float before = ads->videoSecondsLeft();
    world.run(50);  // one second
    // Fifty steps of 0.02 s make one second, counted in full although the time scale is 0.
    EXPECT_NEAR(ads->videoSecondsLeft(), before - 1.0f, 1e-3);
    while (ads->videoShowing()) world.step();
    EXPECT_EQ(seen.size(), 2u);  // the report comes a frame later
    world.step();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"opening", "started",
                                        "RewardBasedVideoAd type=Reward amount=25", "closed"}));
    // Watching uses the ad up; another show needs another load.
    EXPECT_FALSE(video.isLoaded());
    EXPECT_FALSE(drawn("Rewarded video placeholder"));
    world.setTimeScale(1);
}

TEST_F(StandInAdsTest, EscapeSkipsTheVideoWithoutAReward) {
    // A press and its release one frame later. Loading takes frame 0, so the video has been up for
    // several frames when the key comes.
    std::vector<ScriptedEvent> script(2);
    script[0].frame = 10;
    script[0].event = InputEvent::keyChange(Key::Escape, true);
    script[1].frame = 11;
    script[1].event = InputEvent::keyChange(Key::Escape, false);
    make(true, std::move(script));
    RewardBasedVideoAd& video = ads->primary().rewardBasedVideo();
    int rewarded = 0, closed = 0;
    video.onAdRewarded.add([&](const std::string&, const AdReward&) { ++rewarded; });
    video.onAdClosed.add([&] { ++closed; });
    video.loadAd({}, "unit");
    world.step();
    video.show();
    world.run(10);  // frames 1..10: Escape comes in frame 10
    EXPECT_FALSE(ads->videoShowing());
    // Four more seconds of frames give a late reward or a second close the time to show up.
    world.run(200);
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(closed, 1);
}

TEST_F(StandInAdsTest, AShowWhileTheVideoIsUpIsIgnored) {
    make(true);
    RewardBasedVideoAd& video = ads->primary().rewardBasedVideo();
    int opened = 0;
    std::vector<ShowResult> results;
    video.onAdOpening.add([&] { ++opened; });
    video.loadAd({}, "unit");
    world.step();
    video.show();
    // Loads a second ad while the first plays. It must be loaded when show is called again, or
    // that show would do nothing for lack of an ad and prove nothing.
    video.loadAd({}, "unit");
    world.step();
    ASSERT_TRUE(video.isLoaded());
    video.show();
    ads->secondary().initialize("0000000", false);
    ads->secondary().show("rewardedVideo",
                          ShowOptions{[&](ShowResult r) { results.push_back(r); }});
    world.step();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(ads->videosShown(AdNetworkId::Primary), 1);
    EXPECT_EQ(ads->videosShown(AdNetworkId::Secondary), 0);
    // A show refused because a video is up reports no result at all, unlike one for a placement
    // that is not ready, which reports Failed.
    EXPECT_TRUE(results.empty());
}

TEST_F(StandInAdsTest, SecondaryPlacementsReportTheirResult) {
    make(true);
    SecondaryAdNetwork& net = ads->secondary();
    std::vector<ShowResult> results;
    // Makes fresh options for each show, with callbacks that all add to the same list, so the list
    // also records the order of the results.
    auto options = [&] { return ShowOptions{[&](ShowResult r) { results.push_back(r); }}; };
    net.show("rewardedVideo", options());  // before initialising: not ready
    world.step();
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed}));
    net.initialize("0000000", false);
    net.show("video", options());  // full screen: done at once
    world.step();
    net.show("rewardedVideo", options());
    // The loop below ends with the step that takes the video down; the step after it delivers the
    // result.
    EXPECT_TRUE(net.isShowing());
    while (ads->videoShowing()) world.step();
    world.step();
    net.show("rewardedVideo", options());
    world.step();
    ads->skipVideo();
    world.step();
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Finished,
                                                ShowResult::Finished, ShowResult::Skipped}));
    EXPECT_EQ(ads->fullScreenShown(AdNetworkId::Secondary), 1);
    // The skipped video counts as shown, the failed first attempt does not.
    EXPECT_EQ(ads->videosShown(AdNetworkId::Secondary), 2);
}

TEST_F(StandInAdsTest, ReportsForAStandInThatHasGoneAreDropped) {
    make(true);
    RewardBasedVideoAd& video = ads->primary().rewardBasedVideo();
    // Neither load is followed by a step, so their reports are still waiting when the networks go.
    video.loadAd({}, "unit");
    auto banner = ads->primary().createBanner("unit", AdSize::standardBanner(), AdPosition::Bottom);
    banner->loadAd({});
    // The video belongs to the networks, so its reference must not be used from here on. The
    // banner is held by the test and outlives them.
    ads.reset();
    EXPECT_EQ(AdNetworks::primary(), nullptr);
    world.step();  // nothing left to report to; must not touch freed memory
    banner->show();
}

TEST_F(StandInAdsTest, TheDesktopSignInReportsNotSignedInOnTheNextFrame) {
    StandInSocial social(queue);
    Social::setBackend(&social);
    std::vector<bool> results;
    Social::authenticate([&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(results.empty());
    world.step();
    EXPECT_EQ(results, (std::vector<bool>{false}));
    EXPECT_FALSE(Social::localUser().authenticated);
    // Social must let go of the service before the local variable is destroyed.
    Social::setBackend(nullptr);
    // No service installed: the same answer, still not inside the call.
    Social::authenticate([&](bool ok) { results.push_back(ok); });
    // Even with no service the callback waits for the world's next step, so callers can count on
    // it not running inside authenticate.
    EXPECT_EQ(results.size(), 1u);
    world.step();
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
}

}  // namespace
}  // namespace ir::test
