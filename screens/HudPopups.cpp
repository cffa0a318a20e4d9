/*
 * Keeps the open popups as a list, newest last, and points the focus navigator at the buttons
 * below the topmost one whose object still exists. Opening, closing and clearing edit the list
 * first and then call refocus, which reads it. Popups, buttons and the navigator are held by
 * handles and looked up at each use, so one that has gone is passed over.
 */
#include "screens/HudPopups.h"

#include <algorithm>

#include "platform/runtime/SceneObject.h"

namespace ir {

namespace {
// topName returns a reference, so its answer for no popup needs a string that outlives the call.
const std::string kNone;
}  // namespace

void HudPopups::opened(SceneObject& popup, std::string_view mainButton) {
    const ObjectRef ref = popup.ref();
    // Dropping the old entry first keeps a popup in the list once: with A and B open, opening A
    // again leaves B, A.
    std::erase_if(open_, [&](const Entry& e) { return e.popup == ref || !e.popup; });
    open_.push_back({ref, std::string(mainButton)});
    refocus();
}

bool HudPopups::closed(const SceneObject& popup) {
    const ObjectRef ref = popup.ref();
    const auto before = open_.size();
    std::erase_if(open_, [&](const Entry& e) { return e.popup == ref || !e.popup; });
    const bool was = open_.size() != before;
    if (was) refocus();
    return was;
}

void HudPopups::closeAll() {
    open_.clear();
    refocus();
}

bool HudPopups::isOpen(const ObjectRef& popup) const {
    if (!popup) return false;
    return std::any_of(open_.begin(), open_.end(),
                       [&](const Entry& e) { return e.popup == popup; });
}

SceneObject* HudPopups::top() const {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if (SceneObject* o = it->popup.get()) return o;
    return nullptr;
}

const std::string& HudPopups::topName() const {
    const SceneObject* o = top();
    return o ? o->name() : kNone;
}

ObserverCollider* HudPopups::button(const SceneObject& popup, std::string_view name) const {
    // The parent test lets two popups use the same button name without finding each other's
    // button.
    for (const ObjectRef& ref : buttons_)
        if (SceneObject* b = ref.get(); b && b->name() == name && b->isChildOf(&popup))
            return b->getComponent<ObserverCollider>();
    return nullptr;
}

bool HudPopups::focusButton(std::string_view name) {
    FocusNavigator* nav = navigator_.get();
    const SceneObject* popup = top();
    if (!nav || !popup) return false;
    return nav->focus(button(*popup, name));
}

void HudPopups::refocus() {
    FocusNavigator* nav = navigator_.get();
    if (!nav) return;
    const SceneObject* popup = top();
    if (!popup) {
        nav->clear();
        return;
    }
    scratch_.clear();
    for (const ObjectRef& ref : buttons_)
        if (SceneObject* b = ref.get(); b && b->isChildOf(popup))
            if (auto* c = b->getComponent<ObserverCollider>()) scratch_.push_back(c);
    const std::string& main = open_.empty() ? kNone : open_.back().mainButton;
    nav->setButtons(scratch_, button(*popup, main));
}

}  // namespace ir
