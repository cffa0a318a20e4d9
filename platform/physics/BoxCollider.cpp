/*
 * Registers a box's fields and finds its world bounds; taking abs() of the size keeps min below
 * max when an edge is negative.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/runtime/SceneObject.h"

namespace ir {

IR_COMPONENT(BoxCollider) {
    describeCollider(c);
    c.field("size", &BoxCollider::size);
}

Bounds BoxCollider::bounds() const {
    Vec3 half = glm::abs(size) * 0.5f;
    return Bounds(center - half, center + half).transformed(object().localToWorld());
}

}  // namespace ir
