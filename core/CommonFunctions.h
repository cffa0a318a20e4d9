#pragma once
// The game dictionary (the built-in vehicle catalogue) and process-wide helpers. Static state
// lives for the whole process and survives scene loads.
#include <map>
#include <memory>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/services/Ads.h"

namespace ir {

class SceneObject;

class CommonFunctions : public Component {
  public:
    static int totalPlayerTrucks;

    // The value under `key`, e.g. "playertruck_2weapon1". An unknown key is logged and yields "".
    static std::string getGameDictionaryData(const std::string& key);
    // Replaces the pair and keeps a string copy in the stored settings. Nothing reads the copy
    // back: each process starts from the default table.
    static void changeGameDictionary(const std::string& key, const std::string& val);
    // The decimal number formed by levelName from index len to the end ("level12", 5 -> 12).
    // Logged and 0 when there is no number there.
    static int getLevelNumber(const std::string& levelName, int len);
    // A dictionary field of vehicle `index` parsed as a decimal int ("resistance", "ammos1"...).
    static int dictionaryInt(int index, const std::string& field);
    static std::string dictionaryKey(int index, const std::string& field);
    // The weapon kind ("MG", "RL", ...) of a catalogue weapon code: its third and fourth
    // characters ("RKRL015" -> "RL"); a two-letter code is its own kind; empty for anything
    // shorter and for "null" (no weapon).
    static std::string weaponKind(const std::string& code);
    // Shows the loading indicator (and its renderer) and hides `goToHide` when given.
    static void ShowLoading(SceneObject* goLoading, SceneObject* goToHide);

    // The whole catalogue, for tests and tools.
    static const std::map<std::string, std::string>& dictionary();
    // Back to the default table (tests; the game never needs it).
    static void resetDictionary();

    // --- Advertising (services/CommonFunctionsAds.cpp) ---
    //
    // Ads come from the networks the platform installs (AdNetworks); where it installs none,
    // every operation below does nothing. The desktop's stand-ins fill on `--ads ready` only.
    // Network events arrive at the start of a later frame and are handled here: the master
    // volume is 0 while a full-screen ad or video is open and follows "GameSound" after it, and
    // a video watched to the end credits kRewardCash to "totalcash" (saved at once).
    //
    // For the screens:
    //   main menu, at creation:  initAdNetworks()
    //   main menu, at start:     initAds(), GS::authenticateLocalUser() (services/GS.h),
    //                            then showBannerAds() and RequestFullScreenAds()
    //   game over:               ShowFullScreenAds()  (never interrupts play on the desktop)
    //   free-coins button:       if isReadySecondary_RewardAdsAds() || isReadyPrimary_RewardAds()
    //                            then ShowRewardVideoAds(), else log "Not Ads"
    //   while isShowingAd():     ignore touches and keys; the ad is modal
    static constexpr int kRewardCash = 25;

    // The networks' last objects, kept for the whole process.
    static std::shared_ptr<BannerView> bannerView;
    static std::shared_ptr<InterstitialAd> interstitial;
    static RewardBasedVideoAd* rewardBasedVideo;  // the primary's shared object once obtained
    // The accounts with the two networks: stored settings of the same names, read at the
    // first advertising call; placeholders of the right form when absent.
    static std::string Primary_appId, Primary_bannerId, Primary_fullScreenId, Primary_rewardVideoId;
    static std::string Secondary_appId, Secondary_fullscreenId, Secondary_rewardVideoId;

    // Initialises the secondary network (test mode off) and the primary with their identifiers.
    static void initAdNetworks();
    static void initAds();
    static void showBannerAds();
    static void RequestFullScreenAds();
    static void RequestRewardVideoAds();
    // Tries the networks in turn, alternating which goes first from one call to the next.
    static void ShowFullScreenAds();
    // The same for a rewarded video; ignored while an ad is showing.
    static void ShowRewardVideoAds();
    static bool isReadyPrimary_FullScreenAds();
    static bool isReadyPrimary_RewardAds();
    static bool isReadySecondary_FullScreenAds();
    static bool isReadySecondary_RewardAdsAds();
    // A full-screen ad or a video covers the game.
    static bool isShowingAd();
    // Reads the identifiers from the stored settings, once; every advertising call does first.
    static void loadAdIdentifiers();
    // Back to the state of a new process, identifiers read again at the next call.
    static void resetAds();

  private:
    static std::map<std::string, std::string>& gameDictionary();

    // Which network the next full-screen ad and the next video try first: 0 the primary.
    static int AdsCounter;
    static int cntCounter;
    static void restoreVolume();
    static void creditReward();
    static void attachFullScreenHandlers(InterstitialAd& ad);
    static void attachVideoHandlers(RewardBasedVideoAd& ad);
};

// A decimal int, or 0 with a log line naming `what` when `text` is not one.
int parseDecimal(const std::string& text, const std::string& what);

}  // namespace ir
