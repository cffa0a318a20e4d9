#pragma once
// A box collider: `size` is the full edge length along each local axis, before scale.
#include "platform/physics/Collider.h"

namespace ir {

class BoxCollider : public Collider {
  public:
    Vec3 size{1.0f};

    ColliderShape shape() const override { return ColliderShape::Box; }
    Bounds bounds() const override;
};

}  // namespace ir
