/*
 * Runs rigid bodies and colliders in Bullet and copies the results back to their objects.
 * Components that come or go are queued; flush turns them into entries, linked from the
 * components, and rebuilds bodies marked shapeDirty. physicsStep then has syncIn carry edits and
 * queued pushes into Bullet, runs one simulation step, lets syncOut write poses back and delivers
 * the contacts. A solid collider on a body is a part of that body's shape; static colliders and
 * triggers get a solo node of their own. A body's shape and settings change only while it is out
 * of the Bullet world.
 */
#include "platform/backends/bullet/BulletPhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <span>
#include <type_traits>

#include "platform/backends/bullet/BulletAllocator.h"
#include "platform/backends/bullet/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

std::unique_ptr<PhysicsWorld> makePhysicsSubsystem(World& world) {
    return std::make_unique<bullet::BulletPhysicsWorld>(world);
}

namespace bullet {

using detail::PhysicsAccess;

namespace {

// Lower than Bullet's defaults (0.8, 1.0) so that slow slides and spins are not put to sleep.
constexpr float kLinearSleep = 0.2f;
constexpr float kAngularSleep = 0.25f;
// Bullet takes a mass of zero as static, so a dynamic body with an unusable mass gets this one
// instead.
constexpr float kMinimumMass = 1e-4f;

// Compares bits, not values: a NaN equals itself, so a NaN setting does not look changed on every
// step.
bool same(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool sameTransform(const btTransform& a, const btTransform& b) {
    // Origins less than 1e-6 apart count as equal, the bound being on the squared length. The
    // inner absolute value is there because q and -q are the same rotation, though their dot
    // product is -1.
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

// Drag as a per-second rate, turned into Bullet's damping (the fraction of velocity lost per
// second) so that one step scales velocity by (1 - drag · step).
float dampingFor(float drag, float step) {
    // With drag 2 and a step of 0.02, keep is 0.96 and the result 1 - 0.96^50, about 0.87; Bullet
    // scales velocity by (1 - 0.87)^0.02, which is 0.96 again. Drag 50 leaves nothing to keep and
    // gives full damping.
    if (!(drag > 0)) return 0;
    float keep = 1.0f - drag * step;
    if (keep <= 0) return 1.0f;
    return 1.0f - std::pow(keep, 1.0f / step);
}

// One factor per axis, 0 where `c` holds that axis's flag: freezing only y gives (1, 0, 1).
btVector3 unfrozen(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                   RigidbodyConstraints z) {
    return btVector3(any(c & x) ? 0.0f : 1.0f, any(c & y) ? 0.0f : 1.0f, any(c & z) ? 0.0f : 1.0f);
}

const char* shapeName(ColliderShape s) {
    switch (s) {
        case ColliderShape::Box:
            return "BoxCollider";
        case ColliderShape::Sphere:
            return "SphereCollider";
        case ColliderShape::Capsule:
            return "CapsuleCollider";
        case ColliderShape::Mesh:
            return "MeshCollider";
    }
    return "Collider";
}

// Index 3 with generation 5 gives 0x0000000300000005. A handle that reuses an index with a new
// generation therefore gets a different key.
std::uint64_t idKey(handles::Id id) {
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

// Layers and ignored pairs between the parts of compound bodies, asked by Bullet per child pair.
bool childShapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) {
    // rebuildShape puts the entry in the shape's user pointer. A shape without one, such as a
    // body's empty shape, is let through.
    auto* ea = static_cast<const ColliderEntry*>(a->getUserPointer());
    auto* eb = static_cast<const ColliderEntry*>(b->getUserPointer());
    if (!ea || !eb) return true;
    return ea->owner->pairAllowed(*ea, *eb);
}

class OverlapFilter final : public btOverlapFilterCallback {
  public:
    explicit OverlapFilter(const BulletPhysicsWorld& owner) : owner_(owner) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return owner_.nodesMayTouch(*static_cast<const btCollisionObject*>(p0->m_clientObject),
                                    *static_cast<const btCollisionObject*>(p1->m_clientObject));
    }

  private:
    const BulletPhysicsWorld& owner_;
};

// Runs for each overlapping pair before its contacts are worked out. Returning early leaves the
// pair's old contact points in place, which collectContacts still reads as touching. Two solo
// nodes go on to Bullet's own callback, since deepInTrigger wants a body on the other side.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->getUserIndex() == kSoloNode) {
        auto* e = static_cast<const ColliderEntry*>(a->getUserPointer());
        if (e->owner->deepInTrigger(pair, *a, *b)) return;
    } else if (b->getUserIndex() == kSoloNode) {
        auto* e = static_cast<const ColliderEntry*>(b->getUserPointer());
        if (e->owner->deepInTrigger(pair, *b, *a)) return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

const BodyEntry* bodyOfNode(const btCollisionObject& o) {
    if (o.getUserIndex() == kBodyNode) return static_cast<const BodyEntry*>(o.getUserPointer());
    return static_cast<const ColliderEntry*>(o.getUserPointer())->body;
}

}  // namespace

// --- continuous bodies' sweeps ---

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    // Bullet does not sweep a body whose motion threshold is 0, so clearing it during this call
    // saves sweeps that would hit nothing. restoreSweeps has to follow, or those bodies would lose
    // continuous detection for good.
    skipClearSweeps(timeStep);
    btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
    restoreSweeps();
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
    // The broadphase does not change while Bullet integrates, so every body's answer can be
    // taken before it starts.
    skipClearSweeps(timeStep);
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    restoreSweeps();
}

void DynamicsWorld::skipClearSweeps(btScalar timeStep) {
    skipped_.clear();
    if (!getDispatchInfo().m_useContinuous) return;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        const btScalar threshold = body.getCcdMotionThreshold();
        // The bodies Bullet would sweep, by its own test.
        if (threshold == 0 || !body.isActive() || body.isStaticOrKinematicObject() ||
            !body.getCollisionShape()->isConvex() || !body.getBroadphaseHandle())
            continue;
        // The origin of Bullet's predicted transform; its turn does not move the sweep.
        const btVector3 to =
            body.getWorldTransform().getOrigin() + body.getLinearVelocity() * timeStep;
        // Both sides are squared: a threshold of 0.5 gives 0.25, so a body moving 0.6 in the step
        // (0.36) goes on and one moving 0.4 (0.16) is left alone.
        if (!(body.getCcdSquareMotionThreshold() <
              (to - body.getWorldTransform().getOrigin()).length2()))
            continue;
        if (pathMeetsSomething(body, to)) continue;
        skipped_.emplace_back(&body, threshold);
        body.setCcdMotionThreshold(0);
    }
}

