#pragma once
// Fire buttons served through the vehicle's children: a press lights its button and orders one
// burst from child 0 ("Fire_Secondary") or child 1 ("Fire_Primary") of "playertruck"; the
// release puts the button's look back. At start it shows the buttons of the selected vehicle's
// weapons, read by kind from the catalogue codes.
//
// The HUD has fire buttons of its own, which work through the weapons' names; this component is
// for scenes that want buttons of their own (tests/combat/ShootTest.cpp builds one). A missing
// vehicle child, button or renderer is logged once and its step skipped.
#include <memory>
#include <string>
#include <vector>

#include "input/ObserverTouch.h"
#include "platform/render/Material.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace ir {

class Renderer;

class Shoot : public Component {
  public:
    std::vector<ObjectRef> allColliders;  // scene: the buttons, each with an ObserverCollider
    std::shared_ptr<Material> matGlowOn, matGlowOff;
    ObjectRef trBulletRight;  // "btnBulletRight"
    ObjectRef trBulletLeft;   // "btnBulletLeft"
    ObjectRef trGrnadeLeft, trRocketLeft, trMissileLeft;
    std::shared_ptr<Material> matMGBullet, matSGBullet, matTGBullet;
    std::string strWeapon1, strWeapon2;  // the vehicle's catalogue entries
    ObjectRef trPlayerTruck;
    int NoOfWeapons = 1;

    void onStart();
    void onDestroy();

    void processButtonsDown(ObserverTouch& source);
    void processButtonsUp(ObserverTouch& source);
    void Start_Machinegun_Left();
    void Start_Machinegun_Right();

  private:
    // Shows the button of this weapon kind; `second` is the vehicle's second weapon.
    void showWeapon(const std::string& kind, bool second);
    void order(std::size_t child, const char* message);
    // The renderer of `o`, or null, logged once per object.
    Renderer* rendererOf(SceneObject* o, const char* what);
    void look(SceneObject* o, const std::shared_ptr<Material>& m, const char* what);
    void warnOnce(const void* key, const std::string& text);

    std::vector<const void*> warned_;
};

}  // namespace ir
