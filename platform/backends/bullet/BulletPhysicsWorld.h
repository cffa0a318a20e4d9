#pragma once
// The Bullet physics subsystem. Every Rigidbody is one btRigidBody whose shape is its single
// solid collider (so Bullet's continuous detection, which needs a convex body, works) or a
// compound of several. Static colliders and triggers are collision objects of their own;
// triggers have no contact response. Contacts are read from the dispatcher's manifolds after
// each step; these include the predictive ones Bullet makes for fast continuous bodies.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/backends/bullet/BulletShapes.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Handle.h"

namespace ir::bullet {

class BulletPhysicsWorld;
struct BodyEntry;

// Bullet's world, able to drop the predictive contacts of continuous bodies between steps. Those
// outlive the step that made them, and one may name an object that has left the world since.
//
// Bullet sweeps every fast continuous body twice a step (for its predictive contact, then to
// stop it where it hits), each sweep a walk of the broadphase and a convex cast against what
// it hands over. Most rounds fly through open air, so before each pass a cheaper question is
// asked: does any collider the sweep could stop at lie within the box around its path? Where
// none does, the body sits that pass out, which changes nothing: Bullet's sweep would have
// found no hit (its candidates are a subset of those boxes) and moved the body as it does
// without one.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void dropPredictiveContacts() { releasePredictiveContacts(); }

  protected:
    void createPredictiveContacts(btScalar timeStep) override;
    void integrateTransforms(btScalar timeStep) override;

  private:
    // Sets aside the motion threshold of the continuous bodies whose sweep this step would meet
    // nothing; restoreSweeps() gives it back.
    void skipClearSweeps(btScalar timeStep);
    void restoreSweeps();
    bool pathMeetsSomething(btRigidBody& body, const btVector3& to) const;

    std::vector<std::pair<btRigidBody*, btScalar>> skipped_;
};

// Read from btCollisionObject::getUserIndex() to tell what the user pointer holds.
enum NodeKind : int { kBodyNode = 1, kSoloNode = 2 };

// A collider in the simulation: a part of a body, or a collision object of its own (static
// colliders and every trigger, a rigidbody's triggers following their object).
struct ColliderEntry final : detail::ColliderLink {
    BulletPhysicsWorld* owner = nullptr;
    Collider* collider = nullptr;
    Ref<Collider> ref;
    SceneObject* object = nullptr;
    std::uint64_t order = 0;    // when this world first saw the collider: the delivery order
    BodyEntry* body = nullptr;  // its rigidbody's body; null for a static collider
    bool trigger = false;
    std::unique_ptr<btCollisionObject> solo;
    BuiltShape built;  // null shape: cannot be simulated (logged)
    ShapeKey key;
    Vec3 scale{1.0f};
    btTransform local =
        btTransform::getIdentity();  // pose in the body's object frame (parts of a body)
    std::uint32_t placementSeen = 0;
    int layerSeen = 0;
    bool hasIgnores = false;
    bool movedStatic = false;  // this step, until bodies touching it are woken

    bool isPart() const { return body && !trigger; }
    // Back to a new entry's state, for reuse.
    void recycle() { *this = ColliderEntry(); }
    bool inSimulation() const override { return built.shape != nullptr; }
    int layer() const { return object->layer() & 31; }
};

