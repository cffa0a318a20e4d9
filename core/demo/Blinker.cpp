/*
 * Flips the target's active state from a routine begun at start.
 */
#include "core/demo/Blinker.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

IR_COMPONENT(Blinker) {
    c.field("target", &Blinker::target);
    c.field("period", &Blinker::period);
    c.field("times", &Blinker::times);
    c.op("Blink", &Blinker::Blink);
}

void Blinker::onStart() {
    static const Name blink("Blink");
    startRoutine(blink);
}

Routine Blinker::Blink() {
    // With period 0.5 and times 4 the flips come at 0.5, 1, 1.5 and 2 seconds. A missing target
    // still uses up its turn.
    for (int i = 0; i < times; ++i) {
        co_await wait(period);
        if (SceneObject* t = target.get()) {
            t->setActive(!t->activeSelf());
            log::plain(t->name() + (t->activeSelf() ? " on" : " off"));
        }
    }
}

}  // namespace ir
