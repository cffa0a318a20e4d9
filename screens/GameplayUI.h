#pragma once
// The in-run HUD on "scriptObject": keeps the life bar, the two ammunition counts and their stored
// keys, the distance and cash texts, the reload buttons, pause and resume, the end of life with
// its paid continue, and the way out of the run. The vehicle and the weapons report here. It
// starts before the weapons and hands "Weapon_Primary" rightsideAmmos and "Weapon_Secondary"
// leftsideAmmos at its start.
//
// Every scene object and display it uses is optional: a missing one skips its step. Popups and
// the reload buttons slide along one local axis on unscaled time, so they move while paused.
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"

namespace ir {

class AudioSource;
class Camera;
class Armament;
class TextMesh;

class GameplayUI : public Component {
  public:
    static constexpr float kMilesPerUnit = 0.0005399568f;  // the distance shown, 1/1852
    static constexpr float kReloadHiddenX = 50;  // right button; the left one hides at -50
    static constexpr float kPopupShownX = 0, kPopupHiddenX = 100;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr int kSavemeLastPrice = 1000;
    static constexpr float kGameOverDelay = 2;  // seconds of scaled time
    static constexpr float kLeaveDelay = 0.2f;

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

    void onCreate();
    void onStart();
    void onFrame();
    void onDestroy();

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
    // The fire orders of the HUD's buttons and the desktop controls: nothing while the run is
    // paused, over or being left; the storm power holds the guns but not the low-ammunition voice.
    void Start_Machinegun_Left();
    // The storm-power button's order: starts the storm power when the stored cash covers
    // nosCost, and charges it; nothing while the run is paused, over or being left.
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
};

}  // namespace ir
