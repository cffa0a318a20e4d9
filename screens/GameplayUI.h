#pragma once
// The in-run HUD on "scriptObject": keeps the life bar, the two ammunition counts and their stored
// keys, the distance and cash texts, the reload buttons, pause and resume, the end of life with
// its paid continue, and the way out of the run. The vehicle and the weapons report here. It
// starts before the weapons and hands "Weapon_Primary" rightsideAmmos and "Weapon_Secondary"
// leftsideAmmos at its start.
//
// Every scene object and display it uses is optional: a missing one skips its step. Popups and
// the reload buttons slide along one local axis on unscaled time, so they move while paused.
//
// Buttons: every control in allColliders reaches processButtonsDown / processButtonsUp (fingers,
// the mouse, and the keyboard and pad through the FocusNavigator), told apart by name. Keys of
// the run itself come through DesktopFireControls, by the same names (pressButton).
//
// Popups are modal: while one is open (from the moment it starts sliding in) the run's buttons
// do nothing, and closing one resumes the run only when no other is open. The keyboard and pad
// focus sits on the buttons of the popup on top. What opens the ammunition shops: the shop
// buttons on the pause popup, or a tap on an ammunition counter, which pauses the run first.
// The pause popup's options button opens the options panel over it (OptionsUI, on the popups'
// canvas): the run stays paused and the HUD takes no input until the panel is gone.
//
// The end of life runs once per death: further hits, a second "LifebarMinus" in the same step,
// or a pause sliding in meanwhile change nothing more.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/RunState.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Routine.h"
#include "screens/HudPopups.h"
#include "screens/OptionsUI.h"

namespace ir {

class AudioSource;
class Camera;
class Armament;
class FocusNavigator;
class HudScreen;
class SceneObject;
class TextMesh;
struct ObserverTouch;

class GameplayUI : public Component {
  public:
    static constexpr float kMilesPerUnit = RunState::kMilesPerUnit;
    static constexpr float kReloadHiddenX = 50;  // right button; the left one hides at -50
    static constexpr float kPopupShownX = 0, kPopupHiddenX = 100;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr int kSavemeLastPrice = 1000;
    static constexpr float kGameOverDelay = 2;  // seconds of scaled time
    static constexpr float kLeaveDelay = 0.2f;

    static constexpr float kPauseShownY = 9, kPauseHiddenY = 50;
    static constexpr int kPrimaryReloadRounds = 50, kSecondaryReloadRounds = 15;

    // One offer of the ammunition shops: its button, what it sells, how many, for how much.
    struct ShopOffer {
        const char* button;
        const char* ammo;  // "bullets", "rockets" or "missiles"
        int rounds;
        int price;
    };
    static const std::array<ShopOffer, 12>& shopOffers();

    // The save-me price after `earlier` ends of life in this run: 100, 300, 500, then 1000.
    static int savemePrice(int earlier);
    // The HUD of the running gameplay scene, or null.
    static GameplayUI* current();

    // --- data, in the order the scene and the other components know it ---
    std::vector<ObjectRef> allColliders;  // scene: the HUD's touchable controls
    ObjectRef trBulletRight;              // scene: primary ammunition icon
    ObjectRef trRocketLeft;               // scene
    ObjectRef trMissileLeft;              // scene: its world x also fixes reloadPosition
    ObjectRef trPause;                    // scene
    std::string strWeapon1;               // type code of the primary weapon ("MG"...)
    std::string strWeapon2;               // type code of the secondary weapon, or "null"
    ObjectRef trPlayerTruck;
    int countSaveme = 0;  // ends of life in this run
    ObjectRef trLifeBar;
    std::string cntLife;  // full life as the catalogue writes it
    int lifebarVal = 0;
    float lifebarDivider = 0;          // bar width (local x scale) per life point
    Ref<TextMesh> tmCash;              // scene
    Ref<TextMesh> tmDistance;          // scene
    Ref<TextMesh> tmLeftAmmos1;        // scene: the primary count, shown on the right
    Ref<TextMesh> tmLeftAmmos2;        // scene: the secondary count
    Ref<TextMesh> tmCashMinusDisplay;  // scene
    ObjectRef trCamMain;
    Ref<Camera> camGUI;
    Ref<TextMesh> tmGameOverDistance, tmGameOverCash;   // scene
    Ref<TextMesh> tmMessage;                            // scene
    Ref<TextMesh> tmSavemeAmount;                       // scene
    Ref<TextMesh> tmLeftReloadCost, tmRightReloadCost;  // scene
    Ref<TextMesh> tmNOSCost;                            // scene
    bool btnLeftClicked = false;  // the last fire order was for the secondary weapon
    float dispMiles = 0;          // the distance exactly as shown
    ObjectRef goGUI;              // scene
    ObjectRef goPopupbg;          // scene: only its renderer is switched
    ObjectRef goPopupbullets, goPopuprockets, goPopupmissiles;  // scene
    ObjectRef goPopupPause;
    ObjectRef goPopupHollow, goPopupLife, goPopupTornado;  // scene
    ObjectRef goPopupSaveme;                               // scene
    ObjectRef goPopupInApp;                                // scene
    ObjectRef goSocialPopup;                               // scene
    ObjectRef goLoading;                                   // scene
    ObjectRef goGameOverObjects;                           // scene
    Ref<TextMesh> tmInAppTitle, tmInAppMsg;
    ObjectRef goReloadLeft, goReloadRight;  // scene
    int leftsideAmmos = 0;   // secondary count, handed to "Weapon_Secondary" at the start
    int rightsideAmmos = 0;  // primary count, handed to "Weapon_Primary" at the start
    Ref<AudioSource> asbuttonclick, auReload, auReloadVoice;  // scene
    int showReloadPrimaryAfter = 20;
    int showReloadSecondaryAfter = 5;
    int savemeAmount = 0;
    bool isShowLoading = false;  // a scene change has begun: no more button handling
    float reloadPosition = 18;   // local x of a shown reload button (- right, + left)
    int reloadCost = 50;
    int nosCost = 100;
    std::string purchasedAmmoname;
    int purchasedAmmoNumbers = 0;
    int purchasedCashValue = 0;
    int totalcash = 0;
    Ref<FocusNavigator> navigator;  // scene: the keyboard and pad focus over popups' buttons
    Ref<TextMesh> tmGameOverBest;   // scene: the best distance on the game-over panel

