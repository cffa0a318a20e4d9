#pragma once
// A collider from a triangle mesh: positions in the object's local space and three indices per
// triangle. Code gives the mesh through setMesh(); with none given, the collider asks
// `meshProvider` (set by the render module) for the object's render mesh when it enters the
// simulation. A convex collider is the hull of the positions; a non-convex one is the exact
// triangle surface and is meant for static scenery: on a Rigidbody it is simulated as its hull
// (one error line says so).
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/physics/Collider.h"

namespace ir {

class MeshCollider : public Collider {
  public:
    bool convex = false;

    // Fills positions and indices from the object's render mesh; false when it has none.
    using MeshProvider = std::function<bool(const SceneObject& object, std::vector<Vec3>& positions,
                                            std::vector<std::uint32_t>& indices)>;
    static MeshProvider meshProvider;

    ColliderShape shape() const override { return ColliderShape::Mesh; }
    Bounds bounds() const override;

    // Bad meshes (an index out of range, a count not a multiple of three) are refused with a
    // log line when the collider is built; the collider then takes no part in the simulation.
    void setMesh(std::vector<Vec3> positions, std::vector<std::uint32_t> indices);
    // Forgets the mesh; the provider is asked again.
    void clearMesh();
    const std::vector<Vec3>& positions() const { return positions_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    bool hasMesh() const { return !positions_.empty(); }
    // Bumped by every change of the mesh.
    std::uint32_t meshVersion() const { return meshVersion_; }

  private:
    friend struct detail::PhysicsAccess;
    std::vector<Vec3> positions_;
    std::vector<std::uint32_t> indices_;
    std::uint32_t meshVersion_ = 0;
    bool providerAsked_ = false;  // ask once per clearMesh(), not at every rebuild
};

}  // namespace ir
