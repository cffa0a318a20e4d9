#pragma once
// Physics queries and settings for game code, on the running world's physics subsystem. Without
// one, each call logs an error and returns nothing.
#include <vector>

#include "platform/physics/RaycastHit.h"
#include "platform/runtime/Math.h"

namespace ir {

class Collider;

namespace Physics {

Vec3 gravity();
void setGravity(Vec3 g);

// The nearest hit along `direction` (any non-zero length) within `maxDistance`; false for none.
bool raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layerMask, RaycastHit& hit,
             QueryTriggers triggers = QueryTriggers::Collide);
bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfiniteDistance);
// Every hit, nearest first.
std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction,
                                   float maxDistance = kInfiniteDistance,
                                   LayerMask layerMask = kAllLayers,
                                   QueryTriggers triggers = QueryTriggers::Collide);

// Neither collides with nor triggers the other while ignored.
void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
bool getIgnoreCollision(const Collider& a, const Collider& b);
// Layers 0..31; others are refused with a log line.
void ignoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool getIgnoreLayerCollision(int layer1, int layer2);

}  // namespace Physics
}  // namespace ir
