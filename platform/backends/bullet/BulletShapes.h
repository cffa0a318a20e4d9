#pragma once
// Bullet shapes built from collider components, with the object's scale baked in (so a shape is
// rebuilt when the scale changes, which is rare, and never rescaled per step).
#include <memory>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/Collider.h"

namespace ir::bullet {

// What a built shape was made from; a difference means the shape must be rebuilt.
struct ShapeKey {
    ColliderShape kind = ColliderShape::Box;
    Vec3 center{0.0f};
    Vec4 dims{0.0f};  // box size; sphere radius; capsule radius, height, axis
    std::uint32_t meshVersion = 0;
    bool convex = false;
    bool operator==(const ShapeKey&) const = default;
};

ShapeKey shapeKeyOf(const Collider& c);

struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> triangles;  // storage of a triangle mesh shape
};

// A shape for `c` at absolute scale `scale`, centred on its own origin (the collider's centre is
// placed by the caller). `mustBeConvex` builds a mesh as its hull. Null with `problem` set when
// the collider cannot be simulated.
BuiltShape buildShape(Collider& c, Vec3 scale, bool mustBeConvex, std::string& problem);

// Half the smallest extent of the shape's box, for continuous detection thresholds.
float smallestHalfExtent(const btCollisionShape& shape);

}  // namespace ir::bullet
