#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../platform/runtime/RuntimeTestSupport.h"
#include "core/CommonFunctions.h"
#include "core/SettingsKeys.h"
#include "platform/audio/AudioListener.h"
#include "platform/input/InputSystem.h"
#include "platform/services/MainThreadQueue.h"
#include "platform/services/Social.h"
#include "platform/services/StandInAds.h"
#include "platform/settings/Settings.h"
#include "services/GS.h"

namespace ir::test {
namespace {

// A process as the game starts one: a fresh store, both stand-in networks, the menu's set-up.
class AdsTest : public WorldTest {
  protected:
    // Settings must be current before CommonFunctions is used. resetAds() drops what an earlier
    // test in the same process left in its static ad state.
    AdsTest() : input(world), queue(world), store(makeMemorySettings()) {
        Settings::setCurrent(store.get());
        store->setInt(keys::GameSound, 1);
        store->setInt(keys::totalcash, 500);
        CommonFunctions::resetAds();
    }
    // Runs before the members are destroyed: the ad state is cleared while the networks still
    // exist, and the settings are detached before the store goes. The volume is restored because a
    // test may end with a video still showing and the sound at 0.
    ~AdsTest() override {
        CommonFunctions::resetAds();
        ads.reset();
        Settings::setCurrent(nullptr);
        AudioListener::setVolume(1);
    }
    // `ready` is the starting answer for the ads of both networks; setReady() then changes single
    // kinds, which has to happen before visitMenu() makes the requests.
    void make(bool ready) {
        StandInAds::Config config;
        config.ready = ready;
        config.rewardedPlacements = {"rewardedVideo"};
        ads = std::make_unique<StandInAds>(world, queue, config);
        ads->install();
    }
    // The menu's creation and start steps, then frames for the loads to report.
    void visitMenu() {
        CommonFunctions::initAdNetworks();
        CommonFunctions::initAds();
        CommonFunctions::showBannerAds();
        CommonFunctions::RequestFullScreenAds();
        world.run(2);
    }
    void watchToTheEnd() {
        // The limit of 1000 steps keeps a video that never ends from hanging the test. The two
        // further frames let the closing, the reward and the next request report.
        for (int i = 0; i < 1000 && ads->videoShowing(); ++i) world.step();
        world.run(2);
    }
    int cash() const { return store->getInt(keys::totalcash); }

