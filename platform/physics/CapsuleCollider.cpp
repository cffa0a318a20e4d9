/*
 * Turns a capsule's local radius, height and direction into world-space sizes, and builds its
 * bounds from the boxes around its two cap spheres.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/SceneObject.h"

namespace ir {

const std::array<std::pair<const char*, int>, 3>& enumNames(CapsuleAxis) {
    static const std::array<std::pair<const char*, int>, 3> names = {{
        {"x", static_cast<int>(CapsuleAxis::X)},
        {"y", static_cast<int>(CapsuleAxis::Y)},
        {"z", static_cast<int>(CapsuleAxis::Z)},
    }};
    return names;
}

IR_COMPONENT(CapsuleCollider) {
    describeCollider(c);
    c.field("radius", &CapsuleCollider::radius);
    c.field("height", &CapsuleCollider::height);
    c.field("direction", &CapsuleCollider::direction);
}

namespace {
int axisIndex(CapsuleAxis a) {
    int i = static_cast<int>(a);
    // A direction outside 0..2 counts as Y, so the result can index a Vec3.
    return i >= 0 && i <= 2 ? i : 1;
}
}  // namespace

float CapsuleCollider::worldRadius() const {
    Vec3 s = absScale();
    int a = axisIndex(direction);
    // The two axes across the capsule: for Y (1) they are 2 and 0. Scale (2, 1, 3) with radius 0.5
    // gives 1.5.
    return std::abs(radius) * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
}

float CapsuleCollider::worldHalfSegment() const {
    float along = std::abs(height) * absScale()[axisIndex(direction)];
    // Height 2 and radius 0.5 at scale 1 give 1 - 0.5 = 0.5. The clamp keeps a short capsule from
    // getting a negative length.
    return std::max(0.0f, along * 0.5f - worldRadius());
}

Bounds CapsuleCollider::bounds() const {
    Vec3 axis(0.0f);
    axis[axisIndex(direction)] = 1.0f;
    Vec3 dir = object().transformDirection(axis) * worldHalfSegment();
    Vec3 c = worldCenter();
    float r = worldRadius();
    Bounds b(c - dir - Vec3(r), c - dir + Vec3(r));
    b.encapsulate(Bounds(c + dir - Vec3(r), c + dir + Vec3(r)));
    return b;
}

}  // namespace ir
