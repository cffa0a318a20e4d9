// Ray casts, collision filtering settings and gravity.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/backends/bullet/BulletConvert.h"
#include "platform/backends/bullet/BulletPhysicsWorld.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace ir::bullet {

namespace {

// Rays longer than this lose float precision near their end; the game's world is far smaller.
constexpr float kLongestRay = 1e5f;

// The index fills the high 32 bits and the generation the low ones, so index 3 with generation 2
// becomes 0x0000000300000002. With the generation in the key, an ignored pair does not carry over
// to an id that has the same index but another generation.
std::uint64_t idKey(handles::Id id) {
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The entry is borrowed from the world, not owned. The fraction runs from 0 at the start of the
// ray to 1 at the end of the shortened one.
struct RayHit {
    ColliderEntry* entry;
    float fraction;
    btVector3 normal;
};

// Filters in two stages: needsCollision drops whole objects before any shape is tested, and
// addSingleResult finds the collider entry behind each remaining hit and tests that one. With
// nearestOnly each accepted hit shortens the ray; otherwise m_closestHitFraction keeps its
// starting value of 1, so hits at every distance are reported.
class RayCollector final : public btCollisionWorld::RayResultCallback {
  public:
    RayCollector(const BulletPhysicsWorld& world, btVector3 from, btVector3 to, LayerMask mask,
                 QueryTriggers triggers, bool nearestOnly)
        : world_(world),
          from_(from),
          to_(to),
          mask_(mask),
          hitTriggers_(triggers == QueryTriggers::Collide),
          nearestOnly_(nearestOnly) {}

    // A solo object carries its own ColliderEntry as user pointer, so layer and trigger can be
    // judged here. For a body the entry is known only once a hit tells which part was struck, so
    // it is let through and judged in addSingleResult. Objects with another user index are
    // skipped.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayResultCallback::needsCollision(proxy)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kSoloNode)
            return accepts(*static_cast<const ColliderEntry*>(o->getUserPointer()));
        return o->getUserIndex() == kBodyNode;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        const btCollisionObject& o = *r.m_collisionObject;
        // For a compound shape Bullet passes the child's index in m_triangleIndex; for a triangle
        // mesh the same field holds the triangle. The info pointer can be null, and -1 then says
        // that there is no index.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // The lerp gives the hit point in the world: fraction 0.25 on a ray from x = 0 to x = 8 is
        // x = 2. The inverse transform then moves it into the object's own space.
        btVector3 local = o.getWorldTransform().inverse() * from_.lerp(to_, r.m_hitFraction);
        ColliderEntry* e = world_.entryAt(o, child, local);
        // Returning the fraction unchanged leaves the ray as long as it was, so a rejected trigger
        // or layer does not hide what lies behind it.
        if (!e || !accepts(*e)) return m_closestHitFraction;
        // Only the rotation is applied to a local normal, because a direction must not be moved by
        // the object's position.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : o.getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({e, r.m_hitFraction, n});
        m_collisionObject = &o;
        // Bullet skips whatever lies beyond this fraction. Doing the same when all hits are wanted
        // would lose the colliders behind the first one found.
        if (nearestOnly_) m_closestHitFraction = std::min(m_closestHitFraction, r.m_hitFraction);
        return m_closestHitFraction;
    }

    std::vector<RayHit> hits;

  private:
    bool accepts(const ColliderEntry& e) const {
        return (mask_ & layerBit(e.layer())) != 0 && (hitTriggers_ || !e.trigger);
    }

    const BulletPhysicsWorld& world_;
    btVector3 from_, to_;
    LayerMask mask_;
    bool hitTriggers_;
    bool nearestOnly_;
};

// Both ray calls pass through here before touching the world. Bad numbers and a zero direction are
// logged, while a distance of zero or less simply finds nothing. An infinite distance is accepted,
// since only NaN is refused and the callers cut the length to kLongestRay.
bool rayArgumentsOk(Vec3 origin, Vec3 direction, float maxDistance, const char* call) {
    if (!finite(origin) || !finite(direction) || std::isnan(maxDistance)) {
        log::error(std::string("Physics::") + call + ": the ray is not finite");
        return false;
    }
    if (glm::length(direction) < 1e-12f) {
        log::error(std::string("Physics::") + call + ": the ray has no direction");
        return false;
    }
    return maxDistance > 0;
}

}  // namespace

std::vector<RaycastHit> BulletPhysicsWorld::raycastAll(Vec3 origin, Vec3 direction,
                                                       float maxDistance, LayerMask mask,
                                                       QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    if (!rayArgumentsOk(origin, direction, maxDistance, "raycastAll")) return out;
    flush();
    Vec3 dir = glm::normalize(direction);
    // Hit fractions refer to this shortened length, not to maxDistance: fraction 0.25 on a length
    // of 40 is a distance of 10.
    float length = std::min(maxDistance, kLongestRay);
    btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    RayCollector rays(*this, from, to, mask, triggers, false);
    world_->rayTest(from, to, rays);
    // Nearest first, one hit per collider (a triangle mesh can be crossed more than once).
    std::stable_sort(rays.hits.begin(), rays.hits.end(), [](const RayHit& x, const RayHit& y) {
        // Equal fractions fall back to the entries' order number, so colliders hit at the same
        // distance do not depend on the order in which Bullet reports them.
        return x.fraction != y.fraction ? x.fraction < y.fraction : x.entry->order < y.entry->order;
    });
    for (std::size_t i = 0; i < rays.hits.size(); ++i) {
        const RayHit& h = rays.hits[i];
        // The list is sorted, so the first hit of an entry is its nearest and later ones are
        // dropped. The scan over earlier hits makes the cost grow with the square of their number.
        bool seen =
            std::any_of(rays.hits.begin(), rays.hits.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](const RayHit& earlier) { return earlier.entry == h.entry; });
        if (seen) continue;
        RaycastHit hit;
        hit.distance = h.fraction * length;
        hit.point = origin + dir * hit.distance;
        // A zero normal cannot be normalized, so the surface is then taken to face the ray.
        hit.normal = h.normal.length2() > 0 ? glm::normalize(toGlm(h.normal)) : -dir;
        hit.collider = h.entry->collider;
        hit.rigidbody = h.entry->collider->attachedRigidbody();
        hit.object = h.entry->object;
        out.push_back(hit);
    }
    return out;
}

