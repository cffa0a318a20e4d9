#pragma once
// A capsule collider: `height` is the full length end to end (caps included) along the local
// axis `direction`; a height below twice the radius makes a sphere. The radius grows with the
// larger of the two other axes of the object's scale, the height with the axis's own.
#include <array>
#include <utility>

#include "platform/physics/Collider.h"

namespace ir {

enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };
const std::array<std::pair<const char*, int>, 3>& enumNames(CapsuleAxis);

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;
    CapsuleAxis direction = CapsuleAxis::Y;

    ColliderShape shape() const override { return ColliderShape::Capsule; }
    Bounds bounds() const override;
    // Radius and half the distance between the two cap centres, in world units.
    float worldRadius() const;
    float worldHalfSegment() const;
};

}  // namespace ir
