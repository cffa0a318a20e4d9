#pragma once
// Fire controls for a desktop, on "scriptObject" beside the HUD: Space or the left mouse button
// orders a burst of the primary gun, Left Ctrl or the right mouse button one of the secondary
// launcher, and N buys the storm power as the HUD's storm button does. The orders go through the
// HUD's own paths, so the storm power, the pause and the end of the run hold them exactly as they
// hold the on-screen buttons. Each press is one order; holding does not repeat. A left click on
// an on-screen control (a GUI button, or a collider the HUD camera sees there) belongs to that
// control and fires nothing.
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
