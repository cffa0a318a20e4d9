#pragma once
// The physics subsystem of a world: the simulated bodies and colliders of its scene objects.
// app/ creates one for its World with makePhysicsSubsystem(world), which joins the world's
// subsystems (leaving them when destroyed, so declare it after the World); tests do the same.
// Objects already in the world are taken in at the first step or query. Game code reaches it
// through the Physics namespace (Physics.h).
//
// Each physics step (World::kPhysicsStep seconds): static colliders and kinematic bodies take
// their objects' placement, the simulation advances one step, dynamic bodies write their pose to
// their objects, then contacts are compared with the previous step's and delivered as
// onCollisionBegin/End and onTriggerBegin/End to the enabled components of the objects
// concerned (a body's object as well as a child collider's own), pairs in the order the
// colliders first entered the simulation so that a run replays. An object deactivated or destroyed
// during delivery gets no more calls.
#include <memory>
#include <vector>

#include "platform/physics/RaycastHit.h"
#include "platform/runtime/World.h"

namespace ir {

class Collider;
class Rigidbody;

class PhysicsWorld : public Subsystem {
  public:
    // The physics subsystem of `world`, or null.
    static PhysicsWorld* of(const World& world);
    // The running world's, or null.
    static PhysicsWorld* current();

    virtual Vec3 gravity() const = 0;  // m/s², (0, -9.81, 0) at first
    virtual void setGravity(Vec3 g) = 0;

    // Along `direction` (any length, not zero) from `origin` up to `maxDistance`, colliders
    // whose object's layer is in `mask`. Bodies and colliders added since the last step are
    // seen; placements changed since the last step are seen after the next one.
    virtual bool raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                         RaycastHit& hit, QueryTriggers triggers) = 0;
    // Every hit, nearest first, one per collider.
    virtual std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                               LayerMask mask, QueryTriggers triggers) = 0;

    // Ignoring lasts until it is undone or either collider is destroyed.
    virtual void ignoreCollision(Collider& a, Collider& b, bool ignore) = 0;
    virtual bool isCollisionIgnored(const Collider& a, const Collider& b) const = 0;
    virtual void ignoreLayerCollision(int layer1, int layer2, bool ignore) = 0;
    virtual bool isLayerCollisionIgnored(int layer1, int layer2) const = 0;

    // Bodies and static or trigger colliders in the simulation now (after pending changes).
    virtual int simulatedCount() = 0;

    // From the components, as they become live or stop being live.
    virtual void colliderLive(Collider& c) = 0;
    virtual void colliderGone(Collider& c, bool destroyed) = 0;
    virtual void rigidbodyLive(Rigidbody& rb) = 0;
    virtual void rigidbodyGone(Rigidbody& rb) = 0;
};

// The Bullet-backed subsystem (the one physics backend, in window and headless runs alike),
// added to `world`'s subsystems.
std::unique_ptr<PhysicsWorld> makePhysicsSubsystem(World& world);

}  // namespace ir
