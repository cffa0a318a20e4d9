#pragma once
// Ray cast results and the layer masks that select what a query sees.
#include <cstdint>
#include <limits>

#include "platform/runtime/Math.h"

namespace ir {

class Collider;
class Rigidbody;
class SceneObject;

// One bit per layer (SceneObject::layer(), 0..31).
using LayerMask = std::uint32_t;
constexpr LayerMask kAllLayers = 0xffffffffu;
constexpr LayerMask layerBit(int layer) {
    return layer >= 0 && layer < 32 ? LayerMask{1} << layer : LayerMask{0};
}

// Whether queries report trigger colliders.
enum class QueryTriggers { Collide, Ignore };

constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

// Pointers are valid until the next physics step or until the collider goes; keep Ref<> across
// frames.
struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};   // unit, the surface's outward normal at the point
    float distance = 0;  // from the ray's origin, world units
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's rigidbody, null for a static collider
    SceneObject* object = nullptr;   // the collider's object
};

}  // namespace ir