    void onCreate();
    void onStart();
    void onFrame();
    void onDestroy();

    void processButtonsDown(ObserverTouch& touch);
    void processButtonsUp(ObserverTouch& touch);
    // What releasing the named control does (the keys of the run press their buttons here).
    void pressButton(std::string_view name);
    // Escape, the phone's back key and pad B: the popup on top answers "back" (the save-me is
    // never declined by it: the focus only moves to "No"); with none open the run pauses.
    void back();
    // P and pad Start: pause, or resume from the pause popup.
    void togglePause();
    // The HUD takes no input while a full-screen ad or video covers the game, the options panel
    // is open or the run is being left.
    bool takesInput() const;
    bool optionsOpen() const { return options_.isOpen(); }
    // The name of the popup the player answers now, or "".
    const std::string& openPopup() const { return popups_.topName(); }
    bool popupOpen() const { return popups_.any(); }
    // The reload button of that side is offered now.
    bool reloadShown(bool secondary) const { return reloadShown_[secondary ? 1 : 0]; }
    // The screen changed shape: the reload buttons follow the anchored icons.
    void screenChanged();

    void SetAmmo(const std::string& ammoName);
    void LifebarMinus(int damage);
    void UpdateBulletCounter();
    void BulletCounterRight();
    void BulletCounterLeft();
    void CheckReload();
    void blinkon();
    void showCashMinusEffect(int cash);
    void hidecashminus();

    void doPause();
    void doResume();
    // The pause popup's slide is done: the run pauses, unless the popup was closed or life ran
    // out meanwhile.
    void pausePopupShown();
    // Slides it out; the run resumes when no other popup is open.
    void closePopup(SceneObject* goPopup);
    void OpenPopupAmmo(int ammoNumbers, const std::string& ammoName, const ObjectRef& goPopup,
                       int deductCash);
    // The confirmation's OK: false when nothing was bought (no purchase pending, the weapon
    // missing, or the cash short: then the not-enough-cash popup says so).
    bool doneOk();
    void showHelp(const std::string& power);
    // Opens the shop of that ammunition ("bullets"...), pausing the run; only for a weapon the
    // vehicle carries.
    void openShop(const std::string& ammoName);
    // The reload button's order (R and L too): only while it is offered and the cash covers it.
    void reload(bool secondary);
    // The fire orders of the HUD's buttons and the desktop controls: nothing while the run is
    // paused, over or being left; the storm power holds the guns but not the low-ammunition voice.
    void Start_Machinegun_Left();
    // The storm-power button's order: asks the vehicle to start the storm power when the stored
    // cash covers nosCost, and charges only when it did start (not while it runs); nothing while
    // the run is paused, over or being left.
    void BuyStormPower();
    void Start_Machinegun_Right();
    void SavemeYes();
    void SavemeNo();
    Routine WaitForGameOver();
    Routine MainMenu();
    Routine Restart();

    // The weapon below the vehicle on that side, or null.
    Armament* primaryWeapon() const;
    Armament* secondaryWeapon() const;

  private:
    void endOfLife();
    // The popup slides in (pause: up to kPauseShownY; others to x 0) with the dimming behind it.
    void showPopup(const ObjectRef& popup, std::string_view mainButton);
    // It slides out; the dimming goes with the last one. False when it was not open.
    bool hidePopup(const ObjectRef& popup);
    void openPause();
    void showMessage(int after);
    void closeMessage();
    ObjectRef shopOf(const std::string& ammoName) const;
    bool carries(const std::string& ammoName) const;
    // Takes the price from the stored cash; false (nothing taken) when it is short.
    bool charge(int cash);
    void showSpent(int cash);
    void hideReload(bool secondary);
    void placeReload(bool secondary);
    void setCount(bool secondary, int count);
    SceneObject* weaponObject(bool secondary) const;
    void refillLife();
    // The vehicle's own orders (save-me blink, death, storm power) by name; how many took it.
    int toVehicle(Name order) const;
    void setPopupBackground(bool on);
    void slide(const ObjectRef& target, float x);
    void storeSecondary(int count) const;
    // One ammunition counter (secondary: the left one): its weapon's count read into it and its
    // text, false without the weapon; its stored key; a refill reported by the vehicle.
    bool readCount(bool secondary);
    void storeCount(bool secondary) const;
    void refilled(bool secondary);
    Routine leave(const char* scene);

    ObjectRef firePrimary_, fireSecondary_;  // "Weapon_Primary" / "Weapon_Secondary"
    HudPopups popups_;
    screens::OverlayPanel options_;
    Ref<HudScreen> screen_;
    std::array<bool, 2> reloadShown_{};  // primary, secondary
    std::array<Vec3, 2> reloadScale_{};  // their scale at rest, which a blink returns to
    std::array<int, 2> shownCount_{-1, -1};
    int shownCash_ = -1;
    int shownHundredths_ = -1;  // the distance shown, in hundredths of a mile
    bool lifeOver_ = false;     // this death's end of life has begun
    bool leaving_ = false;
    int messageAfter_ = 0;  // what the not-enough-cash popup's OK leads to
};

}  // namespace ir
