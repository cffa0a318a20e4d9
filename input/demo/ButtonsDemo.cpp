/*
 * Wires a list of touch colliders to two handlers when the component starts, and passes the same
 * buttons to the navigator with the main one singled out. A touch then arrives at the down or up
 * handler, which tells buttons apart by object name, and a completed press updates the last name
 * and the count. The GUI pass reads those two values back for its status line, so handlers and
 * drawing share no other state.
 */
#include "input/demo/ButtonsDemo.h"

#include "platform/render/Gui.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(ButtonsDemo) {
    c.field("allColliders", &ButtonsDemo::allColliders);
    c.field("mainAction", &ButtonsDemo::mainAction);
    c.field("navigator", &ButtonsDemo::navigator);
    c.field("labels", &ButtonsDemo::labels);
}

void ButtonsDemo::onStart() {
    std::vector<ObserverCollider*> buttons;
    for (const Ref<ObserverCollider>& ref : allColliders) {
        ObserverCollider* b = ref.get();
        if (!b) continue;
        b->TouchDown +=
            ObserverColliderTouchEventHandler::of(this, &ButtonsDemo::processButtonsDown);
        b->TouchUp += ObserverColliderTouchEventHandler::of(this, &ButtonsDemo::processButtonsUp);
        buttons.push_back(b);
    }
    // The list holds the non-null colliders only, so an index in it can differ from the one in
    // allColliders.
    if (FocusNavigator* n = navigator.get()) n->setButtons(buttons, mainAction.get());
}

void ButtonsDemo::processButtonsDown(ObserverTouch& touch) {
    if (!touch.TouchCollider) return;
    log::plain("ButtonsDemo: down " + touch.TouchCollider->object().name());
}

void ButtonsDemo::processButtonsUp(ObserverTouch& touch) {
    if (!touch.TouchCollider) return;
    const std::string& name = touch.TouchCollider->object().name();
    if (touch.Cancelled) {
        log::plain("ButtonsDemo: cancelled " + name);
        return;
    }
    log::plain("ButtonsDemo: pressed " + name);
    last_ = name;
    ++presses_;
    if (name == "btnToggle") {
        // Once hidden the object is inactive, so the lookup has to cover inactive objects or a
        // second press could not show it again.
        if (SceneObject* hidden = world().findIncludingInactive("Buttons/btnHidden"))
            hidden->setActive(!hidden->activeSelf());
    }
}

void ButtonsDemo::onGui() {
    const FocusNavigator* n = navigator.get();
    // Stops at the shorter list, so 5 buttons with 3 labels draw 3. Labels pair with allColliders
    // by index, null entries included.
    for (std::size_t i = 0; i < allColliders.size() && i < labels.size(); ++i) {
        const ObserverCollider* b = allColliders[i].get();
        if (!b || !n || !b->object().activeInHierarchy()) continue;
        Gui::label(n->screenRect(*b), labels[i], 22, TextAnchor::MiddleCenter, true);
    }
    Gui::label(
        {20, 20, 900, 30},
        "Touch or click a button; arrows / d-pad move the frame, Enter / Space / pad A press", 20);
    Gui::label({20, 52, 900, 30},
               "Last pressed: " + last_ + " (" + std::to_string(presses_) + " presses)", 20);
}

}  // namespace ir
