#pragma once
// The run's keys and game-controller buttons, on "scriptObject" beside the HUD, as the player's
// action map (core/Controls.h) binds them. They go through the HUD's own paths (its fire orders
// and its buttons by name), so the storm power, the pause, the popups and the end of the run hold
// them exactly as they hold the on-screen buttons. With the default bindings:
//
//   fire the gun          Space, the left mouse button, pad right trigger or A
//   fire the launcher     Left Ctrl, the right mouse button, pad left trigger or B
//   reload right / left   R / L, pad right / left shoulder (only while that reload is offered)
//   storm power           N, pad Y
//   pause / resume        P, pad Start; Escape (the phone's back key) and, in a popup, pad B
//                         answer "back"
//
// Each press is one order; holding does not repeat. While a popup is open the run's keys rest
// and the FocusNavigator takes the arrows, Enter, Space and pad A. A left click on an on-screen
// control (a GUI button, or a HUD button under the pointer) belongs to that control and fires
// nothing. Nothing is read while a full-screen ad or video covers the game.
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"

namespace ir {

class GameplayUI;

class DesktopFireControls : public Component {
  public:
    void onStart();
    void onFrame();

    // Whether a left click at this input position (pixels, bottom-left origin) is meant for an
    // on-screen control rather than the gun.
    bool overControl(Vec2 bottomLeftPixel) const;

  private:
    GameplayUI* hud();

    Ref<GameplayUI> hud_;
};

}  // namespace ir
