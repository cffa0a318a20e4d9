#pragma once
// What the menu and the vehicle selection share: the look of a pressed button, the keyboard's
// way through a screen's buttons, and leaving a screen once.
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Handle.h"

namespace ir {

class Component;
class SceneObject;
class AudioSource;

namespace screens {

// The button's tint while held and after release ("_TintColor" on its own material copy);
// a button without a renderer keeps its look.
void tintPressed(SceneObject* button);
void tintReleased(SceneObject* button);
void playSound(const Ref<AudioSource>& source);

// The button the keyboard would press: one of a screen's buttons, in the order the screen
// lists them. The focused button shows its child "focus" (when it has one).
class ButtonFocus {
  public:
    void setButtons(const std::vector<ObjectRef>& buttons);
    // Focus on the button of that name; an unknown name leaves the focus as it is.
    void focus(std::string_view name);
    // The next (+1) or previous (-1) active button, wrapping.
    void move(int step);
    SceneObject* focused() const;
    std::string focusedName() const;
    void clear();

  private:
    void show();
    std::vector<ObjectRef> buttons_;
    int index_ = -1;
};

// A screen leaves once: the first request shows the loading indicator and loads the scene after
// a short wait (long enough for the indicator to be drawn); later requests do nothing.
class SceneExit {
  public:
    static constexpr float kWaitSeconds = 0.2f;
    // False when a request was made before.
    bool request(Component& owner, const ObjectRef& loadingIndicator, std::string scene);
    bool requested() const { return requested_; }

  private:
    bool requested_ = false;
};

}  // namespace screens
}  // namespace ir
