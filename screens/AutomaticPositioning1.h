#pragma once
// Keeps a screen element as far from the nearer side edge of the real screen as it was from that
// edge in the layout, which is made for a 4:3 landscape screen (9:16 in portrait) seen by an
// orthographic camera. Placed once, at the first activation; later activations leave it.
#include "platform/render/Camera.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace ir {

class AutomaticPositioning1 : public Component {
  public:
    static constexpr float kUnplaced = -99999;
    // World widths of the reference screens for an orthographic size of 5.
    static constexpr float kLandscapeWidth = 13.32068f, kPortraitWidth = 5.622817f;

    bool IsProportionatePositioningEnabled = true;
    Vec2 BaseDeviceAspect{4, 3};
    Ref<Camera> UICamera;       // none: the camera of the object tagged "MainCamera"
    float OrigPos = kUnplaced;  // then the distance from the nearer reference edge
    bool IsObjectPositionSet = false;
    bool isRunAutomatic = true;

    void onActivated();
    void onStart();
    // Moves the object sideways for the real screen. Computed from the x the layout gave it, so
    // calling it again (with isRunAutomatic off, where nothing stops a second call) lands on the
    // same place instead of moving further out each time.
    void SetPos();

  protected:
    // After the sideways move, before the placement is marked done.
    virtual void placed() {}

  private:
    bool haveLayoutX_ = false;
    float layoutX_ = 0;  // local x (world x without a parent) as the layout placed it
};

}  // namespace ir
