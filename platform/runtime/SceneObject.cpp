/*
 * Keeps an object's place in the hierarchy, its placement and its components, and delivers named
 * messages to those components. Local position, rotation and scale are the stored truth; the world
 * matrix is a cache that setters mark dirty down the tree and localToWorld rebuilds on demand
 * through the parents. Changes to name, root status, activity and components are passed on to the
 * World, which also makes the handler calls. Messages hold ObjectRef handles across those calls,
 * because a handler may destroy the very object being walked.
 */
#include "platform/runtime/SceneObject.h"

#include <algorithm>
#include <cassert>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/runtime/Log.h"
#include "platform/runtime/TemplatePool.h"
#include "platform/runtime/World.h"

namespace ir {

ObjectRef::ObjectRef(const SceneObject* object)
    : id_(object ? object->handleId() : handles::Id{}) {}

SceneObject::SceneObject(World& world, std::string name)
    : world_(&world), handle_(handles::acquire(this)), name_(std::move(name)) {}

void SceneObject::setName(std::string name) {
    if (name == name_) return;
    // The world lists objects by name and nameSlot_ is the place in that list, so the entry has to
    // go while name_ still holds the old name.
    world_->unindexName(this);
    name_ = std::move(name);
    world_->indexName(this);
}

SceneObject::~SceneObject() {
    // The handle may already be given up: TemplatePools::grow releases it right after
    // construction, and an instance waiting in the pool has none. Only a handle that still
    // resolves to this object is released.
    if (handles::resolve(handle_) == this) handles::release(handle_);
}

void SceneObject::setActive(bool active) {
    if (destroyed_ || activeSelf_ == active) return;
    activeSelf_ = active;
    world_->onActiveChanged(RuntimeKey{}, *this);
}

// --- hierarchy ---

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_ || destroyed_) return;
    // isChildOf is true for the object itself, so this also refuses making an object its own
    // parent.
    if (parent && parent->isChildOf(this)) {
        log::error("Cannot parent \"" + name_ + "\" under its own descendant \"" + parent->name_ +
                   "\"");
        return;
    }
    if (parent && parent->world_ != world_) {
        log::error("Cannot parent \"" + name_ + "\" under an object of another world");
        return;
    }
    // The world placement has to be read before the links change, since all three values are
    // computed through the current parent_.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        // Relies on a parented object being listed exactly once in its parent's children_; the
        // result of find is not checked against end.
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else if (!building_) {
        // An object still being built is not among the world's roots, so it is neither removed
        // here nor added below.
        world_->removeRoot(this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else if (!building_) {
        world_->addRoot(this);
    }
    if (keepWorld) {
        if (parent_) {
            // Solves parent * local = world for the local rotation; normalizing keeps rounding
            // errors from growing over repeated moves.
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
            localPosition_ = parent_->inverseTransformPoint(worldPos);
            Vec3 ps = parent_->lossyScale();
            // Divides per axis: a world scale of 2 under a parent scale of 4 gives 0.5. A parent
            // axis of 0 has no quotient, so the local scale becomes 0 there.
            localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0};
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    // Needed even with keepWorld false: the local values stay, but the parent they are combined
    // with has changed.
    markPlacementDirty();
    world_->onActiveChanged(RuntimeKey{}, *this);
}

SceneObject* SceneObject::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int SceneObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots();
    auto it = std::find(list.begin(), list.end(), this);
    // -1 when the list does not hold the object, as for a parentless one still being built.
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        std::size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        // The rest of the path is cut off before the step is examined, so each continue still
        // makes progress. "a//b" gives the steps "a", "" and "b", and the empty one is skipped.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (step.empty() || step == ".") continue;
        if (step == "..") {
            // Going above a root makes `at` null, which ends the loop and returns null.
            at = at->parent_;
            continue;
        }
        const SceneObject* next = nullptr;
        // Among children of the same name the first in child order wins; destroyed ones still
        // listed are passed over.
        for (SceneObject* c : at->children_)
            if (!c->destroyed_ && c->name_ == step) {
                next = c;
                break;
            }
        at = next;
    }
    return const_cast<SceneObject*>(at);
}

SceneObject* SceneObject::root() {
    SceneObject* r = this;
    while (r->parent_) r = r->parent_;
    return r;
}

bool SceneObject::isChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

// --- placement ---

void SceneObject::markPlacementDirty() {
    // Counted before the early return: two moves without a matrix read between them add 2 here,
    // while the children, dirty since the first, are not visited again.
    ++placementVersion_;
    if (worldDirty_) return;  // descendants of a dirty object are dirty already
    worldDirty_ = true;
    for (SceneObject* c : children_) c->markPlacementDirty();
}

void SceneObject::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    markPlacementDirty();
}

void SceneObject::setLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    markPlacementDirty();
}

void SceneObject::setLocalScale(Vec3 s) {
    localScale_ = s;
    markPlacementDirty();
}

const Mat4& SceneObject::localToWorld() const {
    if (worldDirty_) {
        Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
        // Asking the parent first cleans every ancestor before this object, so a clean object
        // never has a dirty ancestor. The early return in markPlacementDirty depends on that.
        localToWorld_ = parent_ ? parent_->localToWorld() * local : local;
        worldDirty_ = false;
    }
    return localToWorld_;
}

