/*
 * Switches off the active siblings that carry the same component when its object comes on; without
 * a parent it does nothing.
 */
#include "run/ExclusiveSibling.h"

#include "platform/runtime/SceneObject.h"

namespace ir {

IR_COMPONENT(ExclusiveSibling) {}

void ExclusiveSibling::onActivated() {
    SceneObject* parent = object().parent();
    if (!parent) return;
    for (SceneObject* s : parent->children())
        if (s != &object() && s->activeSelf() && s->getComponent<ExclusiveSibling>())
            s->setActive(false);
}

}  // namespace ir
