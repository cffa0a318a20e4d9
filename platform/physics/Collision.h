#pragma once
// What a contact hook is given. Both are built for the one call and must not be kept: the
// pointers are valid during the hook only (keep Ref<> / ObjectRef across frames).
#include <vector>

#include "platform/runtime/Math.h"

namespace ir {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    Vec3 point{0.0f};      // world units
    Vec3 normal{0.0f};     // unit, pointing from the other collider towards this one
    float separation = 0;  // negative while the shapes overlap
};

struct Collision {
    Collider* collider = nullptr;      // the other collider
    SceneObject* object = nullptr;     // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's rigidbody, null for a static one
    Collider* thisCollider = nullptr;  // the receiving side's collider of the pair
    // The other's velocity minus this one's when the step began, units per second.
    Vec3 relativeVelocity{0.0f};
    // Total impulse the contact applied to this side during the step (N·s); zero at the end.
    Vec3 impulse{0.0f};
    std::vector<ContactPoint> contacts;  // empty for the end of a contact
};

}  // namespace ir