void DynamicsWorld::restoreSweeps() {
    for (auto& [body, threshold] : skipped_) body->setCcdMotionThreshold(threshold);
    skipped_.clear();
}

bool DynamicsWorld::pathMeetsSomething(btRigidBody& body, const btVector3& to) const {
    // Any collider the sweep's own filter lets through (not itself, the filter groups, both
    // with a contact response) whose box meets the path's: a looser test than the sweep's.
    struct Finder final : btBroadphaseAabbCallback {
        const btCollisionObject* me;
        const btBroadphaseProxy* mine;
        btDispatcher* dispatcher;
        bool found = false;
        bool process(const btBroadphaseProxy* proxy) override {
            // The body's own box lies on its path, so without this test it would find itself every
            // time.
            if (found || proxy->m_clientObject == me) return true;
            if (!(proxy->m_collisionFilterGroup & mine->m_collisionFilterMask) ||
                !(mine->m_collisionFilterGroup & proxy->m_collisionFilterMask))
                return true;
            const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (dispatcher->needsResponse(me, other)) found = true;
            return true;
        }
    } finder;
    finder.me = &body;
    finder.mine = body.getBroadphaseHandle();
    finder.dispatcher = m_dispatcher1;
    // The swept sphere's reach past its path, with room to spare for margins and rounding.
    const btScalar reach = body.getCcdSweptSphereRadius() * 1.1f + 0.05f;
    const btVector3& from = body.getWorldTransform().getOrigin();
    btVector3 low = from, high = from;
    low.setMin(to);
    high.setMax(to);
    low -= btVector3(reach, reach, reach);
    high += btVector3(reach, reach, reach);
    m_broadphasePairCache->aabbTest(low, high, finder);
    return finder.found;
}

// --- construction ---

BulletPhysicsWorld::BulletPhysicsWorld(World& world) : host_(world) {
    useKeptBlocks();
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                             config_.get());
    world_->setGravity(toBt(gravity_));
    // Static colliders update their boxes when they move, not every step.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<OverlapFilter>(*this);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    dispatcher_->setNearCallback(nearCallback);
    // These two are globals of Bullet, shared by all physics worlds, which is why
    // childShapesMayTouch finds its world through the entries.
    gCompoundChildShapePairCallback = childShapesMayTouch;
    gCompoundCompoundChildShapePairCallback = childShapesMayTouch;
    host_.addSubsystem(this);
    // Objects already in the world join as if they had just become active.
    for (Rigidbody* rb : host_.findComponents<Rigidbody>())
        if (rb->isActiveAndEnabled()) rigidbodyLive(*rb);
    for (Collider* c : host_.findComponents<Collider>())
        if (c->isActiveAndEnabled()) colliderLive(*c);
}

// Destroying a body also destroys its parts and triggers, so the second loop is left with static
// colliders. Both loops use the destroy functions because these clear the components' links, which
// would otherwise point at freed entries.
BulletPhysicsWorld::~BulletPhysicsWorld() {
    host_.removeSubsystem(this);
    while (!bodies_.empty()) destroyBody(bodies_.back().get());
    while (!entries_.empty()) destroyEntry(entries_.back().get());
}

// --- notifications from components ---

void BulletPhysicsWorld::colliderLive(Collider& c) {
    requeue(c);
}

// A collider that is merely disabled loses its entry but keeps its ignored pairs; a destroyed one
// loses both. Each pair is kept under both colliders' keys, so the partners' sets are cleaned too,
// and a set left empty is erased because entryHasIgnores asks only whether the key exists.
void BulletPhysicsWorld::colliderGone(Collider& c, bool destroyed) {
    if (auto* e = static_cast<ColliderEntry*>(PhysicsAccess::link(c))) destroyEntry(e);
    if (destroyed) {
        std::uint64_t self = idKey(c.handleId());
        auto it = ignores_.find(self);
        if (it != ignores_.end()) {
            for (std::uint64_t other : it->second) {
                auto o = ignores_.find(other);
                if (o == ignores_.end()) continue;
                o->second.erase(self);
                if (o->second.empty()) ignores_.erase(o);
            }
            ignores_.erase(self);
        }
    }
}

void BulletPhysicsWorld::rigidbodyLive(Rigidbody& rb) {
    // The body exists at once so that pushes given in the same frame are kept; it enters the
    // simulation with its colliders at the next step or query.
    bodyFor(rb);
    // A handle, not a pointer: a component destroyed before the next flush reads as null there and
    // is passed over.
    pendingBodies_.push_back(Ref<Rigidbody>(&rb));
}

// Serves disabling and destruction alike: destroyBody hands the velocities to the component, and
// bodyFor takes them up if it comes back.
void BulletPhysicsWorld::rigidbodyGone(Rigidbody& rb) {
    if (auto* b = static_cast<BodyEntry*>(PhysicsAccess::link(rb))) destroyBody(b);
}

// --- structure ---

void BulletPhysicsWorld::flush() {
    // Bodies come first because they queue more colliders; then each collider settles which body
    // it belongs to, and last the dirty bodies are rebuilt with all their parts. Something queued
    // twice changes nothing: bodyFor returns the entry it finds and evaluate leaves a fitting one
    // alone. The loops go by index, so a list may grow while it is walked.
    for (std::size_t i = 0; i < pendingBodies_.size(); ++i) {
        Rigidbody* rb = pendingBodies_[i].get();
        if (!rb || !rb->isActiveAndEnabled()) continue;
        bodyFor(*rb);
        // Colliders below it may have been static or parts of an ancestor's body.
        requeueColliders(rb->object());
    }
    pendingBodies_.clear();
    for (std::size_t i = 0; i < pendingColliders_.size(); ++i)
        if (Collider* c = pendingColliders_[i].get())
            if (c->isActiveAndEnabled()) evaluate(*c);
    pendingColliders_.clear();
    for (auto& b : bodies_)
        if (b->shapeDirty) rebuildBody(*b);
}

