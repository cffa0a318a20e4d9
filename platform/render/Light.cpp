/*
 * Active lights join a shared list and leave it on deactivation; its first entry is the current
 * light.
 */
#include "platform/render/Light.h"

#include "platform/runtime/LiveList.h"

namespace ir {

IR_COMPONENT(Light) {
    c.field("color", &Light::color);
    c.field("intensity", &Light::intensity);
}

Light* Light::current() {
    return LiveList<Light>::first();
}
void Light::onActivated() {
    LiveList<Light>::add(this);
}
void Light::onDeactivated() {
    LiveList<Light>::remove(this);
}

}  // namespace ir