// Writes to the caller's hit only when something was found; on false it keeps its old contents.
bool BulletPhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                 RaycastHit& hit, QueryTriggers triggers) {
    if (!rayArgumentsOk(origin, direction, maxDistance, "raycast")) return false;
    flush();
    Vec3 dir = glm::normalize(direction);
    float length = std::min(maxDistance, kLongestRay);
    btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    RayCollector rays(*this, from, to, mask, triggers, true);
    world_->rayTest(from, to, rays);
    if (rays.hits.empty()) return false;
    // Several hits can be in the list even though the ray shrinks, because a farther object may be
    // reported first: fractions 0.8 and then 0.3 are both kept, and the minimum picks 0.3.
    auto best =
        std::min_element(rays.hits.begin(), rays.hits.end(), [](const RayHit& x, const RayHit& y) {
            return x.fraction != y.fraction ? x.fraction < y.fraction
                                            : x.entry->order < y.entry->order;
        });
    hit.distance = best->fraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = best->normal.length2() > 0 ? glm::normalize(toGlm(best->normal)) : -dir;
    hit.collider = best->entry->collider;
    hit.rigidbody = best->entry->collider->attachedRigidbody();
    hit.object = best->entry->object;
    return true;
}

// --- filtering settings ---

void BulletPhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    std::uint64_t ka = idKey(a.handleId()), kb = idKey(b.handleId());
    if (ka == kb) return;
    if (ignore) {
        // Each pair is stored in both directions so that a lookup may start from either collider.
        // The two are written together, so the second insert is needed only when the first was
        // new.
        if (ignores_[ka].insert(kb).second) ignores_[kb].insert(ka);
    } else {
        for (auto [self, other] : {std::pair(ka, kb), std::pair(kb, ka)}) {
            auto it = ignores_.find(self);
            if (it == ignores_.end()) continue;
            it->second.erase(other);
            // An emptied set is removed, so a key present in ignores_ has at least one partner.
            if (it->second.empty()) ignores_.erase(it);
        }
    }
    for (Collider* c : {&a, &b})
        if (auto* e = static_cast<ColliderEntry*>(detail::PhysicsAccess::link(*c))) {
            // The flag is worked out again instead of copied from the argument, as a collider may
            // still ignore others after this pair is cleared. It is set before the entry is
            // reinserted.
            e->hasIgnores = entryHasIgnores(*c);
            reinsert(*e);
        }
}

bool BulletPhysicsWorld::isCollisionIgnored(const Collider& a, const Collider& b) const {
    auto it = ignores_.find(idKey(a.handleId()));
    return it != ignores_.end() && it->second.count(idKey(b.handleId())) != 0;
}

void BulletPhysicsWorld::ignoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        log::error("Physics::ignoreLayerCollision: layers are 0 to 31, not " +
                   std::to_string(layer1) + " and " + std::to_string(layer2));
        return;
    }
    // The masks form a symmetric table: ignoring layers 3 and 5 sets bit 5 in row 3 and bit 3 in
    // row 5. Comparing one row is therefore enough to see whether the pair changed, and an
    // unchanged pair avoids reinserting everything.
    std::uint32_t before = layerIgnores_[layer1];
    if (ignore) {
        layerIgnores_[layer1] |= 1u << layer2;
        layerIgnores_[layer2] |= 1u << layer1;
    } else {
        layerIgnores_[layer1] &= ~(1u << layer2);
        layerIgnores_[layer2] &= ~(1u << layer1);
    }
    if (layerIgnores_[layer1] != before) reinsertAll();
}

bool BulletPhysicsWorld::isLayerCollisionIgnored(int layer1, int layer2) const {
    // The range test comes first because the layers are used both as an array index and as a shift
    // count.
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
    return (layerIgnores_[layer1] & (1u << layer2)) != 0;
}

// --- gravity and counts ---

void BulletPhysicsWorld::setGravity(Vec3 g) {
    if (!finite(g)) {
        log::error("Physics::setGravity: gravity must be a finite vector");
        return;
    }
    gravity_ = g;
    world_->setGravity(toBt(g));
    // Bullet updates only awake bodies; sleeping ones would keep the old pull.
    for (auto& b : bodies_)
        if (b->useGravity && b->dynamic()) {
            b->body->setGravity(toBt(g));
            // Giving a body new gravity does not wake it, so it is activated as well.
            b->body->activate(true);
        }
}

// Counts simulated objects, not colliders: a body in the world adds one however many colliders it
// has, and an entry adds one only when it is solo.
int BulletPhysicsWorld::simulatedCount() {
    flush();
    int n = 0;
    for (auto& b : bodies_) n += b->inWorld ? 1 : 0;
    for (auto& e : entries_) n += e->solo ? 1 : 0;
    return n;
}

}  // namespace ir::bullet