// Walks past children with a Rigidbody of their own as well; evaluate finds their colliders
// unchanged and returns.
void BulletPhysicsWorld::requeueColliders(const SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components())
        if (auto* collider = dynamic_cast<Collider*>(c.get()))
            if (collider->isActiveAndEnabled()) requeue(*collider);
    for (const SceneObject* child : o.children()) requeueColliders(*child);
}

// Hands an entry from the spare list to the caller, who must put it in the live list. With 6 live
// and none spare it makes 6 more and reserves 12 places in both lists, so all 12 fit in either.
template <class Entry>
std::unique_ptr<Entry> BulletPhysicsWorld::freshEntry(std::vector<std::unique_ptr<Entry>>& spare,
                                                      std::vector<std::unique_ptr<Entry>>& live) {
    if (spare.empty()) {
        // As many again as are live, as a vector grows: a fight that keeps setting records of
        // bodies in flight allocates in a few frames, not in each. Both lists get room for all,
        // so entries moving between them never reallocate either.
        const std::size_t made = std::max<std::size_t>(1, live.size());
        live.reserve(2 * made);
        spare.reserve(2 * made);
        for (std::size_t i = 0; i < made; ++i) {
            auto e = std::make_unique<Entry>();
            if constexpr (std::is_same_v<Entry, BodyEntry>) {
                // A body has a collider at least: its first use lists one as every later does.
                e->members.reserve(1);
                e->parts.reserve(1);
            }
            spare.push_back(std::move(e));
        }
        return freshEntry(spare, live);
    }
    std::unique_ptr<Entry> e = std::move(spare.back());
    spare.pop_back();
    // Reset on the way out of the spare list, so destroyEntry and destroyBody can move an entry
    // there as it stands.
    e->recycle();
    return e;
}

// Returns the linked entry or makes one, so repeated calls give the same body. A new one stays out
// of the Bullet world until rebuildBody gives it shape, pose and settings; the mass of 1 and the
// empty shape are placeholders. It has no motion state: syncIn and syncOut carry the poses.
BodyEntry* BulletPhysicsWorld::bodyFor(Rigidbody& rb) {
    if (auto* b = static_cast<BodyEntry*>(PhysicsAccess::link(rb))) return b;
    auto b = freshEntry(spareBodies_, bodies_);
    b->owner = this;
    b->rb = &rb;
    b->ref = Ref<Rigidbody>(&rb);
    b->object = &rb.object();
    b->empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b->empty.get());
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserIndex(kBodyNode);
    b->body->setUserPointer(b.get());
    b->body->setLinearVelocity(toBt(PhysicsAccess::keptVelocity(rb)));
    b->body->setAngularVelocity(toBt(PhysicsAccess::keptAngularVelocity(rb)));
    b->comLocal.setIdentity();
    b->shapeDirty = true;
    BodyEntry* raw = b.get();
    PhysicsAccess::setLink(rb, raw);
    bodies_.push_back(std::move(b));
    return raw;
}

// Three answers: a body; null with `waiting` false for a static collider; null with `waiting` true
// for one whose Rigidbody is disabled and which must have no entry. Null alone does not tell the
// last two apart.
BodyEntry* BulletPhysicsWorld::ownerOf(Collider& c, bool& waiting) {
    waiting = false;
    Rigidbody* rb = c.attachedRigidbody();
    if (!rb) return nullptr;
    if (!rb->isActiveAndEnabled()) {
        waiting = true;  // its body is disabled: the collider sits out with it
        return nullptr;
    }
    return bodyFor(*rb);
}

void BulletPhysicsWorld::evaluate(Collider& c) {
    bool waiting = false;
    BodyEntry* owner = ownerOf(c, waiting);
    auto* e = static_cast<ColliderEntry*>(PhysicsAccess::link(c));
    // An entry that still fits stays, and its contacts with it. A changed body or trigger flag
    // needs a new one, since these decide between a part and a solo node. A waiting collider is
    // taken out and not replaced.
    if (e && !waiting && e->body == owner && e->trigger == c.isTrigger) return;
    if (e) destroyEntry(e);
    if (!waiting) createEntry(c, owner);
}

btTransform BulletPhysicsWorld::placementOf(const ColliderEntry& e) const {
    const SceneObject& o = *e.object;
    Quat rotation = o.rotation();
    // An unrotated object at (1, 0, 0) with scale 2 and centre (0, 0.5, 0) gives (1, 1, 0). The
    // scale keeps its sign here, so a mirrored object mirrors the offset, while the shape is built
    // from the absolute scale.
    Vec3 position = o.position() + rotation * (o.lossyScale() * e.collider->center);
    return pose(position, rotation);
}

btTransform BulletPhysicsWorld::localPoseOf(const ColliderEntry& e) const {
    const SceneObject& bodyObject = *e.body->object;
    // On the body's own object the offset is all there is. Doing without the inverse also avoids
    // its rounding, so the local pose does not drift as the body turns.
    if (e.object == &bodyObject) {
        btTransform t;
        t.setIdentity();
        t.setOrigin(toBt(bodyObject.lossyScale() * e.collider->center));
        return t;
    }
    btTransform bodyFrame = pose(bodyObject.position(), bodyObject.rotation());
    return bodyFrame.inverse() * placementOf(e);
}

// comLocal is where Bullet's body origin lies in the object's frame: for a lone collider centred
// at (0, 1, 0) on an unrotated, unscaled object at height 5, the body is placed at height 6.
// syncOut undoes this with the inverse.
btTransform BulletPhysicsWorld::bodyPoseFromObject(const BodyEntry& b) const {
    return pose(b.object->position(), b.object->rotation()) * b.comLocal;
}

