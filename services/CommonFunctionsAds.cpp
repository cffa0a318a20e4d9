// The advertising half of CommonFunctions: which network an ad is tried on, the requests that
// keep one ad of each kind loading, and the handlers of what the networks report.
#include <climits>

#include "core/CommonFunctions.h"
#include "core/SettingsKeys.h"
#include "core/StoredCounters.h"
#include "platform/audio/AudioListener.h"
#include "platform/runtime/Log.h"
#include "platform/settings/Settings.h"

namespace ir {

// The banner and the full screen ad are held by shared pointers and replaced by a new object at
// each request. The video belongs to the primary network: this plain pointer is null until initAds
// sets it, and is not to be deleted.
std::shared_ptr<BannerView> CommonFunctions::bannerView;
std::shared_ptr<InterstitialAd> CommonFunctions::interstitial;
RewardBasedVideoAd* CommonFunctions::rewardBasedVideo = nullptr;
std::string CommonFunctions::Primary_appId;
std::string CommonFunctions::Primary_bannerId;
std::string CommonFunctions::Primary_fullScreenId;
std::string CommonFunctions::Primary_rewardVideoId;
std::string CommonFunctions::Secondary_appId;
std::string CommonFunctions::Secondary_fullscreenId;
std::string CommonFunctions::Secondary_rewardVideoId;
// Whose turn it is: 0 tries the primary network first, 1 the secondary. AdsCounter serves full
// screen ads and cntCounter reward videos, so the two kinds alternate independently.
int CommonFunctions::AdsCounter = 0;
int CommonFunctions::cntCounter = 0;

namespace {

// Makes loadAdIdentifiers read the settings once; resetAds clears it so that the next call reads
// them again.
bool identifiersLoaded = false;
// The video whose handlers are attached: the object lives for the whole process and the menu
// runs initAds at every visit, so attaching again would handle each event twice.
RewardBasedVideoAd* videoWithHandlers = nullptr;

const char* trueFalse(bool b) {
    return b ? "True" : "False";
}

// An absent key gives the placeholder quietly. A key that is there but yields an empty text gives
// it too, with an error line, since that points to a wrong entry in the settings.
std::string identifier(const char* key, const char* placeholder) {
    Settings& s = Settings::current();
    if (!s.hasKey(key)) return placeholder;
    std::string v = s.getString(key);
    if (v.empty()) {
        log::error(std::string("Advertising: the setting ") + key +
                   " is empty or not a string; using the placeholder");
        return placeholder;
    }
    return v;
}

// A network is there and nothing covers the game; a call while an ad shows (a second press
// of the button behind it) changes nothing, not even which network goes first next.
bool mayShow(const char* operation) {
    if (!AdNetworks::primary() && !AdNetworks::secondary()) return false;
    if (AdNetworks::isShowing()) {
        log::plain(std::string(operation) + ": an ad is already showing; ignored");
        return false;
    }
    // Done before the caller goes on, because the show calls pass the identifiers to the networks.
    CommonFunctions::loadAdIdentifiers();
    return true;
}

}  // namespace

void CommonFunctions::loadAdIdentifiers() {
    // May be called from any entry point at little cost: after the first call it returns at once.
    // A setting changed later is therefore not seen until resetAds.
    if (identifiersLoaded) return;
    identifiersLoaded = true;
    // Placeholders in each network's notation; the game's accounts go in the stored settings.
    Primary_appId = identifier(keys::Primary_appId, "pub-0000000000000000~0000000000");
    Primary_bannerId = identifier(keys::Primary_bannerId, "pub-0000000000000000/0000000001");
    Primary_fullScreenId =
        identifier(keys::Primary_fullScreenId, "pub-0000000000000000/0000000002");
    Primary_rewardVideoId =
        identifier(keys::Primary_rewardVideoId, "pub-0000000000000000/0000000003");
    Secondary_appId = identifier(keys::Secondary_appId, "0000000");
    Secondary_fullscreenId = identifier(keys::Secondary_fullscreenId, "video");
    Secondary_rewardVideoId = identifier(keys::Secondary_rewardVideoId, "rewardedVideo");
}

void CommonFunctions::resetAds() {
    // Hidden while there is still a pointer to reach it through.
    if (bannerView) bannerView->hide();
    bannerView.reset();
    interstitial.reset();
    rewardBasedVideo = nullptr;
    // Forgotten together with the video, so the next initAds attaches handlers even if the object
    // has the same address as before. The network must be replaced as well, or the same video
    // would carry its handlers twice.
    videoWithHandlers = nullptr;
    AdsCounter = 0;
    cntCounter = 0;
    identifiersLoaded = false;
}

// Goes back to the player's own sound setting, not to a volume remembered from before the ad. With
// GameSound at 0 the game stays silent after an ad; when the setting is missing, sound counts as
// on.
void CommonFunctions::restoreVolume() {
    AudioListener::setVolume(Settings::current().getInt(keys::GameSound, 1) != 0 ? 1.0f : 0.0f);
}

// Changes only the stored cash and saves at once, so the reward is written out even if the game
// ends soon after. A screen showing the cash has to read it again.
void CommonFunctions::creditReward() {
    Settings& s = Settings::current();
    counters::add(keys::totalcash, kRewardCash);
    s.save();
}

// --- set-up ---

void CommonFunctions::initAdNetworks() {
    loadAdIdentifiers();
    if (SecondaryAdNetwork* s = AdNetworks::secondary()) s->initialize(Secondary_appId, false);
    if (PrimaryAdNetwork* p = AdNetworks::primary()) p->initialize(Primary_appId);
}

void CommonFunctions::initAds() {
    log::plain("Init Ads");
    PrimaryAdNetwork* primary = AdNetworks::primary();
    // Banner, full screen ad and video below all come from the primary network, so without it
    // there is nothing to prepare.
    if (!primary) return;
    showBannerAds();
    RequestFullScreenAds();
    // Must be set before RequestRewardVideoAds, which returns without loading while the pointer is
    // null.
    rewardBasedVideo = &primary->rewardBasedVideo();
    // On the first visit the remembered pointer is null and the handlers are attached. On the next
    // visit both pointers are equal and only a new load is asked for.
    if (videoWithHandlers != rewardBasedVideo) {
        attachVideoHandlers(*rewardBasedVideo);
        videoWithHandlers = rewardBasedVideo;
    }
    RequestRewardVideoAds();
}

void CommonFunctions::showBannerAds() {
    PrimaryAdNetwork* primary = AdNetworks::primary();
    if (!primary) return;
    loadAdIdentifiers();
    log::plain("show banner ads");
    // Each visit to the menu makes a new banner; the one before goes rather than pile up.
    if (bannerView) bannerView->hide();
    bannerView =
        primary->createBanner(Primary_bannerId, AdSize::standardBanner(), AdPosition::Bottom);
    // The network may give no banner; the null pointer then simply stays until the next visit.
    if (!bannerView) return;
    // The handlers go on before loadAd, so a result reported straight away is not missed.
    bannerView->onAdLoaded.add([] { log::plain("OnLoaded banner"); });
    bannerView->onAdFailedToLoad.add(
        [](const std::string&) { log::plain("OnAdFailedToLoad banner "); });
    bannerView->onAdOpening.add([] { log::plain("HandleOnAdOpened banner"); });
    bannerView->onAdClosed.add([] { log::plain("HandleOnAdClosed banner "); });
    bannerView->loadAd(AdRequest{});
    bannerView->show();
}

void CommonFunctions::RequestFullScreenAds() {
    PrimaryAdNetwork* primary = AdNetworks::primary();
    if (!primary) return;
    loadAdIdentifiers();
    log::plain("Load Full Screen Ads");
    // Replaces the ad held so far, whether it was shown or not. Because the object is new each
    // time, it needs its handlers each time, unlike the reward video, which stays the same object.
    interstitial = primary->createInterstitial(Primary_fullScreenId);
    if (!interstitial) return;
    attachFullScreenHandlers(*interstitial);
    interstitial->loadAd(AdRequest{});
}

void CommonFunctions::RequestRewardVideoAds() {
    // Does nothing until initAds has fetched the video object. Later calls load into that same
    // object again.
    if (!rewardBasedVideo) return;
    loadAdIdentifiers();
    log::plain("Load Reward Video Ads");
    rewardBasedVideo->loadAd(AdRequest{}, Primary_rewardVideoId);
}

// --- showing ---

bool CommonFunctions::isReadyPrimary_FullScreenAds() {
    return interstitial && interstitial->isLoaded();
}

bool CommonFunctions::isReadyPrimary_RewardAds() {
    return rewardBasedVideo && rewardBasedVideo->isLoaded();
}

bool CommonFunctions::isReadySecondary_FullScreenAds() {
    SecondaryAdNetwork* s = AdNetworks::secondary();
    // Without this, a check made before any other ad call would ask about an empty identifier.
    loadAdIdentifiers();
    return s && s->isReady(Secondary_fullscreenId);
}

bool CommonFunctions::isReadySecondary_RewardAdsAds() {
    SecondaryAdNetwork* s = AdNetworks::secondary();
    loadAdIdentifiers();
    return s && s->isReady(Secondary_rewardVideoId);
}

bool CommonFunctions::isShowingAd() {
    return AdNetworks::isShowing();
}

void CommonFunctions::ShowFullScreenAds() {
    // A refused call returns before the counter is touched, so it does not use up a turn.
    if (!mayShow("ShowFullScreenAds")) return;
    log::plain("Ads Counter = " + std::to_string(AdsCounter));
    // The secondary network's turn, with the primary as fallback. If neither is ready, a primary
    // ad is requested for a later call. The readiness check is true only when the secondary
    // network exists, so show() needs no null test of its own.
    if (AdsCounter != 0) {
        const bool secondary = isReadySecondary_FullScreenAds();
        log::plain(std::string("Secondary network full screen ready = ") + trueFalse(secondary));
        if (secondary)
            AdNetworks::secondary()->show(Secondary_fullscreenId);
        else if (isReadyPrimary_FullScreenAds())
            interstitial->show();
        else
            RequestFullScreenAds();
        // The turn passes on even when nothing was shown. Calls thus run 0, 1, 0, 1: primary
        // first, secondary first, and so on.
        AdsCounter = 0;
        return;
    }
    const bool primary = isReadyPrimary_FullScreenAds();
    log::plain(std::string("Primary network full screen ready = ") + trueFalse(primary));
    if (primary)
        interstitial->show();
    else if (isReadySecondary_FullScreenAds())
        AdNetworks::secondary()->show(Secondary_fullscreenId);
    // Loading again whatever was shown, so that an ad is ready for the next game over.
    RequestFullScreenAds();
    AdsCounter = 1;
}

void CommonFunctions::ShowRewardVideoAds() {
    if (!mayShow("ShowRewardVideoAds")) return;
    log::plain("Cnt Counter = " + std::to_string(cntCounter));
    // Works in turns like the full screen ads but without a fallback: each turn asks only its own
    // network. If that one is not ready, a primary video is requested and the turn still passes
    // on.
    if (cntCounter != 0) {
        const bool secondary = isReadySecondary_RewardAdsAds();
        log::plain(std::string("Secondary network reward video ready = ") + trueFalse(secondary));
        if (secondary) {
            // Muted by hand, since the opening handler that mutes belongs to the primary network's
            // video.
            AudioListener::setVolume(0);
            ShowOptions options;
            options.resultCallback = [](ShowResult result) {
                // Every result has to restore the volume, or the game would stay silent after the
                // video; a new case needs the same call. Only a video watched to the end is paid.
                switch (result) {
                    case ShowResult::Finished:
                        log::plain("The ad was successfully shown.");
                        restoreVolume();
                        // Watched to the end on either network, the video earns the same.
                        creditReward();
                        break;
                    case ShowResult::Skipped:
                        log::plain("The ad was skipped before reaching the end.");
                        restoreVolume();
                        break;
                    case ShowResult::Failed:
                        log::error("The ad failed to be shown.");
                        restoreVolume();
                        break;
                }
            };
            AdNetworks::secondary()->show(Secondary_rewardVideoId, std::move(options));
        } else {
            RequestRewardVideoAds();
        }
        cntCounter = 0;
        return;
    }
    const bool primary = isReadyPrimary_RewardAds();
    log::plain(std::string("Primary network reward video ready = ") + trueFalse(primary));
    // No new load is requested after showing: the handler for closing does that, as the one video
    // object is in use until then.
    if (primary)
        rewardBasedVideo->show();
    else
        RequestRewardVideoAds();
    cntCounter = 1;
}

// --- handlers ---

void CommonFunctions::attachFullScreenHandlers(InterstitialAd& ad) {
    ad.onAdLoaded.add([] { log::plain("OnLoaded full screen "); });
    ad.onAdFailedToLoad.add(
        [](const std::string&) { log::plain("OnAdFailedToLoad full screen "); });
    ad.onAdOpening.add([] {
        AudioListener::setVolume(0);
        log::plain("HandleOnAdOpened full screen ");
    });
    ad.onAdClosed.add([] {
        restoreVolume();
        log::plain("HandleOnAdClosed full screen ");
        RequestFullScreenAds();
    });
}

void CommonFunctions::attachVideoHandlers(RewardBasedVideoAd& ad) {
    ad.onAdLoaded.add([] { log::plain("HandleRewardBasedVideoLoaded"); });
    ad.onAdFailedToLoad.add(
        [](const std::string&) { log::plain("HandleRewardBasedVideoFailedToLoad"); });
    ad.onAdOpening.add([] {
        log::plain("HandleRewardBasedVideoOpened");
        AudioListener::setVolume(0);
    });
    ad.onAdStarted.add([] { log::plain("HandleRewardBasedVideoStarted"); });
    // The next video is loaded only now, into the same object. The reward is not given here, so
    // closing a video early earns nothing by itself.
    ad.onAdClosed.add([] {
        log::plain("HandleRewardBasedVideoClosed");
        restoreVolume();
        RequestRewardVideoAds();
    });
    ad.onAdRewarded.add([](const std::string& sender, const AdReward& reward) {
        log::plain("Rewared  === " + reward.type + " Sender = " + sender +
                   " arg = " + reward.describe());
        // The amount the network reports is not used: the game grants its own.
        if (reward.type == "Reward") creditReward();
        log::plain("OnOpernAfterClose");
    });
}

}  // namespace ir
