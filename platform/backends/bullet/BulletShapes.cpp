/*
 * Turns a collider component into a Bullet collision shape with the scale multiplied into its
 * dimensions, and condenses the component's own settings into a key for comparison. buildShape
 * checks the numbers first and then builds by kind; bad input gives an empty result and a reason
 * that reads on after the collider's name. A mesh becomes either a convex hull or a triangle tree,
 * and the tree is returned together with the triangle storage it reads from. The key leaves the
 * scale out, so a change of scale has to be noticed separately.
 */
#include "platform/backends/bullet/BulletShapes.h"

#include <algorithm>
#include <cmath>

#include "platform/backends/bullet/BulletConvert.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

namespace ir::bullet {

namespace {

constexpr float kDefaultMargin = 0.04f;
// Bullet adds the margin outside a hull's points, so the hull collides this far beyond the mesh.
constexpr float kHullMargin = 0.01f;

bool finite(float f) {
    return std::isfinite(f);
}
bool finite(Vec3 v) {
    return finite(v.x) && finite(v.y) && finite(v.z);
}

std::unique_ptr<btCollisionShape> box(Vec3 size, Vec3 scale) {
    // Bullet wants half extents: a side of 2 at scale 3 gives 3. The absolute value lets a
    // negative size describe the same box as a positive one.
    Vec3 half = glm::abs(size) * scale * 0.5f;
    auto shape = std::make_unique<btBoxShape>(toBt(half));
    // A margin larger than the box would turn it inside out.
    float smallest = std::min({half.x, half.y, half.z});
    // A plate 0.02 thick has a half extent of 0.01 and so gets a margin of 0.005 instead of 0.04.
    shape->setMargin(std::min(kDefaultMargin, 0.5f * smallest));
    return shape;
}

std::unique_ptr<btCollisionShape> capsule(const CapsuleCollider& c) {
    float r = c.worldRadius();
    // Bullet's length is that of the straight part, without the round ends: radius 0.5 and half
    // segment 0.5 give a length of 1 and a capsule 2 high. Both values come from the collider in
    // world size, so no scale is applied here.
    float segment = 2.0f * c.worldHalfSegment();
    switch (c.direction) {
        case CapsuleAxis::X:
            return std::make_unique<btCapsuleShapeX>(r, segment);
        case CapsuleAxis::Z:
            return std::make_unique<btCapsuleShapeZ>(r, segment);
        default:
            return std::make_unique<btCapsuleShape>(r, segment);
    }
}

BuiltShape mesh(MeshCollider& c, Vec3 scale, bool mustBeConvex, std::string& problem) {
    BuiltShape out;
    // This may supply the collider's mesh, so it has to run before the positions and indices are
    // looked at.
    detail::PhysicsAccess::fillFromProvider(c);
    const auto& positions = c.positions();
    const auto& indices = c.indices();
    if (positions.empty()) {
        problem = "has no mesh (none given and none from the render mesh)";
        return out;
    }
    for (const Vec3& p : positions)
        if (!finite(p)) {
            problem = "has a position that is not finite";
            return out;
        }
    if (c.convex || mustBeConvex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // False puts off updating the bounding box for each point; recalcLocalAabb below does it
        // once for all of them.
        for (const Vec3& p : positions) hull->addPoint(toBt(p * scale), false);
        hull->recalcLocalAabb();
        // Drops points that do not lie on the hull, which makes later support queries cheaper.
        hull->optimizeConvexHull();
        hull->setMargin(kHullMargin);
        out.shape = std::move(hull);
        return out;
    }
    // Indices are checked only on this path, because a hull needs nothing but the points.
    if (indices.empty() || indices.size() % 3 != 0) {
        problem = "has " + std::to_string(indices.size()) +
                  " indices; a triangle mesh needs three per triangle";
        return out;
    }
    // The arguments choose 32-bit indices and vertices of three components.
    auto triangles = std::make_unique<btTriangleMesh>(true, false);
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        for (std::size_t k = 0; k < 3; ++k)
            if (indices[i + k] >= positions.size()) {
                problem = "has index " + std::to_string(indices[i + k]) + " beyond its " +
                          std::to_string(positions.size()) + " positions";
                return out;
            }
        triangles->addTriangle(toBt(positions[indices[i]] * scale),
                               toBt(positions[indices[i + 1]] * scale),
                               toBt(positions[indices[i + 2]] * scale));
    }
    // The shape keeps a plain pointer to the triangles and does not own them, so the storage is
    // handed back beside it and must live as long as the shape is in use.
    out.shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
    out.triangles = std::move(triangles);
    return out;
}

}  // namespace

// Dimensions a kind does not use stay zero, so they cannot make two keys differ. A mesh is
// compared by its version number instead of by its points.
ShapeKey shapeKeyOf(const Collider& c) {
    ShapeKey k;
    k.kind = c.shape();
    k.center = c.center;
    switch (k.kind) {
        case ColliderShape::Box:
            k.dims = Vec4(static_cast<const BoxCollider&>(c).size, 0);
            break;
        case ColliderShape::Sphere:
            k.dims.x = static_cast<const SphereCollider&>(c).radius;
            break;
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            k.dims = Vec4(cap.radius, cap.height, static_cast<float>(cap.direction), 0);
            break;
        }
        case ColliderShape::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(c);
            k.meshVersion = m.meshVersion();
            k.convex = m.convex;
            break;
        }
    }
    return k;
}

BuiltShape buildShape(Collider& c, Vec3 scale, bool mustBeConvex, std::string& problem) {
    BuiltShape out;
    // The centre does not enter the shape, but a collider with a broken one is refused here as
    // well.
    if (!finite(scale) || !finite(c.center)) {
        problem = "has a scale or centre that is not finite";
        return out;
    }
    switch (c.shape()) {
        case ColliderShape::Box: {
            Vec3 size = static_cast<BoxCollider&>(c).size;
            if (!finite(size)) {
                problem = "has a size that is not finite";
                return out;
            }
            out.shape = box(size, scale);
            break;
        }
        case ColliderShape::Sphere: {
            float r = static_cast<SphereCollider&>(c).radius;
            if (!finite(r) || r <= 0) {
                problem = "needs a positive radius";
                return out;
            }
            // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1,
            // 3, 2) becomes 1.5.
            out.shape = std::make_unique<btSphereShape>(r * std::max({scale.x, scale.y, scale.z}));
            break;
        }
        case ColliderShape::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(c);
            if (!finite(cap.radius) || !finite(cap.height) || cap.radius <= 0) {
                problem = "needs a positive radius and a finite height";
                return out;
            }
            out.shape = capsule(cap);
            break;
        }
        case ColliderShape::Mesh:
            return mesh(static_cast<MeshCollider&>(c), scale, mustBeConvex, problem);
    }
    return out;
}

// Measured without rotation, along the shape's own axes: a box of 2 by 1 by 4 gives 0.5. The
// result is held at zero or above.
float smallestHalfExtent(const btCollisionShape& shape) {
    btTransform identity;
    identity.setIdentity();
    btVector3 lo, hi;
    shape.getAabb(identity, lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    return std::max(0.0f, std::min({half.x(), half.y(), half.z()}));
}

}  // namespace ir::bullet