bool BulletPhysicsWorld::entryHasIgnores(const Collider& c) const {
    return ignores_.count(idKey(c.handleId())) != 0;
}

// The collider must have no entry yet; evaluate destroys an old one first. The values copied here
// are what syncIn compares with the component later to see what has changed.
void BulletPhysicsWorld::createEntry(Collider& c, BodyEntry* body) {
    auto e = freshEntry(spareEntries_, entries_);
    e->owner = this;
    e->collider = &c;
    e->ref = Ref<Collider>(&c);
    e->object = &c.object();
    // First sight, not the handle: handles are reused in an order a replay need not repeat.
    if (PhysicsAccess::order(c) == 0) PhysicsAccess::setOrder(c, nextOrder_++);
    // The number stays with the collider when its entry is destroyed and made again, so its place
    // in the sorted contacts does not change.
    e->order = PhysicsAccess::order(c);
    e->body = body;
    e->trigger = c.isTrigger;
    e->scale = glm::abs(e->object->lossyScale());
    e->layerSeen = e->layer();
    e->hasIgnores = entryHasIgnores(c);
    e->placementSeen = e->object->placementVersion();
    ColliderEntry* raw = e.get();
    PhysicsAccess::setLink(c, raw);
    entries_.push_back(std::move(e));
    rebuildShape(*raw);
}

// A part only marks its body dirty and leaves the rebuild to flush or syncIn, so several changed
// parts cost one rebuild; a solo node is made anew at once. createEntry comes here too, with no
// old shape to take out.
void BulletPhysicsWorld::rebuildShape(ColliderEntry& e) {
    Collider& c = *e.collider;
    // The old shape may be referenced by the body or the solo object: take them out first.
    if (e.isPart()) {
        removeFromWorld(*e.body);
        e.body->shapeDirty = true;
        std::erase(e.body->members, &e);
    } else if (e.solo) {
        removeSolo(e);
        e.solo.reset();
    }
    if (e.body && e.trigger) std::erase(e.body->triggers, &e);

    bool hull = e.isPart();
    if (hull && c.shape() == ColliderShape::Mesh && !static_cast<MeshCollider&>(c).convex)
        log::error("MeshCollider on \"" + e.object->name() +
                   "\": a non-convex mesh on a Rigidbody is simulated as its convex hull");
    std::string problem;
    e.built = buildShape(c, e.scale, hull, problem);
    e.key = shapeKeyOf(c);  // after building: the render mesh may have been taken in
    if (!e.built.shape)
        log::error(std::string(shapeName(c.shape())) + " on \"" + e.object->name() + "\" " +
                   problem + "; it takes no part in the physics");
    else
        e.built.shape->setUserPointer(&e);

    if (e.isPart()) {
        e.local = localPoseOf(e);
        e.body->members.push_back(&e);
        return;
    }
    if (e.body) e.body->triggers.push_back(&e);
    // The entry stays linked without a solo node, so the failed build and its error do not come
    // back each step; syncIn tries again when the key or scale changes.
    if (!e.built.shape) return;
    e.solo = std::make_unique<btCollisionObject>();
    e.solo->setCollisionShape(e.built.shape.get());
    // Callbacks read the index first to learn the type behind the user pointer: a ColliderEntry
    // here, a BodyEntry for body nodes.
    e.solo->setUserIndex(kSoloNode);
    e.solo->setUserPointer(&e);
    int flags =
        e.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.solo->setCollisionFlags(flags);
    // A body's trigger follows a moving object; a static one wakes only what moves into it.
    e.solo->forceActivationState(e.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    btTransform t = placementOf(e);
    e.solo->setWorldTransform(t);
    e.solo->setInterpolationWorldTransform(t);
    addSolo(e);
}

// Must run while the collider component still exists, as its link is cleared through a plain
// pointer. Erasing shifts the later entries, so a loop over entries_ must not call this; syncIn
// queues the collider instead.
void BulletPhysicsWorld::destroyEntry(ColliderEntry* e) {
    if (e->solo) removeSolo(*e);
    if (e->body) {
        if (e->isPart()) {
            // The body's shape points at this entry's shape: out of the world until rebuilt.
            removeFromWorld(*e->body);
            e->body->shapeDirty = true;
            std::erase(e->body->members, e);
            std::erase(e->body->parts, e);
        } else {
            std::erase(e->body->triggers, e);
        }
    }
    PhysicsAccess::setLink(*e->collider, nullptr);
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [e](const std::unique_ptr<ColliderEntry>& p) { return p.get() == e; });
    assert(it != entries_.end() && "a collider entry missing from its world");
    spareEntries_.push_back(std::move(*it));
    entries_.erase(it);
}

void BulletPhysicsWorld::destroyBody(BodyEntry* b) {
    removeFromWorld(*b);
    // Its colliders are looked at again: they may become static or join an ancestor's body.
    std::vector<ColliderEntry*>& owned = ownedScratch_;
    // A copy, because destroyEntry erases from both lists as the loop runs.
    owned.assign(b->members.begin(), b->members.end());
    owned.insert(owned.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderEntry* e : owned) {
        if (Collider* c = e->ref.get()) requeue(*c);
        destroyEntry(e);
    }
    PhysicsAccess::keepVelocities(*b->rb, toGlm(b->body->getLinearVelocity()),
                                  toGlm(b->body->getAngularVelocity()));
    PhysicsAccess::setLink(*b->rb, nullptr);
    auto it = std::find_if(bodies_.begin(), bodies_.end(),
                           [b](const std::unique_ptr<BodyEntry>& p) { return p.get() == b; });
    assert(it != bodies_.end() && "a body entry missing from its world");
    spareBodies_.push_back(std::move(*it));
    bodies_.erase(it);
}

