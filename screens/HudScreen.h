#pragma once
// What the HUD shows a player beyond its counters, on the root "GUI": a red flash at the screen's
// edges the moment a hit lands, the storm power's seconds left while it runs, and the layout
// kept on the screen's edges when the window changes shape (the anchoring components place
// once; here they place again, and the HUD moves its reload buttons after them).
//
// The flash is one quad sized to the screen, faded here on unscaled time (a hit that ends the run
// flashes while the save-me offer holds time); the storm text is rebuilt only when the whole
// second it shows changes. Nothing here allocates in a frame.
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace ir {

class HudScreen : public Component {
  public:
    static constexpr float kFlashAlpha = 0.65f;
    static constexpr float kFlashSeconds = 0.45f;

    ObjectRef hitFlash;        // scene: the red edge quad (a unit quad), transparent until a hit
    Ref<Camera> uiCamera;      // scene: the HUD's camera, whose view the flash fills
    ObjectRef stormPanel;      // scene: shown while the storm power runs
    Ref<TextMesh> stormTimer;  // scene: its seconds left
    float stormSeconds = 12;   // how long the vehicle's storm power lasts

    void onStart();
    void onFrame();

    // A hit has landed.
    void showHit();
    // Places every anchored element of "GUI" and "Popup" for the screen as it is now.
    void followScreen();

    int shownStormSeconds() const { return shownSeconds_; }

  private:
    void showStorm();
    void fitFlash();
    void setFlashAlpha(float alpha);

    Ref<Renderer> flash_;
    float flashLeft_ = 0;  // seconds of the fade still to run
    int width_ = 0, height_ = 0;
    float stormElapsed_ = 0;
    int shownSeconds_ = -1;  // -1: the storm panel is hidden
};

}  // namespace ir
