// Contacts of one step: read from Bullet's manifolds, compared with the previous step's, and
// delivered to the components of the objects concerned.
#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

#include "platform/backends/bullet/BulletConvert.h"
#include "platform/backends/bullet/BulletPhysicsWorld.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/SceneObject.h"

namespace ir::bullet {

namespace {

// Solid contacts count from this close; Bullet keeps resting contacts a hair apart or inside.
constexpr float kTouchDistance = 0.005f;
constexpr float kSweepPad = 1.0f;  // units: far more than any margin or allowed penetration

std::pair<const ColliderEntry*, const ColliderEntry*> ordered(const ColliderEntry* x,
                                                              const ColliderEntry* y) {
    if (std::less<const ColliderEntry*>()(y, x)) std::swap(x, y);
    return {x, y};
}

Vec3 velocityOf(const ColliderEntry& e) {
    if (!e.body) return Vec3(0.0f);
    // A dynamic body's velocity before the step (the solver has already stopped it after);
    // a kinematic one's comes from its move during the step.
    return toGlm(e.body->dynamic() ? e.body->stepStartVelocity : e.body->body->getLinearVelocity());
}

template <class Hook, class Arg>
void callOn(SceneObject* target, Hook ComponentHooks::*which, Arg& arg,
            const Ref<Collider>& other) {
    ObjectRef ref(target);
    for (std::size_t i = 0;; ++i) {
        SceneObject* o = ref.get();
        if (!o || !o->activeInHierarchy() || !other) return;
        const auto& components = o->components();
        if (i >= components.size()) return;
        Component* c = components[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto hook = c->componentClass().hooks().*which) hook(c, arg);
    }
}

// The collider's own object, then its body's object when that is another.
template <class Hook, class Arg>
void callSide(Collider& self, Hook ComponentHooks::*which, Arg& arg, const Ref<Collider>& other) {
    SceneObject* own = &self.object();
    Rigidbody* rb = self.attachedRigidbody();
    ObjectRef bodyObject(rb && &rb->object() != own ? &rb->object() : nullptr);
    callOn(own, which, arg, other);
    if (SceneObject* b = bodyObject.get()) callOn(b, which, arg, other);
}

}  // namespace

void BulletPhysicsWorld::collectContacts() {
    raw_.clear();
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        const btPersistentManifold& m = *dispatcher_->getManifoldByIndexInternal(i);
        if (m.getNumContacts() == 0) continue;
        const btCollisionObject& oa = *m.getBody0();
        const btCollisionObject& ob = *m.getBody1();
        bool sensor = !oa.hasContactResponse() || !ob.hasContactResponse();
        for (int k = 0; k < m.getNumContacts(); ++k) {
            const btManifoldPoint& p = m.getContactPoint(k);
            // Predictive points of fast bodies lie ahead; they count once the solver used them.
            bool touching = sensor ? p.getDistance() <= 0
                                   : p.getDistance() <= kTouchDistance || p.m_appliedImpulse > 0;
            if (!touching) continue;
            ColliderEntry* ea = entryAt(oa, p.m_index0, p.m_localPointA);
            ColliderEntry* eb = entryAt(ob, p.m_index1, p.m_localPointB);
            if (!ea || !eb || ea == eb || !pairAllowed(*ea, *eb)) continue;
            bool predictive = p.m_index0 < 0 && p.m_index1 < 0 && p.getDistance() > kTouchDistance;
            RawContact r{ea,
                         eb,
                         predictive
                             ? toGlm(p.getPositionWorldOnB())
                             : toGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                         toGlm(p.m_normalWorldOnB),
                         p.getDistance(),
                         p.m_appliedImpulse,
                         0};
            if (ea->order > eb->order) {
                std::swap(r.a, r.b);
                r.normal = -r.normal;
            }
            raw_.push_back(r);
        }
    }
    triggerBounds_.clear();
    for (const auto& e : entries_)
        if (e->trigger && e->solo)
            if (const btBroadphaseProxy* p = e->solo->getBroadphaseHandle())
                triggerBounds_.push_back({e.get(), p->m_aabbMin, p->m_aabbMax});
    if (!triggerBounds_.empty()) {
        touchingTriggers_.clear();
        for (const RawContact& r : raw_)
            if (r.a->trigger != r.b->trigger) touchingTriggers_.push_back(ordered(r.a, r.b));
        std::sort(touchingTriggers_.begin(), touchingTriggers_.end());
        for (auto& b : bodies_) sweepTriggers(*b);
    }

