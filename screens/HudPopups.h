#pragma once
// Which of the HUD's popups are open, in the order they opened: the last one is the one the
// player answers. A popup is open from the moment it is asked to slide in until it is asked to
// slide out, so a popup still sliding in already holds the run's buttons. The keyboard and pad
// focus (a FocusNavigator) follows the popup on top: its buttons, starting on its main action.
//
// It only keeps the list and the focus; sliding, pausing and resuming stay with the HUD, which
// resumes the run only when the last popup has closed.
#include <string>
#include <string_view>
#include <vector>

#include "input/FocusNavigator.h"
#include "platform/runtime/Handle.h"

namespace ir {

class SceneObject;

class HudPopups {
  public:
    void setNavigator(FocusNavigator* navigator) { navigator_ = Ref<FocusNavigator>(navigator); }
    // The HUD's touchable controls; a popup's buttons are those below its object.
    void setButtons(const std::vector<ObjectRef>& buttons) { buttons_ = buttons; }

    // On top from now on (again, when it was open below another). `mainButton`: the name of the
    // button the focus starts on.
    void opened(SceneObject& popup, std::string_view mainButton);
    // False when it was not open.
    bool closed(const SceneObject& popup);
    void closeAll();

    bool isOpen(const ObjectRef& popup) const;
    bool any() const { return !open_.empty(); }
    // The popup on top, or null.
    SceneObject* top() const;
    // Its object's name, or "".
    const std::string& topName() const;
    // Moves the focus to the named button of the popup on top; false without it.
    bool focusButton(std::string_view name);
    // The focus again over the popup on top (after its buttons were shown or hidden).
    void refocus();

  private:
    struct Entry {
        ObjectRef popup;
        std::string mainButton;
    };
    ObserverCollider* button(const SceneObject& popup, std::string_view name) const;

    std::vector<Entry> open_;
    std::vector<ObjectRef> buttons_;
    Ref<FocusNavigator> navigator_;
    std::vector<ObserverCollider*> scratch_;  // kept so refocusing allocates once
};

}  // namespace ir
