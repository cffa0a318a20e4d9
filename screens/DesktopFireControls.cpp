/*
 * Translates each frame's key, mouse and pad presses into calls on the HUD, which applies its own
 * rules. onFrame() answers back and pause first and returns, so no shot shares their frame.
 */
#include "screens/DesktopFireControls.h"

#include "core/Controls.h"
#include "input/DragObserver.h"
#include "platform/input/Input.h"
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
    // Looked up again while the reference is empty, so a HUD that appears after onStart() is still
    // found.
    if (!hud_) hud_ = world().findComponent<GameplayUI>(true);
    return hud_.get();
}

bool DesktopFireControls::overControl(Vec2 pixel) const {
    // GUI controls are asked first, then the colliders under the pointer; without a DragObserver
    // only the GUI counts.
    if (Gui::overControl(pixel)) return true;
    DragObserver* d = DragObserver::cached();
    if (!d) return false;
    Vec3 at{pixel.x, pixel.y, 0};
    return d->HitTest(at) != nullptr;
}

void DesktopFireControls::onFrame() {
    GameplayUI* ui = hud();
    if (!ui || !ui->takesInput()) return;

    const bool popup = ui->popupOpen();
    // The pad's back counts only in a popup, which leaves its button free to fire during the run.
    if (actionKeyPressed(Action::back) || (popup && actionPadPressed(Action::back))) {
        ui->back();
        return;
    }
    if (actionPressed(Action::pause)) {
        ui->togglePause();
        return;
    }
    // Space, Enter and pad A belong to the focused button of the popup.
    if (popup) return;

    // The position test applies to the left click alone.
    const bool primary = actionPressed(Action::fireGun) ||
                         (Input::getMouseButtonDown(0) && !overControl(Input::mousePosition()));
    const bool secondary = actionPressed(Action::fireLauncher) || Input::getMouseButtonDown(1);
    if (primary) ui->Start_Machinegun_Right();
    if (secondary) ui->Start_Machinegun_Left();
    if (actionPressed(Action::reloadGun)) ui->pressButton("btnAddRightAmmo");
    if (actionPressed(Action::reloadLauncher)) ui->pressButton("btnAddLeftAmmo");
    if (actionPressed(Action::stormPower)) ui->pressButton("btnNOS");
}

}  // namespace ir