    for (std::size_t i = 0; i < raw_.size(); ++i) raw_[i].seq = i;
    std::sort(raw_.begin(), raw_.end(), [](const RawContact& x, const RawContact& y) {
        return std::tuple(x.a->order, x.b->order, x.seq) <
               std::tuple(y.a->order, y.b->order, y.seq);
    });
    current_.clear();
    points_.clear();
    for (std::size_t i = 0; i < raw_.size();) {
        const RawContact& first = raw_[i];
        ContactPair pair;
        pair.a = first.a->ref;
        pair.b = first.b->ref;
        pair.orderA = first.a->order;
        pair.orderB = first.b->order;
        pair.trigger = first.a->trigger || first.b->trigger;
        pair.firstPoint = static_cast<std::uint32_t>(points_.size());
        pair.relativeVelocity = velocityOf(*first.b) - velocityOf(*first.a);
        for (; i < raw_.size() && raw_[i].a == first.a && raw_[i].b == first.b; ++i) {
            points_.push_back({raw_[i].point, raw_[i].normal, raw_[i].separation});
            pair.impulseOnA += raw_[i].normal * raw_[i].impulse;
        }
        pair.pointCount = static_cast<std::uint32_t>(points_.size()) - pair.firstPoint;
        current_.push_back(pair);
    }
}

void BulletPhysicsWorld::sweepTriggers(BodyEntry& b) {
    // Bullet's continuous detection sweeps past triggers; a fast body still passes through them.
    if (!b.inWorld || !b.dynamic() || b.ccdRadius <= 0 || b.parts.empty()) return;
    btVector3 from = b.stepStartPosition;
    btVector3 to = b.body->getWorldTransform().getOrigin();
    if ((to - from).length2() <= b.body->getCcdSquareMotionThreshold()) return;

    struct Sweep final : btCollisionWorld::ConvexResultCallback {
        const BulletPhysicsWorld& world;
        const BodyEntry& body;
        std::vector<std::pair<ColliderEntry*, btVector3>>& hits;
        Sweep(const BulletPhysicsWorld& w, const BodyEntry& b,
              std::vector<std::pair<ColliderEntry*, btVector3>>& kept)
            : world(w), body(b), hits(kept) {
            hits.clear();
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() != kSoloNode) return false;
            auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
            return e->trigger && world.nodesMayTouch(*body.body, *o);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
            hits.emplace_back(static_cast<ColliderEntry*>(r.m_hitCollisionObject->getUserPointer()),
                              r.m_hitPointLocal);  // world space for sweeps, despite the name
            return m_closestHitFraction;
        }
    } sweep(*this, b, sweepHits_);
    btSphereShape sphere(b.ccdRadius);
    btTransform start, end;
    start.setIdentity();
    start.setOrigin(from);
    end.setIdentity();
    end.setOrigin(to);
    // Only triggers are wanted: they are few, and a walk of the whole broadphase for each fast
    // body was a fifth of a crowded fight's frame. The sweep meets those whose bounds its box
    // (padded well past any contact margin) meets, one at a time as the broadphase would hand
    // them over; the order of hits within a sweep is undone by the sort of contacts.
    const btScalar pad = b.ccdRadius + kSweepPad;
    btVector3 low = from, high = from;
    low.setMin(to);
    high.setMax(to);
    low -= btVector3(pad, pad, pad);
    high += btVector3(pad, pad, pad);
    auto touching = [&](const ColliderEntry* trigger) {
        for (const ColliderEntry* part : b.parts)
            if (std::binary_search(touchingTriggers_.begin(), touchingTriggers_.end(),
                                   ordered(part, trigger)))
                return true;
        return false;
    };
    for (const TriggerBounds& t : triggerBounds_) {
        if (!TestAabbAgainstAabb2(low, high, t.low, t.high)) continue;
        // Already touching at the end of the step: a sweep would add a point to that pair and
        // nothing else, and one that starts inside a zone (a round crossing a weapon's range)
        // costs a penetration solve each step.
        if (touching(t.entry)) continue;
        btCollisionObject* o = t.entry->solo.get();
        if (!sweep.needsCollision(o->getBroadphaseHandle())) continue;
        btCollisionWorld::objectQuerySingle(&sphere, start, end, o, o->getCollisionShape(),
                                            o->getWorldTransform(), sweep, 0);
    }
    for (auto& [trigger, point] : sweep.hits) {
        for (ColliderEntry* part : b.parts) {
            if (!pairAllowed(*part, *trigger)) continue;
            RawContact r{part, trigger, toGlm(point), Vec3(0.0f), 0.0f, 0.0f, 0};
            if (r.a->order > r.b->order) std::swap(r.a, r.b);
            raw_.push_back(r);
            break;
        }
    }
}

