#pragma once
// The splash that suits the screen: one of three images chosen by the main camera's aspect
// ratio is shown, faded in over 3 s, and 2 s later the main menu loads. Touches do nothing.
#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"

namespace ir {

class FadeSplash : public Component {
  public:
    enum class Image { iPad, iPhone4, iPhone5 };
    static constexpr float kFadeSeconds = 3;
    static constexpr float kWaitSeconds = 2;

    // Width over height: up to 3:2 the 4:3-ish image, 16:10 to 1.7 the 16:10 one, the rest
    // (just above 3:2 and everything wider than 1.7) the third.
    static Image imageFor(float aspect);

    ObjectRef trSplashiPad, trSplashiPhone4, trSplashiPhone5;  // scene, inactive at first

    void onCreate();
    void onStart();
    void done();
    Routine LoadScene();

    // The image for the main camera's screen, or null.
    SceneObject* chosenImage() const;

  private:
    ObjectRef shown_;
};

}  // namespace ir
