#include "screens/DesktopFireControls.h"

#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Gui.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "screens/GameplayUI.h"

namespace ir {

IR_COMPONENT(DesktopFireControls) {}

void DesktopFireControls::onStart() {
    hud_ = object().getComponent<GameplayUI>();
    if (!hud_) hud_ = world().findComponent<GameplayUI>(true);
}

GameplayUI* DesktopFireControls::hud() {
    if (!hud_) hud_ = world().findComponent<GameplayUI>(true);
    return hud_.get();
}

bool DesktopFireControls::overControl(Vec2 pixel) const {
    if (Gui::overControl(pixel)) return true;
    const GameplayUI* ui = hud_.get();
    const Camera* cam = ui ? ui->camGUI.get() : nullptr;
    // The HUD's touchable controls are colliders in front of its camera.
    if (!cam || !cam->isActiveAndEnabled() || !PhysicsWorld::of(world())) return false;
    const Ray ray = cam->screenPointToRay(pixel);
    RaycastHit hit;
    return Physics::raycast(ray.origin, ray.direction, cam->farClipPlane,
                            static_cast<LayerMask>(cam->cullingMask), hit);
}

void DesktopFireControls::onFrame() {
    const bool primary = Input::getKeyDown(Key::Space) ||
                         (Input::getMouseButtonDown(0) && !overControl(Input::mousePosition()));
    const bool secondary = Input::getKeyDown(Key::LeftControl) || Input::getMouseButtonDown(1);
    const bool storm = Input::getKeyDown(Key::N);
    if (!primary && !secondary && !storm) return;
    GameplayUI* ui = hud();
    if (!ui) return;
    if (primary) ui->Start_Machinegun_Right();
    if (secondary) ui->Start_Machinegun_Left();
    if (storm) ui->BuyStormPower();
}

}  // namespace ir
