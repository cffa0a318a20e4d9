#pragma once
// The simple splash: fades its image in over 3 s and goes on to the main menu at once.
#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"

namespace ir {

class CompanySplash : public Component {
  public:
    static constexpr float kFadeSeconds = 3;
    static constexpr float kWaitSeconds = 2;

    ObjectRef trSplashiPad;  // scene: the image, faded with its children

    void onCreate();
    void onStart();
    void done();
    // Kept for scenes that start it by name; the fade does not.
    Routine LoadScene();
};

namespace screens {
// Landscape only: both splash components and the menu forbid turning to portrait.
void forbidPortrait();
// Fades the object (and its children) to full opacity on scaled time, calling `onComplete` on
// `owner`'s object at the end.
void fadeIn(SceneObject& image, float seconds, const Component& owner, const char* onComplete);
}  // namespace screens

}  // namespace ir