// The order counts: the body leaves the world before its shape changes, the shape is set before
// applyBodySettings works out inertia and sweep radius from it, and the pose before the inertia
// tensor is turned to world axes.
void BulletPhysicsWorld::rebuildBody(BodyEntry& b) {
    removeFromWorld(b);
    b.parts.clear();
    for (ColliderEntry* e : b.members)
        if (e->built.shape) b.parts.push_back(e);
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = b.empty.get();
    b.comLocal.setIdentity();
    if (b.parts.size() == 1) {
        // Its own shape, not a compound of one: Bullet's continuous detection needs a convex body.
        b.comLocal = b.parts[0]->local;
        shape = b.parts[0]->built.shape.get();
    } else if (b.parts.size() > 1) {
        // With several parts comLocal stays identity, so the centre of mass is the object's
        // origin. Children go in the order of `parts`, on which entryAt relies to turn a child
        // index into an entry.
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
        for (ColliderEntry* e : b.parts) compound->addChildShape(e->local, e->built.shape.get());
        shape = compound.get();
    }
    // The body gets its new shape before the next line frees the old compound.
    b.body->setCollisionShape(shape);
    b.compound = std::move(compound);
    btTransform t = bodyPoseFromObject(b);
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    b.placementSeen = b.object->placementVersion();
    applyBodySettings(b);
    b.shapeDirty = false;
    addToWorld(b);
}

// Zero, negative, NaN and infinite masses come out as the minimum, and so do positive ones below
// it; a NaN fails the comparison.
float BodyEntry::safeMass() const {
    return rb->mass >= kMinimumMass && std::isfinite(rb->mass) ? rb->mass : kMinimumMass;
}

