#pragma once
// A gameplay scene with the HUD on "scriptObject", its texts, life bar, reload buttons and
// popups, and a vehicle with two real weapons (no projectile templates: nothing here fires).
#include <initializer_list>
#include <string>

#include "combat/MachineGun.h"
#include "core/CommonFunctions.h"
#include "core/SettingsKeys.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "platform/services/MainThreadQueue.h"
#include "platform/services/StandInAds.h"
#include "screens/GameplayUI.h"
#include "tests/run/CarscriptTestSupport.h"

namespace ir::test {

// Each name becomes a TextMesh directly under GUI, and one of the tm fields in hudScene refers to
// it by path: "cash" is created as GUI/cash and bound to tmCash.
inline const char* const kHudTexts[] = {
    "cash",     "distance", "ammo1",        "ammo2",          "cashminus",       "overdist",
    "overcash", "message",  "savemeamount", "reloadleftcost", "reloadrightcost", "noscost"};

// Switches for scenes in which the HUD has to manage with popups left out.
struct HudOptions {
    // When false, just the goPopupSaveme reference is left out; the object GUI/popup_saveme is
    // still in the scene.
    bool savemePopup = true;
    // When false, the Popup root, the references into it and the whole allColliders list are left
    // out. The game-over, save-me and social objects stand under GUI and stay.
    bool popups = true;  // the pause, shops, confirmation and game-over popups with buttons
};

// A popup at x 100 (the pause popup at y 50) with buttons: ObserverColliders named as the HUD
// knows them, and text children where the HUD writes.
inline std::string hudPopup(const std::string& name, std::initializer_list<const char*> buttons,
                            std::initializer_list<const char*> texts = {},
                            const char* place = "[100, 0, 0]") {
    // The indentation is fixed at six spaces, so the result fits only directly below a root
    // object's "children:" line, as under Popup.
    std::string y = "      - name: " + name + "\n        position: " + place + "\n";
    y += "        children:\n";
    // Buttons and texts become siblings, so a path has one step below the popup, such as
    // Popup/popup_inapp/btnOk or Popup/popup_inapp/title.
    for (const char* b : buttons)
        y += std::string("          - name: ") + b +
             "\n            components: [{ObserverCollider: {ColliderSize: [2, 1, 1]}}]\n";
    for (const char* t : texts)
        y += std::string("          - name: ") + t + "\n            components: [TextMesh]\n";
    return y;
}

// The buttons of the fixture's popups and run, as allColliders lists them.
inline const char* const kHudButtons[] = {"Popup/popup_pause/btnResume",
                                          "Popup/popup_pause/btnRestart",
                                          "Popup/popup_pause/btnMainMenu",
                                          "Popup/popup_pause/btnShop_bullets",
                                          "Popup/popup_pause/btnShop_rockets",
                                          "Popup/popup_pause/btnShop_missiles",
                                          "Popup/popup_bullets/btnClose_bullets",
                                          "Popup/popup_rockets/btnClose_rockets",
                                          "Popup/popup_missiles/btnClose_missiles",
                                          "Popup/popup_inapp/btnOk",
                                          "Popup/popup_inapp/btnCancel",
                                          "GUI/popup_social/btnMessageOK",
                                          "GUI/popup_saveme/btnSaveMeOk",
                                          "GUI/popup_saveme/btnSaveMeCancel",
                                          "GUI/gameover/btnRestartGameOver",
                                          "GUI/gameover/btnMainMenuGameOver",
                                          "GUI/reloadRight/btnAddRightAmmo",
                                          "GUI/reloadLeft/btnAddLeftAmmo",
                                          "GUI/btnPause",
                                          "GUI/btnNOS",
                                          "GUI/btnBulletRight",
                                          "GUI/btnRocketLeft",
                                          "GUI/btnMissileLeft"};

// The HUD objects go under "GUI"; the missile icon stands at world x 16, so a shown reload
// button sits at local x -18 (right) or +18 (left).
inline std::string hudScene(const HudOptions& o = {}) {
    // Built at the indentation of GUI's children, because it is appended straight after the last
    // of them.
    std::string texts;
    for (const char* t : kHudTexts)
        texts += std::string("      - name: ") + t + "\n        components: [TextMesh]\n";
    // The literal ends while GUI's list of children is still open. Whatever is appended at six
    // spaces joins GUI, until an entry at two spaces starts a new root.
    std::string objects = R"(  - name: GUI
    children:
      - name: camGUI
        components: [{Camera: {orthographic: true}}]
      - name: top_center_lifebar
        children:
          - name: bar_green
            position: [3, 0, 0]
            scale: [10, 1, 1]
      - name: reloadRight
        position: [50, 0, 0]
        scale: [5, 5, 1]
        children:
          - name: btnAddRightAmmo
            components: [{ObserverCollider: {ColliderSize: [1, 1, 1]}}]
      - name: reloadLeft
        position: [-50, 0, 0]
        scale: [5, 5, 1]
        children:
          - name: btnAddLeftAmmo
            components: [{ObserverCollider: {ColliderSize: [1, 1, 1]}}]
      - name: bulletIcon
      - name: rocketIcon
      - name: missileIcon
        position: [16, 0, 0]
      - name: pause
        active: false
      - name: gameover
        active: false
        children:
          - name: btnRestartGameOver
            components: [{ObserverCollider: {ColliderSize: [2, 1, 1]}}]
          - name: btnMainMenuGameOver
            components: [{ObserverCollider: {ColliderSize: [2, 1, 1]}}]
      - name: loading
        active: false
      - name: popup_saveme
        position: [100, 0, 0]
        active: false
        children:
          - name: btnSaveMeOk
            components: [{ObserverCollider: {ColliderSize: [2, 1, 1]}}]
          - name: btnSaveMeCancel
            components: [{ObserverCollider: {ColliderSize: [2, 1, 1]}}]
      - name: popup_social
        position: [100, 0, 0]
        children:
          - name: btnMessageOK
            components: [{ObserverCollider: {ColliderSize: [2, 1, 1]}}]
)" + texts;
    // These five also join GUI and exist whatever the options say, but the HUD gets them through
    // allColliders only when popups is set.
    for (const char* b :
         {"btnPause", "btnNOS", "btnBulletRight", "btnRocketLeft", "btnMissileLeft"})
        objects += std::string("      - name: ") + b +
                   "\n        components: [{ObserverCollider: {ColliderSize: [2, 1, 1]}}]\n";
    // Two spaces of indentation end GUI's children here, so further HUD objects must be appended
    // before this line.
    objects += "  - name: Input\n    components: [DragObserver]\n";
    if (o.popups) {
        objects += "  - name: Popup\n    children:\n" +
                   hudPopup("popup_pause",
                            {"btnResume", "btnRestart", "btnMainMenu", "btnShop_bullets",
                             "btnShop_rockets", "btnShop_missiles"},
                            {}, "[0, 50, 0]") +
                   hudPopup("popup_inapp", {"btnOk", "btnCancel"}, {"title", "msg"});
        // The ammo name goes into the popup and its buttons alike: "bullets" gives popup_bullets
        // with btnClose_bullets, btn100_bullets and so on, which the references below spell out in
        // full.
        for (const char* ammo : {"bullets", "rockets", "missiles"}) {
            const std::string a = ammo;
            objects +=
                "      - name: popup_" + a + "\n        position: [100, 0, 0]\n" +
                "        children:\n          - name: btnClose_" + a +
                "\n            components: [{ObserverCollider: {ColliderSize: [2, 1, 1]}}]\n";
            // Four price buttons per shop, twelve in all. They are not in kHudButtons, so
            // allColliders does not list them.
            for (const char* price : {"100", "200", "400", "500"})
                objects +=
                    std::string("          - name: btn") + price + "_" + a +
                    "\n            components: [{ObserverCollider: {ColliderSize: [2, 1, 1]}}]\n";
        }
    }
    // The inside of one YAML flow mapping. Every piece ends with a comma and a space so that the
    // optional pieces can follow in any combination; the last separator is cut off at the end.
    std::string fields =
        "trBulletRight: {ref: GUI/bulletIcon}, trRocketLeft: {ref: GUI/rocketIcon}, "
        "trMissileLeft: {ref: GUI/missileIcon}, trPause: {ref: GUI/pause}, "
        "tmCash: {ref: GUI/cash}, tmDistance: {ref: GUI/distance}, tmLeftAmmos1: {ref: GUI/ammo1}, "
        "tmLeftAmmos2: {ref: GUI/ammo2}, tmCashMinusDisplay: {ref: GUI/cashminus}, "
        "tmGameOverDistance: {ref: GUI/overdist}, tmGameOverCash: {ref: GUI/overcash}, "
        "tmMessage: {ref: GUI/message}, tmSavemeAmount: {ref: GUI/savemeamount}, "
        "tmLeftReloadCost: {ref: GUI/reloadleftcost}, tmRightReloadCost: {ref: "
        "GUI/reloadrightcost}, "
        "tmNOSCost: {ref: GUI/noscost}, goGUI: {ref: GUI}, goLoading: {ref: GUI/loading}, "
        "goGameOverObjects: {ref: GUI/gameover}, goSocialPopup: {ref: GUI/popup_social}, "
        "goReloadLeft: {ref: GUI/reloadLeft}, goReloadRight: {ref: GUI/reloadRight}, ";
    if (o.savemePopup) fields += "goPopupSaveme: {ref: GUI/popup_saveme}, ";
    if (o.popups) {
        // These paths lead below the Popup root, so they are written under the same condition that
        // creates it.
        fields +=
            "goPopupInApp: {ref: Popup/popup_inapp}, goPopupbullets: {ref: Popup/popup_bullets}, "
            "goPopuprockets: {ref: Popup/popup_rockets}, "
            "goPopupmissiles: {ref: Popup/popup_missiles}, allColliders: [";
        for (const char* b : kHudButtons) fields += std::string("{ref: ") + b + "}, ";
        // Removes the separator after the last button before the list is closed. This relies on
        // kHudButtons having at least one entry.
        fields.resize(fields.size() - 2);
        fields += "], ";
    }
    // Whichever optional pieces were added, the text ends with a separator here, so cutting two
    // characters is right in all four combinations of the options.
    fields.resize(fields.size() - 2);
    // The weapons' names are part of the path that gun() looks up below playertruck. The primary
    // keeps MachineGun's default type, while the secondary is set to rocketlauncher.
    const std::string vehicle = R"(carscript
    children:
      - name: Weapon_Primary
        components: [MachineGun]
      - name: Weapon_Secondary
        components: [{MachineGun: {guntype: rocketlauncher}}])";
    return runScene(objects, vehicle, false, "[{GameplayUI: {" + fields + "}}]");
}

