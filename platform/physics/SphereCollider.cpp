/*
 * Registers a sphere collider's fields and computes its world-space bounds.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace ir {

IR_COMPONENT(SphereCollider) {
    describeCollider(c);
    c.field("radius", &SphereCollider::radius);
}

Bounds SphereCollider::bounds() const {
    Vec3 s = absScale();
    // Radius 0.5 under scale (1, 3, 2) gives 1.5; a negative radius counts as positive.
    float r = std::abs(radius) * std::max({s.x, s.y, s.z});
    Vec3 c = worldCenter();
    return Bounds(c - Vec3(r), c + Vec3(r));
}

}  // namespace ir