void BulletPhysicsWorld::buildEvents() {
    events_.clear();
    std::size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        if (j == current_.size() ||
            (i < previous_.size() && previous_[i].key() < current_[j].key())) {
            events_.push_back({&previous_[i++], false});
        } else if (i == previous_.size() || current_[j].key() < previous_[i].key()) {
            events_.push_back({&current_[j++], true});
        } else {
            ++i;
            ++j;
        }
    }
}

void BulletPhysicsWorld::deliver() {
    for (const ContactEvent& ev : events_) {
        if (ev.pair->trigger)
            deliverTrigger(*ev.pair, ev.begin);
        else
            deliverCollision(*ev.pair, ev.begin);
    }
    events_.clear();
    previous_.swap(current_);
}

void BulletPhysicsWorld::deliverCollision(const ContactPair& pair, bool begin) {
    auto which = begin ? &ComponentHooks::collisionBegin : &ComponentHooks::collisionEnd;
    for (int side = 0; side < 2; ++side) {
        Collider* self = (side == 0 ? pair.a : pair.b).get();
        Collider* other = (side == 0 ? pair.b : pair.a).get();
        if (!self || !other) return;
        float sign = side == 0 ? 1.0f : -1.0f;
        Collision& k = scratch_;
        k.collider = other;
        k.object = &other->object();
        k.rigidbody = other->attachedRigidbody();
        k.thisCollider = self;
        k.contacts.clear();
        if (begin) {
            k.relativeVelocity = pair.relativeVelocity * sign;
            k.impulse = pair.impulseOnA * sign;
            for (std::uint32_t p = 0; p < pair.pointCount; ++p) {
                ContactPoint cp = points_[pair.firstPoint + p];
                cp.normal *= sign;
                k.contacts.push_back(cp);
            }
        } else {
            k.relativeVelocity = Vec3(0.0f);
            k.impulse = Vec3(0.0f);
        }
        callSide(*self, which, static_cast<const Collision&>(k), side == 0 ? pair.b : pair.a);
    }
}

void BulletPhysicsWorld::deliverTrigger(const ContactPair& pair, bool begin) {
    auto which = begin ? &ComponentHooks::triggerBegin : &ComponentHooks::triggerEnd;
    for (int side = 0; side < 2; ++side) {
        Collider* self = (side == 0 ? pair.a : pair.b).get();
        Collider* other = (side == 0 ? pair.b : pair.a).get();
        if (!self || !other) return;
        callSide(*self, which, *other, side == 0 ? pair.b : pair.a);
    }
}

}  // namespace ir::bullet
