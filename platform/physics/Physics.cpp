/*
 * Forwards free-function physics calls to the current PhysicsWorld. Each call looks the world up
 * anew through world(); when there is none, an error is logged, getters and queries return a zero
 * vector, false or an empty list, and setters change nothing.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Log.h"

namespace ir::Physics {

namespace {
// `call` is only used to name the function in the log line. The result may be null, so callers
// test it before use.
PhysicsWorld* world(const char* call) {
    PhysicsWorld* pw = PhysicsWorld::current();
    if (!pw) log::error(std::string("Physics::") + call + ": the running world has no physics");
    return pw;
}
}  // namespace

Vec3 gravity() {
    PhysicsWorld* pw = world("gravity");
    return pw ? pw->gravity() : Vec3(0.0f);
}

void setGravity(Vec3 g) {
    if (PhysicsWorld* pw = world("setGravity")) pw->setGravity(g);
}

bool raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layerMask, RaycastHit& hit,
             QueryTriggers triggers) {
    PhysicsWorld* pw = world("raycast");
    // Without a world the call stops at the null test and `hit` keeps its old contents.
    return pw && pw->raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

// The short form searches all layers and leaves triggers at the default, Collide.
bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance) {
    return raycast(origin, direction, maxDistance, kAllLayers, hit);
}

std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                   LayerMask layerMask, QueryTriggers triggers) {
    PhysicsWorld* pw = world("raycastAll");
    if (!pw) return {};
    return pw->raycastAll(origin, direction, maxDistance, layerMask, triggers);
}

void ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (PhysicsWorld* pw = world("ignoreCollision")) pw->ignoreCollision(a, b, ignore);
}

bool getIgnoreCollision(const Collider& a, const Collider& b) {
    PhysicsWorld* pw = world("getIgnoreCollision");
    // False can mean that the pair is not ignored or that there is no physics world; only the log
    // tells which.
    return pw && pw->isCollisionIgnored(a, b);
}

void ignoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (PhysicsWorld* pw = world("ignoreLayerCollision"))
        pw->ignoreLayerCollision(layer1, layer2, ignore);
}

bool getIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsWorld* pw = world("getIgnoreLayerCollision");
    return pw && pw->isLayerCollisionIgnored(layer1, layer2);
}

}  // namespace ir::Physics