Mat4 SceneObject::worldToLocal() const {
    return glm::inverse(localToWorld());
}

Vec3 SceneObject::position() const {
    return Vec3(localToWorld()[3]);
}

void SceneObject::setPosition(Vec3 p) {
    localPosition_ = parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1.0f)) : p;
    markPlacementDirty();
}

Quat SceneObject::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void SceneObject::setRotation(Quat q) {
    q = glm::normalize(q);
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
    markPlacementDirty();
}

void SceneObject::setPositionAndRotation(Vec3 p, Quat q) {
    setRotation(q);
    setPosition(p);
}

Vec3 SceneObject::lossyScale() const {
    // A product per axis that ignores rotation, so a skew from a rotated child under an unevenly
    // scaled parent does not show in it.
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vec3 SceneObject::transformPoint(Vec3 local) const {
    return Vec3(localToWorld() * Vec4(local, 1.0f));
}

Vec3 SceneObject::inverseTransformPoint(Vec3 world) const {
    return Vec3(worldToLocal() * Vec4(world, 1.0f));
}

Vec3 SceneObject::transformDirection(Vec3 local) const {
    return rotation() * local;
}

void SceneObject::translate(Vec3 delta, Space space) {
    // Self turns the delta by the rotation only, so the distance moved is in world units whatever
    // the scale.
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void SceneObject::rotate(Vec3 eulerDegrees, Space space) {
    Quat q = quatFromEuler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void SceneObject::rotate(Vec3 axis, float degrees, Space space) {
    if (glm::length(axis) < 1e-9f) return;
    Quat q = angleAxis(degrees, axis);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void SceneObject::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    if (glm::length(axis) < 1e-9f) return;
    Quat q = angleAxis(degrees, axis);
    Vec3 p = position();
    setRotation(q * rotation());
    // The offset from the point is turned and added back: 180 degrees about y around (1,0,0) takes
    // (3,0,0) to (-1,0,0).
    setPosition(point + q * (p - point));
}

void SceneObject::lookAt(Vec3 target, Vec3 up) {
    Vec3 dir = target - position();
    // Too close to the target to give a direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    setRotation(lookRotation(dir, up));
}

// --- components ---

void* SceneObject::keptStorage(const ComponentClass& cls) {
    return world_->templatePools().keptStorage(*this, cls);
}

Component* SceneObject::addComponent(const ComponentClass& cls) {
    // The pool's lookup dereferences pooled_, so it is asked only for objects that belong to an
    // instance.
    void* kept = pooled_ ? keptStorage(cls) : nullptr;
    auto c = kept ? std::unique_ptr<Component>(cls.constructAt(kept)) : cls.create();
    Component* raw = c.get();
    // Set before the component is attached, because deliver looks handlers up through class_.
    raw->class_ = &cls;
    attachComponent(std::move(c));
    return raw;
}

void SceneObject::attachComponent(std::unique_ptr<Component> c) {
    world_->attachComponent(RuntimeKey{}, *this, std::move(c));
}

// --- messages ---

int SceneObject::deliver(Name name, const Value& arg) {
    int count = 0;
    ObjectRef self(this);
    // Goes by index and reads the size again each turn, as a handler may add components and so
    // move the vector's storage.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_ || !c->enabled_) continue;
        const OpInfo* op = c->class_->op(name);
        if (!op) continue;
        ++count;
        world_->callOp(RuntimeKey{}, *c, *op, arg, name);
        if (!self) break;  // the handler destroyed this object
    }
    return count;
}

int SceneObject::sendMessage(Name name, const Value& arg, Receiver r) {
    int n = activeInHierarchy_ && !destroyed_ ? deliver(name, arg) : 0;
    if (n == 0 && r == Receiver::Required) world_->logMissingReceiver(RuntimeKey{}, *this, name);
    return n;
}

int SceneObject::sendMessageUpwards(Name name, const Value& arg, Receiver r) {
    int n = 0;
    ObjectRef at(this);
    while (SceneObject* o = at.get()) {
        // The parent is taken before delivery, as a handler may destroy or reparent `o`. If the
        // parent itself is destroyed meanwhile, its handle resolves to null and the walk ends.
        ObjectRef up(o->parent_);
        if (o->activeInHierarchy_) n += o->deliver(name, arg);
        at = up;
    }
    if (n == 0 && r == Receiver::Required) world_->logMissingReceiver(RuntimeKey{}, *this, name);
    return n;
}

int SceneObject::broadcastMessage(Name name, const Value& arg, Receiver r) {
    struct Walk {
        static int run(SceneObject* o, Name name, const Value& arg) {
            if (!o->activeInHierarchy_ || o->destroyed_) return 0;
            ObjectRef self(o);
            int n = o->deliver(name, arg);
            // `self` is tested before children_ is touched, on each turn, since a handler here or
            // further down may have destroyed `o`.
            for (std::size_t i = 0; self && i < o->children_.size(); ++i)
                n += run(o->children_[i], name, arg);
            return n;
        }
    };
    int n = Walk::run(this, name, arg);
    if (n == 0 && r == Receiver::Required) world_->logMissingReceiver(RuntimeKey{}, *this, name);
    return n;
}

}  // namespace ir