void BulletPhysicsWorld::applyBodySettings(BodyEntry& b) {
    assert(!b.inWorld && "body settings change while the body is in the world");
    Rigidbody& rb = *b.rb;
    if (!(rb.mass > 0) || !std::isfinite(rb.mass))
        log::error("Rigidbody on \"" + b.object->name() + "\": mass must be positive, using " +
                   std::to_string(kMinimumMass));
    // The raw values are remembered, not the corrected mass, so a wrong mass is reported here and
    // then compares as unchanged in settingsChanged instead of bringing the error back every step.
    b.mass = rb.mass;
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.useGravity = rb.useGravity;
    b.kinematic = rb.isKinematic;
    b.constraints = rb.effectiveConstraints();
    b.detection = rb.collisionDetection;

    btRigidBody& body = *b.body;
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        float m = b.safeMass();
        btVector3 inertia(0, 0, 0);
        if (b.parts.empty())
            inertia = btVector3(1, 1, 1) * (0.1f * m);  // a body without colliders still turns
        else
            body.getCollisionShape()->calculateLocalInertia(m, inertia);
        body.setMassProps(m, inertia);
        // Left from when the body was kinematic. activate does not replace this state, so without
        // the forced change the body would never sleep again.
        if (body.getActivationState() == DISABLE_DEACTIVATION)
            body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    // After setMassProps, which marks a massless body static.
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    // After the mass too: Bullet keeps gravity as a force.
    if (b.useGravity && !b.kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(toBt(gravity_));
    } else {
        // The flag keeps addRigidBody from giving the body the world's gravity as it enters, which
        // would undo the zero set next.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // This damping holds for one step length; physicsStep has the settings applied again when the
    // length changes.
    body.setDamping(dampingFor(b.drag, stepSeconds_), dampingFor(b.angularDrag, stepSeconds_));
    using C = RigidbodyConstraints;
    btVector3 linear =
        unfrozen(b.constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
    btVector3 angular =
        unfrozen(b.constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ);
    body.setLinearFactor(linear);
    body.setAngularFactor(angular);
    // A body that cannot turn never spins, and the solver's gyroscopic term of a body at rest
    // is nothing: every round would otherwise pay for working it out each step.
    if (angular.isZero())
        body.setFlags(body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    else
        body.setFlags(body.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    // A frozen axis stops at once, not just stops accelerating.
    body.setLinearVelocity(body.getLinearVelocity() * linear);
    body.setAngularVelocity(body.getAngularVelocity() * angular);
    b.ccdRadius = 0;
    body.setCcdMotionThreshold(0);
    body.setCcdSweptSphereRadius(0);
    if (b.detection == CollisionDetection::Continuous && !b.kinematic && !b.parts.empty()) {
        // A half extent of 0.5 gives a sphere of radius 0.45, swept when a step moves the body
        // more than 0.5. A ccdRadius above 0 also marks the body as fast for sweepTriggers and
        // deepInTrigger.
        float half = smallestHalfExtent(*body.getCollisionShape());
        if (half > 0) {
            // Sweep a sphere inside the body whenever a step moves it more than its half size.
            b.ccdRadius = 0.9f * half;
            body.setCcdMotionThreshold(half);
            body.setCcdSweptSphereRadius(b.ccdRadius);
        }
    }
    body.setSleepingThresholds(kLinearSleep, kAngularSleep);
}

// Compares the component with the copies applyBodySettings took, so an edit is found at the next
// syncIn without its setter telling anyone.
bool BulletPhysicsWorld::settingsChanged(const BodyEntry& b) const {
    const Rigidbody& rb = *b.rb;
    return !same(b.mass, rb.mass) || !same(b.drag, rb.drag) ||
           !same(b.angularDrag, rb.angularDrag) || b.useGravity != rb.useGravity ||
           b.kinematic != rb.isKinematic || b.constraints != rb.effectiveConstraints() ||
           b.detection != rb.collisionDetection;
}

void BulletPhysicsWorld::addToWorld(BodyEntry& b) {
    if (b.inWorld) return;
    // The same wide filter groups for all: which pairs may meet is decided by layers and ignores
    // in nodesMayTouch.
    world_->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter,
                         btBroadphaseProxy::AllFilter);
    b.inWorld = true;
}

void BulletPhysicsWorld::removeFromWorld(BodyEntry& b) {
    if (!b.inWorld) return;
    // Before the removal, which deletes the manifolds that tell what was touching.
    wakeTouching(b.body.get());
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void BulletPhysicsWorld::addSolo(ColliderEntry& e) {
    world_->addCollisionObject(e.solo.get(), btBroadphaseProxy::DefaultFilter,
                               btBroadphaseProxy::AllFilter);
}

void BulletPhysicsWorld::removeSolo(ColliderEntry& e) {
    // The waking comes first, as in removeFromWorld. No flag tracks solo nodes, so the node has to
    // be in the world here.
    wakeTouching(e.solo.get());
    world_->removeCollisionObject(e.solo.get());
}

void BulletPhysicsWorld::reinsert(ColliderEntry& e) {
    // Taking an object out and back makes the broadphase ask the filter about its pairs again.
    if (e.isPart()) {
        if (e.body->inWorld) {
            removeFromWorld(*e.body);
            addToWorld(*e.body);
        }
    } else if (e.solo) {
        removeSolo(e);
        addSolo(e);
    }
}

void BulletPhysicsWorld::reinsertAll() {
    for (auto& b : bodies_)
        if (b->inWorld) {
            removeFromWorld(*b);
            addToWorld(*b);
        }
    // Solo nodes only: parts went out and back with their bodies above.
    for (auto& e : entries_)
        if (e->solo) reinsert(*e);
}

void BulletPhysicsWorld::wakeTouching(const btCollisionObject* object) {
    // The predictive contacts go with every object that leaves: the next step makes them anew,
    // and one kept could name an object freed since (a shot's target put away by its hit).
    world_->dropPredictiveContacts();
    // Bodies resting on something that goes or moves would otherwise sleep in the air.
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == object   ? m->getBody1()
                                         : m->getBody1() == object ? m->getBody0()
                                                                   : nullptr;
        // A manifold without points means that only the boxes overlap; such a neighbour does not
        // rest on the object and may sleep on.
        if (other && m->getNumContacts() > 0 && !other->isStaticOrKinematicObject())
            const_cast<btCollisionObject*>(other)->activate(true);
    }
}

// One walk over the manifolds serves all statics moved in this syncIn. It runs before the step, so
// the contacts are still those of the last one: what lay on the collider before it moved.
void BulletPhysicsWorld::wakeTouchingMovedStatics() {
    movedStatics_ = false;
    auto moved = [](const btCollisionObject* o) {
        return o->getUserIndex() == kSoloNode &&
               static_cast<const ColliderEntry*>(o->getUserPointer())->movedStatic;
    };
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        auto* a = const_cast<btCollisionObject*>(m->getBody0());
        auto* b = const_cast<btCollisionObject*>(m->getBody1());
        if (moved(a) && !b->isStaticOrKinematicObject()) b->activate(true);
        if (moved(b) && !a->isStaticOrKinematicObject()) a->activate(true);
    }
    for (auto& e : entries_) e->movedStatic = false;
}

// --- filtering ---

bool BulletPhysicsWorld::pairAllowed(const ColliderEntry& a, const ColliderEntry& b) const {
    // If layer 3 ignores layer 5, bit 5 of layerIgnores_[3] is set. Only a's row is read, so the
    // table must hold a pair both ways for the answer not to depend on the order of arguments, and
    // layers must be below 32.
    if (layerIgnores_[a.layer()] & (1u << b.layer())) return false;
    if (a.hasIgnores && b.hasIgnores) {
        auto it = ignores_.find(idKey(a.ref.id()));
        if (it != ignores_.end() && it->second.count(idKey(b.ref.id()))) return false;
    }
    return true;
}

// A coarse answer for whole nodes: one allowed pair of parts is enough. childShapesMayTouch and
// collectContacts sort out the single parts later.
bool BulletPhysicsWorld::nodesMayTouch(const btCollisionObject& a,
                                       const btCollisionObject& b) const {
    const BodyEntry* ba = bodyOfNode(a);
    const BodyEntry* bb = bodyOfNode(b);
    // A body's triggers do not meet its own parts or each other. The null test keeps two static
    // colliders, both without a body, from counting as one.
    if (ba && ba == bb) return false;
    auto asSolo = [](const btCollisionObject& o) -> const ColliderEntry* {
        return o.getUserIndex() == kSoloNode ? static_cast<const ColliderEntry*>(o.getUserPointer())
                                             : nullptr;
    };
    const ColliderEntry* sa = asSolo(a);
    const ColliderEntry* sb = asSolo(b);
    bool triggerA = sa && sa->trigger;
    bool triggerB = sb && sb->trigger;
    if (!triggerA && !triggerB) {
        // Solid contacts need a dynamic body on one side.
        bool dynamicA = !sa && ba->dynamic();
        bool dynamicB = !sb && bb->dynamic();
        if (!dynamicA && !dynamicB) return false;
    } else if (!ba && !bb) {
        return false;  // triggers meet only what has a rigidbody, on either side
    }
    // `solo` is taken by reference because the span of one points at it: a by-value parameter
    // would be gone when the loops read the span.
    auto partsOf = [](const ColliderEntry* const& solo, const BodyEntry* body) {
        return solo ? std::span<const ColliderEntry* const>(&solo, 1)
                    : std::span<const ColliderEntry* const>(body->parts.data(), body->parts.size());
    };
    for (const ColliderEntry* pa : partsOf(sa, ba))
        for (const ColliderEntry* pb : partsOf(sb, bb))
            if (pairAllowed(*pa, *pb)) return true;
    // Also the answer for a body without parts, whose empty span gives the loops nothing.
    return false;
}

// Finds the collider behind a contact's node and child index. It gives null for a body without
// parts, and collectContacts drops such a point.
ColliderEntry* BulletPhysicsWorld::entryAt(const btCollisionObject& object, int childIndex,
                                           const btVector3& localPoint) const {
    if (object.getUserIndex() == kSoloNode)
        return static_cast<ColliderEntry*>(object.getUserPointer());
    if (object.getUserIndex() != kBodyNode) return nullptr;
    auto* b = static_cast<BodyEntry*>(object.getUserPointer());
    if (b->parts.empty()) return nullptr;
    if (b->parts.size() == 1) return b->parts[0];
    if (childIndex >= 0 && childIndex < static_cast<int>(b->parts.size()))
        return b->parts[childIndex];
    // Predictive contacts name no child: take the one whose box is nearest the point.
    ColliderEntry* best = nullptr;
    float bestDistance = 0;
    for (int i = 0; i < b->compound->getNumChildShapes(); ++i) {
        btVector3 lo, hi;
        b->compound->getChildShape(i)->getAabb(b->compound->getChildTransform(i), lo, hi);
        // Clamps the point into the child's box: on an axis where the box spans 0 to 1, a point at
        // 3 becomes 1 and adds 4 to the squared distance. A point inside gives 0; on a tie the
        // earlier part wins.
        btVector3 nearest = localPoint;
        nearest.setMax(lo);
        nearest.setMin(hi);
        float d = (nearest - localPoint).length2();
        if (!best || d < bestDistance) {
            best = b->parts[i];
            bestDistance = d;
        }
    }
    return best;
}

// Tells nearCallback that a fast body lies wholly inside a box trigger it already touches, so
// working out the pair's contacts again can be left out. In every other case it returns false and
// Bullet does the usual work.
bool BulletPhysicsWorld::deepInTrigger(btBroadphasePair& pair, const btCollisionObject& zone,
                                       const btCollisionObject& other) {
    const auto& t = *static_cast<const ColliderEntry*>(zone.getUserPointer());
    if (!t.trigger || zone.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE ||
        other.getUserIndex() != kBodyNode || !pair.m_algorithm)
        return false;
    const auto& b = *static_cast<const BodyEntry*>(other.getUserPointer());
    // Rounds only: their next step moves them far past the contact's points, so the points a
    // refresh would drop are those it drops anyway.
    if (!b.dynamic() || b.ccdRadius <= 0 || b.parts.size() != 1) return false;
    // The squared distance of the next step: speed 50 with a step of 0.02 gives 2500 * 0.0004 = 1,
    // above a threshold of 0.5 squared.
    const btScalar stride = b.body->getLinearVelocity().length2() * stepSeconds_ * stepSeconds_;
    if (!(stride > b.body->getCcdSquareMotionThreshold())) return false;
    manifoldScratch_.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifoldScratch_);
    // The same test collectContacts uses for sensors. Without a touching point already there,
    // leaving out the work would miss the start of the contact.
    bool touching = false;
    for (int i = 0; i < manifoldScratch_.size() && !touching; ++i)
        for (int k = 0; k < manifoldScratch_[i]->getNumContacts() && !touching; ++k)
            touching = manifoldScratch_[i]->getContactPoint(k).getDistance() <= 0;
    if (!touching) return false;
    // Shrunk by 0.05 on each side, so a round near a face still gets its contacts worked out: with
    // a half extent of 1, its box must lie within 0.95 of the centre.
    const btVector3 half =
        static_cast<const btBoxShape*>(zone.getCollisionShape())->getHalfExtentsWithMargin() -
        btVector3(0.05f, 0.05f, 0.05f);
    btVector3 low, high;
    other.getCollisionShape()->getAabb(
        zone.getWorldTransform().inverse() * other.getWorldTransform(), low, high);
    for (int axis = 0; axis < 3; ++axis)
        if (!(low[axis] > -half[axis] && high[axis] < half[axis])) return false;
    return true;
}

// --- the step ---

void BulletPhysicsWorld::physicsStep(World&, float stepSeconds) {
    // Without a positive step nothing happens, and queued pushes wait for the next one.
    if (stepSeconds <= 0) return;
    if (!same(stepSeconds, stepSeconds_)) {
        stepSeconds_ = stepSeconds;
        // -1 differs from every usable mass, so settingsChanged reports the body and syncIn
        // applies all its settings again.
        for (auto& b : bodies_) b->mass = -1;  // damping depends on the step
    }
    flush();
    syncIn();
    // With 0 as the substep limit Bullet runs one step of exactly this length and keeps no time
    // over for later.
    world_->stepSimulation(stepSeconds_, 0);
    // Poses are written back before deliver runs, so contact hooks find the objects where the step
    // left them.
    syncOut();
    collectContacts();
    buildEvents();
    deliver();
}

// Colliders go first because their changes mark bodies dirty; each body is then rebuilt once with
// all of them.
void BulletPhysicsWorld::syncIn() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        ColliderEntry& e = *entries_[i];
        Collider& c = *e.collider;
        if (c.isTrigger != e.trigger) {
            // Only queued: destroying the entry here would shift entries_ under the loop. The
            // flush after it does the work before the bodies' turn.
            requeue(c);
            continue;
        }
        std::uint32_t version = e.object->placementVersion();
        bool moved = version != e.placementSeen;
        // Asked even when nothing moved, since a collider's dimensions can change in place.
        bool reshape = !(shapeKeyOf(c) == e.key);
        if (moved) {
            bool waiting = false;
            if (ownerOf(c, waiting) != e.body || waiting) {  // reparented
                requeue(c);
                continue;
            }
            Vec3 scale = glm::abs(e.object->lossyScale());
            if (scale != e.scale) {
                e.scale = scale;
                reshape = true;
            }
        }
        if (reshape) rebuildShape(e);
        if (moved) {
            if (e.isPart()) {
                btTransform local = localPoseOf(e);
                // A part carried along by its body keeps its local pose, so moving the whole
                // object rebuilds nothing; moving the part against the body does.
                if (!sameTransform(local, e.local)) {
                    e.local = local;
                    e.body->shapeDirty = true;
                }
            } else if (e.solo) {
                if (!e.body) {
                    e.movedStatic = true;
                    movedStatics_ = true;
                }
                e.solo->setWorldTransform(placementOf(e));
                // Bullet refreshes only active objects' boxes here, so a static node's box has to
                // be brought along by hand.
                world_->updateSingleAabb(e.solo.get());
            }
            e.placementSeen = version;
        }
        if (e.layer() != e.layerSeen) {
            e.layerSeen = e.layer();
            reinsert(e);
        }
    }
    if (movedStatics_) wakeTouchingMovedStatics();
    if (!pendingColliders_.empty()) flush();

    for (auto& up : bodies_) {
        BodyEntry& b = *up;
        if (b.shapeDirty) {
            rebuildBody(b);  // settings included
        } else if (settingsChanged(b)) {
            // applyBodySettings demands a body outside the world.
            removeFromWorld(b);
            applyBodySettings(b);
            addToWorld(b);
        }
        if (b.object->placementVersion() != b.placementSeen) {
            // Moved by its placement: kinematic bodies get their velocity from the move, a
            // dynamic one is put there keeping its velocity.
            btTransform t = bodyPoseFromObject(b);
            b.body->setWorldTransform(t);
            // A kinematic body's interpolation transform stays at the old pose, because Bullet
            // works out its velocity from the difference between the two. Setting both on a
            // dynamic body keeps the jump from counting as motion.
            if (b.dynamic()) {
                b.body->setInterpolationWorldTransform(t);
                b.body->activate(true);
            }
            if (b.inWorld) world_->updateSingleAabb(b.body.get());
            b.placementSeen = b.object->placementVersion();
        }
        // After any rebuild, so mass and factors are current, and before the start values are
        // taken, so stepStartVelocity includes the impulses just given.
        b.applyPushes();
        b.stepStartPosition = b.body->getWorldTransform().getOrigin();
        b.stepStartVelocity = b.body->getLinearVelocity();
        // A body can fall asleep during the step; this lets syncOut still write its last pose.
        b.activeAtStart = b.body->isActive();
    }
}

