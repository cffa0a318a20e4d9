/*
 * Holds a collider's triangle mesh and raises a version at each change, so code that built a shape
 * from an older version can tell it is stale.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/runtime/SceneObject.h"

namespace ir {

MeshCollider::MeshProvider MeshCollider::meshProvider;

IR_COMPONENT(MeshCollider) {
    describeCollider(c);
    c.field("convex", &MeshCollider::convex);
}

Bounds MeshCollider::bounds() const {
    if (positions_.empty()) {
        Vec3 c = worldCenter();
        return Bounds(c, c);
    }
    // The offset is added before the transform, so it turns and scales with the object.
    Bounds local = Bounds::fromPoints(positions_);
    return Bounds(local.min + center, local.max + center).transformed(object().localToWorld());
}

void MeshCollider::setMesh(std::vector<Vec3> positions, std::vector<std::uint32_t> indices) {
    positions_ = std::move(positions);
    indices_ = std::move(indices);
    ++meshVersion_;
}

void MeshCollider::clearMesh() {
    positions_.clear();
    indices_.clear();
    // setMesh() leaves this flag alone; only clearing resets it.
    providerAsked_ = false;
    ++meshVersion_;
}

}  // namespace ir