// A rig whose two ad networks are the desktop's stand-ins, filling every request.
struct AdsRig : VehicleRig {
    // A function rather than a constant, so that the changed configuration can be passed straight
    // to the constructor of ads.
    static StandInAds::Config filling() {
        StandInAds::Config c;
        c.ready = true;
        return c;
    }
    // The base class is built first, so world exists by the time queue and ads take it.
    AdsRig() : ads(world, queue, filling()) {
        // Clears the ad state held in CommonFunctions before this rig's ads are installed.
        CommonFunctions::resetAds();
        ads.install();
    }
    // A destructor's body runs before the members are destroyed, so the shared ad state is reset
    // while ads and queue still exist.
    ~AdsRig() { CommonFunctions::resetAds(); }
    // Must stay declared above ads: members are constructed in order of declaration, and ads
    // receives this queue in its constructor.
    MainThreadQueue queue{world};
    StandInAds ads;
};

// Fixture for the HUD's tests; a test calls loadHud, with options if it needs them, before it uses
// the accessors.
class HudTest : public ::testing::Test, public VehicleRig {
  protected:
    // Runs one frame after loading, so a test starts from a HUD that has already been through its
    // first update.
    void loadHud(const HudOptions& o = {}) {
        load(hudScene(o));
        run(1);
    }
    GameplayUI& hud() const { return *named("scriptObject").getComponent<GameplayUI>(); }
    // Takes the weapon object's name, such as "Weapon_Secondary", and not a left or right.
    MachineGun& gun(const char* side) const {
        return *named(std::string("playertruck/") + side).getComponent<MachineGun>();
    }
    std::string text(const char* name) const {
        return named(std::string("GUI/") + name).getComponent<TextMesh>()->text;
    }
    // Takes a name below GUI and gives the x relative to the parent, so x("reloadRight") is 50 as
    // the scene lays it out.
    float x(const char* name) const { return named(std::string("GUI/") + name).localPosition().x; }
    // The same value for a full path, for objects outside GUI: at("Popup/popup_bullets") is 100 as
    // laid out.
    float at(const std::string& path) const { return named(path).localPosition().x; }
    // Reads the stored cash, not the text on the HUD; text("cash") gives what is displayed.
    int cash() const { return settings_->getInt(keys::totalcash); }
};

}  // namespace ir::test