// A Rigidbody in the simulation.
struct BodyEntry final : detail::RigidbodyLink {
    BulletPhysicsWorld* owner = nullptr;
    Rigidbody* rb = nullptr;
    Ref<Rigidbody> ref;
    SceneObject* object = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColliderEntry*> members;   // its solid colliders
    std::vector<ColliderEntry*> parts;     // the members with a shape, in compound child order
    std::vector<ColliderEntry*> triggers;  // its trigger colliders
    btTransform comLocal =
        btTransform::getIdentity();  // the simulated body's frame in its object's frame
    bool shapeDirty = true;
    bool inWorld = false;
    // Fields the body was last set up from.
    float mass = -1, drag = -1, angularDrag = -1;
    bool useGravity = false, kinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    CollisionDetection detection = CollisionDetection::Discrete;
    std::uint32_t placementSeen = 0;
    btVector3 stepStartPosition{0, 0, 0};
    btVector3 stepStartVelocity{0, 0, 0};
    bool activeAtStart = false;
    float ccdRadius = 0;
    // Pushes since the last step, applied once the body's mass and shape are current.
    // One sum per ForceMode, so forces and torques share one way of adding up.
    struct PushSums {
        std::array<btVector3, 4> byMode{btVector3(0, 0, 0), btVector3(0, 0, 0), btVector3(0, 0, 0),
                                        btVector3(0, 0, 0)};
        void add(ForceMode mode, const btVector3& v) {
            byMode[static_cast<std::size_t>(mode)] += v;
        }
        const btVector3& operator[](ForceMode mode) const {
            return byMode[static_cast<std::size_t>(mode)];
        }
        void clear() { byMode.fill(btVector3(0, 0, 0)); }
    };
    PushSums linear, angular;
    bool pushed = false;

    bool dynamic() const { return !kinematic; }
    // Back to a new entry's state, for reuse; the lists keep their storage.
    void recycle() {
        auto m = std::move(members), p = std::move(parts), t = std::move(triggers);
        *this = BodyEntry();
        m.clear();
        p.clear();
        t.clear();
        members = std::move(m);
        parts = std::move(p);
        triggers = std::move(t);
    }
    float safeMass() const;
    void applyPushes();

    Vec3 velocity() const override;
    void setVelocity(Vec3 v) override;
    Vec3 angularVelocity() const override;
    void setAngularVelocity(Vec3 w) override;
    void addForce(Vec3 force, ForceMode mode) override;
    void addForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) override;
    void addTorque(Vec3 torque, ForceMode mode) override;
    void sleep() override;
    void wakeUp() override;
    bool isSleeping() const override;
    Vec3 worldCenterOfMass() const override;
};

// One collider's touch of another during a step, `a` before `b` in delivery order.
struct RawContact {
    ColliderEntry* a;
    ColliderEntry* b;
    Vec3 point;
    Vec3 normal;  // from b towards a
    float separation;
    float impulse;
    std::size_t seq = 0;  // place in the step's list: ties keep it without a stable sort's buffer
};

// Two colliders touching during a step.
struct ContactPair {
    Ref<Collider> a, b;
    std::uint64_t orderA = 0, orderB = 0;
    bool trigger = false;
    std::uint32_t firstPoint = 0, pointCount = 0;  // in this step's points
    Vec3 relativeVelocity{0.0f};                   // b's minus a's at the start of the step
    Vec3 impulseOnA{0.0f};

    auto key() const { return std::tuple(orderA, orderB, trigger); }
};

struct ContactEvent {
    const ContactPair* pair;
    bool begin;
};

class BulletPhysicsWorld final : public PhysicsWorld {
  public:
    explicit BulletPhysicsWorld(World& world);
    ~BulletPhysicsWorld() override;
    BulletPhysicsWorld(const BulletPhysicsWorld&) = delete;
    BulletPhysicsWorld& operator=(const BulletPhysicsWorld&) = delete;

    // Subsystem
    void physicsStep(World& world, float stepSeconds) override;