void BulletPhysicsWorld::syncOut() {
    for (auto& up : bodies_) {
        BodyEntry& b = *up;
        // A kinematic body follows its object, not the other way round. One asleep before and
        // after the step has not moved, and its object is left untouched.
        if (!b.inWorld || b.kinematic || !(b.activeAtStart || b.body->isActive())) continue;
        // A body at height 6 whose comLocal lies 1 up, unrotated, puts the object at height 5.
        btTransform t = b.body->getWorldTransform() * b.comLocal.inverse();
        b.object->setPositionAndRotation(toGlm(t.getOrigin()), toGlm(t.getRotation()));
        // Marks the write as seen, or the next syncIn would take it for a move by the game. The
        // body's triggers are not marked, so that syncIn moves their nodes after it.
        b.placementSeen = b.object->placementVersion();
        // Its parts moved with it; that is not a change of their own placement.
        for (ColliderEntry* e : b.members) e->placementSeen = e->object->placementVersion();
    }
}

// --- body links ---

Vec3 BodyEntry::velocity() const {
    return toGlm(body->getLinearVelocity());
}

// Frozen axes drop out: with y frozen, (1, 2, 3) becomes (1, 0, 3). A kinematic body ignores the
// call.
void BodyEntry::setVelocity(Vec3 v) {
    if (kinematic) return;
    body->setLinearVelocity(toBt(v) * body->getLinearFactor());
    body->activate(true);
}

