#pragma once
// What the HUD shows a player beyond its counters, on the root "GUI": a red flash at the screen's
// edges the moment a hit lands, the protected states of the vehicle, the life and ammunition
// warnings, and the layout kept on the screen's edges when the window changes shape (the
// anchoring components place once; here they place again, and the HUD moves its reload buttons
// after them).
//
// Nothing of it is told by colour alone: while the storm power runs or the vehicle blinks after
// it or after a save-me, a panel says "STORM" or "SHIELD" with the seconds left (from the run
// state) and an outline rings the life bar; low life turns the bar orange (blue while healthy)
// and shows "LOW"; a counter at or below its reload offer turns yellow and says "LOW", at 0
// "EMPTY". Blue, orange and yellow stay apart for the common kinds of colour blindness.
//
// The flash is one quad sized to the screen, faded here on unscaled time (a hit that ends the run
// flashes while the save-me offer holds time); texts and colours change only when what they show
// changes. Nothing here allocates in a frame.
#include "core/RunState.h"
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

    // The life bar turns this colour at a third of full life or less.
    static constexpr Color kLifeLowColor{0.90f, 0.62f, 0.0f, 1};
    static constexpr Color kAmmoLowColor{0.94f, 0.89f, 0.26f, 1};
    static constexpr Color kAmmoEmptyColor{0.84f, 0.37f, 0.0f, 1};

    ObjectRef hitFlash;          // scene: the red edge quad (a unit quad), transparent until a hit
    Ref<Camera> uiCamera;        // scene: the HUD's camera, whose view the flash fills
    ObjectRef stormPanel;        // scene: shown while the vehicle is protected
    Ref<TextMesh> stormTimer;    // scene: its seconds left
    Ref<TextMesh> stormLabel;    // scene: "STORM" while the power runs, "SHIELD" while blinking
    ObjectRef shieldOutline;     // scene: rings the life bar while the vehicle is protected
    Ref<Renderer> lifeBar;       // scene: the bar of life left; its colour is the healthy one
    ObjectRef lifeLow;           // scene: the "LOW" beside the life bar
    Ref<TextMesh> ammoLowRight;  // scene: the primary counter's "LOW" / "EMPTY"
    Ref<TextMesh> ammoLowLeft;   // scene: the secondary counter's

    void onStart();
    void onFrame();

    // A hit has landed.
    void showHit();
    // Places every anchored element of "GUI" and "Popup" for the screen as it is now.
    void followScreen();

    int shownStormSeconds() const { return shownSeconds_; }
    // How full a counter is as the HUD warns of it.
    enum class AmmoLevel { fine, low, empty };
    static AmmoLevel ammoLevel(int count, int lowAt);
    // A third of full life or less, and some left.
    static bool lifeIsLow(int life, int full);

  private:
    void showStorm();
    void showWarnings();
    void showAmmo(int side, AmmoLevel level);
    void fitFlash();
    void setFlashAlpha(float alpha);

    Ref<Renderer> flash_;
    float flashLeft_ = 0;  // seconds of the fade still to run
    int width_ = 0, height_ = 0;
    int shownSeconds_ = -1;  // -1: the storm panel is hidden
    StromStatus shownStorm_ = StromStatus::deactive;
    Color lifeColor_;
    bool lifeLowShown_ = false;
    AmmoLevel ammoShown_[2] = {AmmoLevel::fine, AmmoLevel::fine};
    Ref<TextMesh> counters_[2];  // the two counts, from the HUD
};

}  // namespace ir
