#pragma once
// A pulsing ghost trail for the Animation2D on its own object: BackgroundClones enlarged,
// semi-transparent copies of the sprite behind it ("2D/UnlitAlpha Opacity"), which follow the
// source's event and frame and fade in and out continuously, one fade taking a little over
// 1 / Speed seconds. Copy i starts at alpha 0.7 - 0.1 i, scale 1 + 0.1 (i + 1) and 0.5 i units
// behind the source along its own z axis.
//
//   - Animation2D: {EventsAsset: "animations/spinner", Autoplay: true}
//   - BlurEffect: {BackgroundClones: 3, Speed: 3}
//
// The copies are made when the component starts and live until DestroyBlur (or until the
// component goes); ShowBlur after DestroyBlur makes them again. Enabled means pulsing and
// shown; HideBlur hides the copies and freezes the pulse.
#include <vector>

#include "animation/Animation2D.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"

namespace ir::anim {

class BlurEffect : public Component {
  public:
    int BackgroundClones = 3;
    float Speed = 3;  // fades per second

    std::vector<Ref<Animation2D>> clones;
    std::vector<Color> startColors;  // each copy's full colour
    std::vector<Color> endColors;    // the same with alpha 0
    // The fade now running goes from *currentStart to *currentEnd (one of the two lists each).
    const std::vector<Color>* currentStart = &endColors;
    const std::vector<Color>* currentEnd = &startColors;
    float elapsed = 0;  // 0..1 through the running fade

    void onStart();
    void onLateFrame();  // after the container has ticked the source this frame
    void onDestroy();

    // Makes the copies; does nothing while they exist.
    void PrepareClones();
    // Copies invisible, the next fade towards full colour.
    void ResetBlur();
    void ShowBlur();
    void HideBlur();
    void SetVisible(bool isVisible);
    // Switches the effect off and destroys the copies.
    void DestroyBlur();
    // The running fade goes from the full colours (the copies are fading out).
    bool IsFadeIn() const { return currentStart == &startColors; }

    Animation2D* SourceAnimation2D() const { return source_.get(); }

    static constexpr const char* kShader = "2D/UnlitAlpha Opacity";

  private:
    void follow(Animation2D& copy, const Animation2D& source, std::size_t i);
    void setColor(Animation2D& copy, Color c);

    Ref<Animation2D> source_;
};

}  // namespace ir::anim
