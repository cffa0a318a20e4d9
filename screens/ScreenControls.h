#pragma once
// What the menu and the vehicle selection share: the look of a pressed button, their buttons'
// handlers and the keyboard's highlight, and leaving a screen once.
#include <string>
#include <vector>

#include "input/FocusNavigator.h"
#include "input/ObserverCollider.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"

namespace ir {

class Component;
class SceneObject;
class World;
class AudioSource;

namespace screens {

// The button's tint while held and after release ("_TintColor" on its own material copy);
// a button without a renderer keeps its look.
void tintPressed(SceneObject* button);
void tintReleased(SceneObject* button);
void playSound(const Ref<AudioSource>& source);

// Attaches the screen's processButtonsDown / processButtonsUp to every button's TouchDown and
// TouchUp; returns the buttons there are, in order, for the focus navigator.
template <class Screen>
std::vector<ObserverCollider*> attachButtons(const std::vector<Ref<ObserverCollider>>& buttons,
                                             Screen* screen) {
    std::vector<ObserverCollider*> out;
    for (const Ref<ObserverCollider>& ref : buttons) {
        ObserverCollider* b = ref.get();
        if (!b) continue;
        b->TouchDown += ObserverColliderTouchEventHandler::of(screen, &Screen::processButtonsDown);
        b->TouchUp += ObserverColliderTouchEventHandler::of(screen, &Screen::processButtonsUp);
        out.push_back(b);
    }
    return out;
}

// The button of that name among `buttons`, or null.
ObserverCollider* buttonNamed(const std::vector<Ref<ObserverCollider>>& buttons,
                              std::string_view name);

// The touched button's name; empty for a touch on nothing.
std::string touchedName(const ObserverTouch& touch);

// A screen leaves once: the first request shows the loading indicator and loads the scene after
// a short wait (long enough for the indicator to be drawn); later requests do nothing.
class SceneExit {
  public:
    static constexpr float kWaitSeconds = 0.2f;
    // False when a request was made before.
    bool request(Component& owner, const ObjectRef& loadingIndicator, std::string scene);
    bool requested() const { return requested_; }

  private:
    Routine loadAfter(World& world, std::string scene, float seconds);
    bool requested_ = false;
};

}  // namespace screens
}  // namespace ir