    InputSystem input;
    MainThreadQueue queue;
    std::unique_ptr<Settings> store;
    std::unique_ptr<StandInAds> ads;
};

TEST_F(AdsTest, GameOversAlternateWhichNetworkIsTriedFirst) {
    struct Case {
        const char* name;
        bool primaryReady, secondaryReady;
        // Which network shows at game overs 1 to 4: 'P', 'S' or '-'.
        const char* shows;
    };
    // The turn decides who is asked first, and the other network fills in when that one has no ad:
    // with only the secondary ready the string is SSSS, not -S-S.
    const Case cases[] = {
        {"both ready", true, true, "PSPS"},
        {"only the secondary", false, true, "SSSS"},
        {"only the primary", true, false, "PPPP"},
        {"neither", false, false, "----"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommonFunctions::resetAds();
        make(false);
        ads->setReady(AdNetworkId::Primary, AdKind::FullScreen, c.primaryReady);
        ads->setReady(AdNetworkId::Secondary, AdKind::FullScreen, c.secondaryReady);
        visitMenu();
        for (int i = 0; i < 4; ++i) {
            const int p = ads->fullScreenShown(AdNetworkId::Primary);
            const int s = ads->fullScreenShown(AdNetworkId::Secondary);
            LogCapture log;
            CommonFunctions::ShowFullScreenAds();
            world.run(3);  // closed, the next ad requested and loaded
            const char got = ads->fullScreenShown(AdNetworkId::Primary) > p     ? 'P'
                             : ads->fullScreenShown(AdNetworkId::Secondary) > s ? 'S'
                                                                                : '-';
            EXPECT_EQ(got, c.shows[i]) << "game over " << i + 1;
            // The logged counter alternates 0, 1, 0, 1 over the four game overs; 0 tries the
            // primary first.
            EXPECT_TRUE(log.contains("Ads Counter = " + std::to_string(i % 2)));
            // A primary full-screen ad is ready for the next game over whenever one can be.
            // It is asked for again unless the secondary went first and showed (the primary's
            // ad is then still unused); a shown primary ad asks for the next one as it closes.
            if (c.primaryReady) {
                EXPECT_TRUE(CommonFunctions::isReadyPrimary_FullScreenAds());
            }
            // At game over 2 with both ready the secondary shows and nothing is requested; with
            // only the primary ready it steps in with P, so the request is made, as it is when
            // nothing shows.
            EXPECT_EQ(log.contains("Load Full Screen Ads"), i % 2 == 0 || got != 'S')
                << "game over " << i + 1;
        }
    }
}

TEST_F(AdsTest, AFullScreenAdNeverInterruptsPlayAndLeavesTheVolumeAsTheSoundSwitchSays) {
    for (int sound : {1, 0}) {
        SCOPED_TRACE(sound);
        CommonFunctions::resetAds();
        make(true);
        store->setInt(keys::GameSound, sound);
        visitMenu();
        // Starts after visitMenu(), so the OnLoaded line found below belongs to the replacement ad
        // and not to the first load.
        LogCapture log;
        CommonFunctions::ShowFullScreenAds();
        EXPECT_FALSE(CommonFunctions::isShowingAd());
        EXPECT_FALSE(log.contains("HandleOnAdOpened full screen "));  // reported next frame
        world.step();
        EXPECT_TRUE(log.contains("HandleOnAdOpened full screen "));
        EXPECT_TRUE(log.contains("HandleOnAdClosed full screen "));
        // With the switch at 1 the volume is back at 1 after closing; with 0 it must stay 0, so
        // closing may not simply restore full volume.
        EXPECT_FLOAT_EQ(AudioListener::volume(), static_cast<float>(sound));
        world.step();
        EXPECT_TRUE(log.contains("OnLoaded full screen "));
        EXPECT_TRUE(CommonFunctions::isReadyPrimary_FullScreenAds());
    }
}

TEST_F(AdsTest, TheMenuSetUpLogsAsTheNetworksReport) {
    // With no ad ready, each request that lives long enough reports a failure, so the failure
    // lines count the requests that were not replaced.
    make(false);
    LogCapture log;
    visitMenu();
    EXPECT_TRUE(ads->initialized(AdNetworkId::Primary));
    EXPECT_TRUE(ads->initialized(AdNetworkId::Secondary));
    EXPECT_EQ(log.count("Init Ads"), 1u);
    EXPECT_EQ(log.count("show banner ads"), 2u);  // initAds and the menu each make one
    // The first banner goes when the second is made, before it could report.
    EXPECT_EQ(log.count("OnAdFailedToLoad banner "), 1u);
    EXPECT_EQ(log.count("Load Full Screen Ads"), 2u);
    // The first request was replaced by the menu's own before it reported.
    EXPECT_EQ(log.count("OnAdFailedToLoad full screen "), 1u);
    EXPECT_EQ(log.count("Load Reward Video Ads"), 1u);
    EXPECT_EQ(log.count("HandleRewardBasedVideoFailedToLoad"), 1u);
    EXPECT_EQ(ads->bannersShown(), 2);
}

TEST_F(AdsTest, AVideoWatchedToTheEndCreditsOnceEvenAfterManyMenuVisits) {
    make(true);
    // Five visits must not leave five reward handlers behind: the cash would then be 625 instead
    // of 525.
    for (int i = 0; i < 5; ++i) visitMenu();
    ASSERT_TRUE(CommonFunctions::isReadyPrimary_RewardAds());
    LogCapture log;
    CommonFunctions::ShowRewardVideoAds();
    EXPECT_TRUE(log.contains("Cnt Counter = 0"));
    EXPECT_TRUE(log.contains("Primary network reward video ready = True"));
    world.step();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    watchToTheEnd();
    EXPECT_EQ(cash(), 525);
    EXPECT_EQ(log.count("HandleRewardBasedVideoOpened"), 1u);
    EXPECT_EQ(log.count("Rewared  === Reward Sender = RewardBasedVideoAd arg = "), 1u);
    EXPECT_EQ(log.count("OnOpernAfterClose"), 1u);
    EXPECT_EQ(log.count("HandleRewardBasedVideoClosed"), 1u);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    EXPECT_TRUE(CommonFunctions::isReadyPrimary_RewardAds());  // requested again on close
}

TEST_F(AdsTest, EachVideoCreditsOnlyWhenWatchedToTheEnd) {
    make(true);
    visitMenu();
    // 1: primary, skipped. 2: secondary, skipped. 3: primary, finished. 4: secondary,
    // finished. A press while a video shows changes nothing, not even whose turn it is.
    struct Press {
        bool skip;
        int cashAfter;
    };
    const Press presses[] = {{true, 500}, {true, 500}, {false, 525}, {false, 550}};
    for (std::size_t i = 0; i < std::size(presses); ++i) {
        SCOPED_TRACE(i + 1);
        CommonFunctions::ShowRewardVideoAds();
        ASSERT_TRUE(ads->videoShowing());
        const bool primary = ads->primary().isShowing();
        EXPECT_EQ(primary, i % 2 == 0);
        world.step();
        EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
        // Begins after the first press has logged its own Cnt Counter line, so the absence checked
        // below concerns the second press alone.
        LogCapture log;
        CommonFunctions::ShowRewardVideoAds();  // the second press
        EXPECT_TRUE(log.contains("ShowRewardVideoAds: an ad is already showing; ignored"));
        EXPECT_FALSE(log.contains("Cnt Counter"));
        if (presses[i].skip) {
            ads->skipVideo();
            world.run(2);
        } else {
            watchToTheEnd();
        }
        EXPECT_EQ(cash(), presses[i].cashAfter);
        EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
        EXPECT_TRUE(log.contains(
            presses[i].skip ? (primary ? "HandleRewardBasedVideoClosed"
                                       : "The ad was skipped before reaching the end.")
                            : (primary ? "OnOpernAfterClose" : "The ad was successfully shown.")));
    }
    // Eight presses, four videos: the four made while one was showing neither opened another nor
    // moved the turn.
    EXPECT_EQ(ads->videosShown(AdNetworkId::Primary), 2);
    EXPECT_EQ(ads->videosShown(AdNetworkId::Secondary), 2);
}

TEST_F(AdsTest, ARewardOfAnotherTypeCreditsNothing) {
    make(true);
    visitMenu();
    CommonFunctions::rewardBasedVideo->onAdRewarded.raise("video", AdReward{"coins", 25});
    EXPECT_EQ(cash(), 500);
    CommonFunctions::rewardBasedVideo->onAdRewarded.raise("video", AdReward{"Reward", 1});
    EXPECT_EQ(cash(), 525);  // the game grants its own amount
}

// Unlike a full-screen ad, a video has no fallback: the first press finds the primary empty, shows
// nothing although the secondary is ready, and only asks for a new one. The turn still moves on,
// so the second press reaches the secondary.
TEST_F(AdsTest, WhenTheNetworkTriedFirstIsNotReadyTheVideoIsRequestedAgain) {
    make(false);
    ads->setReady(AdNetworkId::Secondary, AdKind::RewardedVideo, true);
    visitMenu();
    LogCapture log;
    CommonFunctions::ShowRewardVideoAds();  // primary first: not ready
    EXPECT_TRUE(log.contains("Primary network reward video ready = False"));
    EXPECT_TRUE(log.contains("Load Reward Video Ads"));
    EXPECT_FALSE(ads->videoShowing());
    CommonFunctions::ShowRewardVideoAds();  // now the secondary
    EXPECT_TRUE(log.contains("Secondary network reward video ready = True"));
    EXPECT_TRUE(ads->videoShowing());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
}

TEST_F(AdsTest, WithoutAdNetworksNothingIsShownOrRequested) {
    AdNetworks::install(nullptr, nullptr);
    LogCapture log;
    CommonFunctions::initAdNetworks();
    CommonFunctions::initAds();
    CommonFunctions::showBannerAds();
    CommonFunctions::RequestFullScreenAds();
    CommonFunctions::ShowFullScreenAds();
    CommonFunctions::ShowRewardVideoAds();
    world.run(3);
    EXPECT_FALSE(CommonFunctions::isReadyPrimary_RewardAds());
    EXPECT_FALSE(CommonFunctions::isReadySecondary_RewardAdsAds());
    // The assertion on the size protects the index below it and shows that the banner, request and
    // show calls log nothing when there is no network.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "Init Ads");
    EXPECT_EQ(cash(), 500);
}

TEST_F(AdsTest, IdentifiersAreStoredSettingsWithPlaceholdersWhenAbsent) {
    store->setString(keys::Primary_appId, "pub-1234567890123456~1234567890");
    store->setString(keys::Secondary_rewardVideoId, "freecoins");
    store->setString(keys::Secondary_fullscreenId, "");
    LogCapture log;
    CommonFunctions::loadAdIdentifiers();
    EXPECT_EQ(CommonFunctions::Primary_appId, "pub-1234567890123456~1234567890");
    EXPECT_EQ(CommonFunctions::Secondary_rewardVideoId, "freecoins");
    EXPECT_EQ(CommonFunctions::Secondary_fullscreenId, "video");
    EXPECT_TRUE(log.contains("Secondary_fullscreenId is empty", LogLevel::Error));
    EXPECT_EQ(CommonFunctions::Secondary_appId.size(), 7u);
    EXPECT_FALSE(CommonFunctions::Primary_rewardVideoId.empty());
}

TEST_F(AdsTest, TheDesktopSignInLogsAuthenticationFailedOnALaterFrame) {
    StandInSocial social(queue);
    // The backend is held by pointer to a local object, so it has to be cleared before the test
    // returns; the checks are EXPECTs, which let the last line run even after a failure.
    Social::setBackend(&social);
    LogCapture log;
    GS::authenticateLocalUser();
    EXPECT_FALSE(log.contains("Authentication"));
    world.step();
    EXPECT_TRUE(log.contains("Authentication failed"));
    EXPECT_FALSE(log.contains("Authentication successful"));
    Social::setBackend(nullptr);
}

// A signed-in user, as a phone's service would report one.
struct SignedIn final : SocialBackend {
    void authenticate(std::function<void(bool)> cb) override { cb(true); }
    LocalUser localUser() const override { return {true, "Ann", "42", false}; }
};

TEST_F(AdsTest, ASuccessfulSignInLogsTheUser) {
    SignedIn service;
    Social::setBackend(&service);
    LogCapture log;
    GS::authenticateLocalUser();
    EXPECT_TRUE(log.contains("Authentication successful"));
    EXPECT_TRUE(log.contains("Username: Ann\nUser ID: 42\nIsUnderage: False"));
    Social::setBackend(nullptr);
}

}  // namespace
}  // namespace ir::test
