#pragma once
// A gameplay scene with the HUD on "scriptObject", its texts, life bar, reload buttons and
// popups, and a vehicle with two real weapons (no projectile templates: nothing here fires).
#include <string>

#include "combat/MachineGun.h"
#include "core/CommonFunctions.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "platform/services/MainThreadQueue.h"
#include "platform/services/StandInAds.h"
#include "screens/GameplayUI.h"
#include "tests/run/CarscriptTestSupport.h"

namespace ir::test {

inline const char* const kHudTexts[] = {
    "cash",     "distance", "ammo1",        "ammo2",          "cashminus",       "overdist",
    "overcash", "message",  "savemeamount", "reloadleftcost", "reloadrightcost", "noscost"};

struct HudOptions {
    bool savemePopup = true;
};

// The HUD objects go under "GUI"; the missile icon stands at world x 16, so a shown reload
// button sits at local x -18 (right) or +18 (left).
inline std::string hudScene(const HudOptions& o = {}) {
    std::string texts;
    for (const char* t : kHudTexts)
        texts += std::string("      - name: ") + t + "\n        components: [TextMesh]\n";
    const std::string objects = R"(  - name: GUI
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
      - name: reloadLeft
        position: [-50, 0, 0]
        scale: [5, 5, 1]
      - name: bulletIcon
      - name: rocketIcon
      - name: missileIcon
        position: [16, 0, 0]
      - name: pause
        active: false
      - name: gameover
        active: false
      - name: loading
        active: false
      - name: popup_saveme
        position: [100, 0, 0]
        active: false
      - name: popup_social
        position: [100, 0, 0]
)" + texts;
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
    fields.resize(fields.size() - 2);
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
    static StandInAds::Config filling() {
        StandInAds::Config c;
        c.ready = true;
        return c;
    }
    AdsRig() : ads(world, queue, filling()) {
        CommonFunctions::resetAds();
        ads.install();
    }
    ~AdsRig() { CommonFunctions::resetAds(); }
    MainThreadQueue queue{world};
    StandInAds ads;
};

class HudTest : public ::testing::Test, public VehicleRig {
  protected:
    void loadHud(const HudOptions& o = {}) {
        load(hudScene(o));
        run(1);
    }
    GameplayUI& hud() const { return *named("scriptObject").getComponent<GameplayUI>(); }
    MachineGun& gun(const char* side) const {
        return *named(std::string("playertruck/") + side).getComponent<MachineGun>();
    }
    std::string text(const char* name) const {
        return named(std::string("GUI/") + name).getComponent<TextMesh>()->text;
    }
    float x(const char* name) const { return named(std::string("GUI/") + name).localPosition().x; }
};

}  // namespace ir::test
