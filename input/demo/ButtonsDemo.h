#pragma once
// The touch dispatcher demo (scenes/Buttons.yaml): a screen in the way the game's screens are
// written. It keeps its buttons in allColliders, attaches processButtonsDown to each one's
// TouchDown and processButtonsUp to its TouchUp, and tells them apart by the touched object's
// name. A FocusNavigator lets the keyboard and a pad reach the same handlers.
// Logs "ButtonsDemo: down NAME" and "ButtonsDemo: pressed NAME" (a cancelled touch: "ButtonsDemo:
// cancelled NAME"); "btnToggle" hides and shows "btnHidden".
#include <string>
#include <vector>

#include "input/FocusNavigator.h"
#include "input/ObserverCollider.h"
#include "platform/runtime/Component.h"

namespace ir {

class ButtonsDemo : public Component {
  public:
    std::vector<Ref<ObserverCollider>> allColliders;
    Ref<ObserverCollider> mainAction;
    Ref<FocusNavigator> navigator;
    std::vector<std::string> labels;  // one per button, drawn on it

    void onStart();
    void onGui();

    void processButtonsDown(ObserverTouch& touch);
    void processButtonsUp(ObserverTouch& touch);

  private:
    std::string last_ = "nothing yet";
    int presses_ = 0;
};

}  // namespace ir