Vec3 BodyEntry::angularVelocity() const {
    return toGlm(body->getAngularVelocity());
}

void BodyEntry::setAngularVelocity(Vec3 w) {
    if (kinematic) return;
    body->setAngularVelocity(toBt(w) * body->getAngularFactor());
    body->activate(true);
}

// Nothing reaches Bullet yet: pushes are summed by mode, and syncIn applies the sums just before
// the step.
void BodyEntry::addForce(Vec3 force, ForceMode mode) {
    if (kinematic) return;
    linear.add(mode, toBt(force));
    pushed = true;
}

void BodyEntry::addForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
    if (kinematic) return;
    // Off the centre a push also turns the body, by its force's moment, not an acceleration's.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // With mass 2, an acceleration of 3 becomes a force of 6, and the mode changes to match.
        force *= safeMass();
        mode = mode == ForceMode::Acceleration ? ForceMode::Force : ForceMode::Impulse;
    }
    addForce(force, mode);
    // A force of (0, 0, 10) applied 1 along x from the centre of mass gives the torque (0, -10,
    // 0).
    btVector3 turn = (toBt(position) - body->getCenterOfMassPosition()).cross(toBt(force));
    addTorque(toGlm(turn), mode);
}

void BodyEntry::addTorque(Vec3 torque, ForceMode mode) {
    if (kinematic) return;
    angular.add(mode, toBt(torque));
    pushed = true;
}

void BodyEntry::applyPushes() {
    if (!pushed) return;
    pushed = false;
    if (!kinematic) {
        // Bullet's force and torque last until the end of the coming step, then are cleared.
        const btMatrix3x3& r = body->getWorldTransform().getBasis();
        // The torque that yields the wanted angular acceleration: turned into the body's axes,
        // multiplied by the inertia there and turned back. Unrotated, with inertia (1, 2, 3), an
        // acceleration of (0, 4, 0) needs (0, 8, 0).
        btVector3 inertiaTimes =
            r * (body->getLocalInertia() * (r.transpose() * angular[ForceMode::Acceleration]));
        body->applyCentralForce(linear[ForceMode::Force] +
                                linear[ForceMode::Acceleration] * safeMass());
        body->applyTorque(angular[ForceMode::Force] + inertiaTimes);
        body->applyCentralImpulse(linear[ForceMode::Impulse]);
        body->applyTorqueImpulse(angular[ForceMode::Impulse]);
        // Added to the velocity without regard to mass. The factor is applied here because
        // setLinearVelocity, unlike the force and impulse calls above, does not apply it.
        body->setLinearVelocity(body->getLinearVelocity() +
                                linear[ForceMode::VelocityChange] * body->getLinearFactor());
        body->setAngularVelocity(body->getAngularVelocity() +
                                 angular[ForceMode::VelocityChange] * body->getAngularFactor());
        body->activate(true);
    }
    // Cleared for a kinematic body too, so pushes given before it became one do not come back when
    // it turns dynamic.
    linear.clear();
    angular.clear();
}

// Pushes already queued are not dropped: the next syncIn applies them and wakes the body.
void BodyEntry::sleep() {
    if (kinematic) return;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->forceActivationState(ISLAND_SLEEPING);
}

void BodyEntry::wakeUp() {
    if (!kinematic) body->activate(true);
}

bool BodyEntry::isSleeping() const {
    return body->getActivationState() == ISLAND_SLEEPING;
}

// Bullet's body origin: the centre of a lone collider, or the object's origin when there are
// several or none.
Vec3 BodyEntry::worldCenterOfMass() const {
    return toGlm(body->getCenterOfMassPosition());
}

}  // namespace bullet
}  // namespace ir
