#pragma once
// A sphere collider; the radius grows with the largest axis of the object's scale.
#include "platform/physics/Collider.h"

namespace ir {

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;

    ColliderShape shape() const override { return ColliderShape::Sphere; }
    Bounds bounds() const override;
};

}  // namespace ir