    // PhysicsWorld
    Vec3 gravity() const override { return gravity_; }
    void setGravity(Vec3 g) override;
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
                 QueryTriggers triggers) override;
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                       LayerMask mask, QueryTriggers triggers) override;
    void ignoreCollision(Collider& a, Collider& b, bool ignore) override;
    bool isCollisionIgnored(const Collider& a, const Collider& b) const override;
    void ignoreLayerCollision(int layer1, int layer2, bool ignore) override;
    bool isLayerCollisionIgnored(int layer1, int layer2) const override;
    int simulatedCount() override;
    void colliderLive(Collider& c) override;
    void colliderGone(Collider& c, bool destroyed) override;
    void rigidbodyLive(Rigidbody& rb) override;
    void rigidbodyGone(Rigidbody& rb) override;

    // For the filter callbacks and queries.
    bool pairAllowed(const ColliderEntry& a, const ColliderEntry& b) const;
    bool nodesMayTouch(const btCollisionObject& a, const btCollisionObject& b) const;
    ColliderEntry* entryAt(const btCollisionObject& object, int childIndex,
                           const btVector3& localPoint) const;
    // For the near callback: a fast round already touching a box trigger and wholly inside it
    // (its box, margins included, clear of the trigger's faces), so that the pair's contact,
    // which only ever says "touching", need not be worked out again this step.
    bool deepInTrigger(btBroadphasePair& pair, const btCollisionObject& a,
                       const btCollisionObject& b);

  private:
    // Structural changes.
    void flush();
    BodyEntry* bodyFor(Rigidbody& rb);
    void requeueColliders(const SceneObject& o);
    template <class Entry>
    static std::unique_ptr<Entry> freshEntry(std::vector<std::unique_ptr<Entry>>& spare,
                                             std::vector<std::unique_ptr<Entry>>& live);
    void evaluate(Collider& c);
    void createEntry(Collider& c, BodyEntry* body);
    void destroyEntry(ColliderEntry* e);
    void destroyBody(BodyEntry* b);
    void rebuildBody(BodyEntry& b);
    void rebuildShape(ColliderEntry& e);
    bool settingsChanged(const BodyEntry& b) const;
    void applyBodySettings(BodyEntry& b);
    void removeFromWorld(BodyEntry& b);
    void addToWorld(BodyEntry& b);
    void addSolo(ColliderEntry& e);
    void removeSolo(ColliderEntry& e);
    void reinsert(ColliderEntry& e);
    void reinsertAll();
    void requeue(Collider& c) { pendingColliders_.push_back(Ref<Collider>(&c)); }
    BodyEntry* ownerOf(Collider& c, bool& waiting);
    void wakeTouching(const btCollisionObject* object);
    void wakeTouchingMovedStatics();

    // Each step.
    void syncIn();
    void syncOut();
    void collectContacts();
    void sweepTriggers(BodyEntry& b);
    void buildEvents();
    void deliver();
    void deliverCollision(const ContactPair& pair, bool begin);
    void deliverTrigger(const ContactPair& pair, bool begin);

    btTransform placementOf(const ColliderEntry& e) const;
    btTransform localPoseOf(const ColliderEntry& e) const;
    btTransform bodyPoseFromObject(const BodyEntry& b) const;
    bool entryHasIgnores(const Collider& c) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<DynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    World& host_;
    bool movedStatics_ = false;
    std::uint64_t nextOrder_ = 1;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    float stepSeconds_ = World::kPhysicsStep;

    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    std::vector<std::unique_ptr<ColliderEntry>> entries_;
    // Entries of bodies and colliders gone, reused by the next ones: a fight makes one of each
    // for every round.
    std::vector<std::unique_ptr<BodyEntry>> spareBodies_;
    std::vector<std::unique_ptr<ColliderEntry>> spareEntries_;
    std::vector<ColliderEntry*> ownedScratch_;
    std::vector<Ref<Rigidbody>> pendingBodies_;
    std::vector<Ref<Collider>> pendingColliders_;

    std::uint32_t layerIgnores_[32] = {};  // bit j of row i: layers i and j do not meet
    std::unordered_map<std::uint64_t, std::unordered_set<std::uint64_t>> ignores_;

    std::vector<RawContact> raw_;
    std::vector<std::pair<ColliderEntry*, btVector3>> sweepHits_;  // one sweep's, kept for the next
    struct TriggerBounds {
        ColliderEntry* entry;
        btVector3 low, high;  // as the broadphase holds them this step
    };
    std::vector<TriggerBounds> triggerBounds_;
    // This step's touches between a body part and a trigger, each pair in address order, sorted:
    // a sweep need not look for a touch the step has already found.
    std::vector<std::pair<const ColliderEntry*, const ColliderEntry*>> touchingTriggers_;
    std::vector<ContactPair> current_;
    std::vector<ContactPair> previous_;
    std::vector<ContactPoint> points_;
    std::vector<ContactEvent> events_;
    btManifoldArray manifoldScratch_;
    Collision scratch_;
};

}  // namespace ir::bullet
