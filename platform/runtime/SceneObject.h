#pragma once
// A scene object: a name, a tag, a layer, an active flag, a placement in the hierarchy and its
// components. Positions are world units; angles are degrees (see Math.h for the convention).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Name.h"
#include "platform/runtime/Value.h"

namespace ir {

class World;
struct PoolEntry;

enum class Receiver { Required, Optional };

class SceneObject {
  public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    World& world() const { return *world_; }
    ObjectRef ref() const { return ObjectRef(this); }
    handles::Id handleId() const { return handle_; }

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    // Itself and every ancestor active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool destroyed() const { return destroyed_; }
    // Destroyed, or to be destroyed at the end of this frame: gone for delayed calls and tweens.
    bool destroyPending() const { return destroyed_ || destroyQueued_; }

    // --- placement ---
    SceneObject* parent() const { return parent_; }
    // Keeps the world placement unless `keepWorld` is false. A parent that would make a cycle
    // is refused with a log line.
    void setParent(SceneObject* parent, bool keepWorld = true);
    const std::vector<SceneObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* child(int index) const;
    int siblingIndex() const;
    // A descendant by relative path ("body/FX_Water"), active or not.
    SceneObject* find(std::string_view path) const;
    SceneObject* root();
    bool isChildOf(const SceneObject* ancestor) const;  // true for itself too

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(quatFromEuler(degrees)); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(quatFromEuler(degrees)); }
    Vec3 lossyScale() const;
    void setPositionAndRotation(Vec3 p, Quat q);

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const;  // rotation only
    Vec3 forward() const { return transformDirection({0, 0, 1}); }
    Vec3 right() const { return transformDirection({1, 0, 0}); }
    Vec3 up() const { return transformDirection({0, 1, 0}); }

    void translate(Vec3 delta, Space space = Space::Self);
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void lookAt(Vec3 target, Vec3 up = {0, 1, 0});

    // Bumped whenever the world placement of this object may have changed.
    std::uint32_t placementVersion() const { return placementVersion_; }

    // --- components ---
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T, class... Args>
    T* addComponent(Args&&... args);
    Component* addComponent(const ComponentClass& cls);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    // Itself first, then descendants depth first; inactive objects only with includeInactive.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;

    // --- named messages: delivered now to every handler on enabled components ---
    // Returns the number of handlers called.
    int sendMessage(Name name, const Value& arg = {}, Receiver r = Receiver::Required);
    int sendMessageUpwards(Name name, const Value& arg = {}, Receiver r = Receiver::Required);
    int broadcastMessage(Name name, const Value& arg = {}, Receiver r = Receiver::Required);

  private:
    friend class World;
    friend class SceneLoader;
    friend class TemplatePools;
    SceneObject(World& world, std::string name);
    ~SceneObject();
    void markPlacementDirty();
    void attachComponent(std::unique_ptr<Component> c);
    // Storage a pooled object kept from a component of `cls` added in an earlier use, or null.
    void* keptStorage(const ComponentClass& cls);
    int deliver(Name name, const Value& arg);
    template <class T, class F>
    void visitComponents(bool includeInactive, F&& f) const;

    World* world_;
    handles::Id handle_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when the object joins the world
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    bool surviveSceneChange_ = false;
    bool building_ = false;  // being read from a file: no hooks run yet
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::size_t worldIndex_ = 0;
    std::size_t nameSlot_ = 0;     // place in the world's list of objects with this name
    PoolEntry* pooled_ = nullptr;  // the pooled instance it belongs to, if any

    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 localToWorld_{1.0f};
    mutable bool worldDirty_ = true;
    std::uint32_t placementVersion_ = 0;
};

// --- templates ---

template <class T, class... Args>
T* SceneObject::addComponent(Args&&... args) {
    const ComponentClass& cls = ComponentClass::of<T>();
    void* kept = pooled_ ? keptStorage(cls) : nullptr;
    std::unique_ptr<T> c(kept ? new (kept) T(std::forward<Args>(args)...)
                              : new T(std::forward<Args>(args)...));
    T* raw = c.get();
    static_cast<Component*>(raw)->class_ = &cls;
    attachComponent(std::move(c));
    return raw;
}

template <class T>
T* SceneObject::getComponent() const {
    for (const auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T, class F>
void SceneObject::visitComponents(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get()))
                if (!f(t)) return;
    for (SceneObject* child : children_) child->visitComponents<T>(includeInactive, f);
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    // A depth-first walk that stops at the first hit.
    struct Walk {
        static T* run(const SceneObject* o, bool inc) {
            if (!inc && !o->activeInHierarchy()) return nullptr;
            if (T* t = o->getComponent<T>()) return t;
            for (SceneObject* child : o->children())
                if (T* t = run(child, inc)) return t;
            return nullptr;
        }
    };
    found = Walk::run(this, includeInactive);
    return found;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    visitComponents<T>(includeInactive, [&](T* t) {
        out.push_back(t);
        return true;
    });
    return out;
}

template <class T>
T* SceneObject::getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent())
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}

// A component reference in a file: `{ref: "path"}` names the object, whose component of type T
// (or derived from it) is taken; an object without one refuses the file.
template <class T>
struct FieldCodec<Ref<T>> {
    static void decode(const DataNode& n, Ref<T>& v, LoadContext& ctx) {
        v = Ref<T>();
        const DataNode* p = refPath(n);
        if (!p) return;
        ctx.refer(*p, [&v](SceneObject* o, const DataNode& at) {
            T* c = o->getComponent<T>();
            if (!c) at.fail("'" + at.scalar + "' has no " + ComponentClass::of<T>().name());
            v = Ref<T>(c);
        });
    }
};

template <class T>
struct FieldCopy<Ref<T>> {
    static void copy(Ref<T>& dst, const Ref<T>& src, const CloneMap& map) {
        dst = Ref<T>(static_cast<T*>(map.component(src.get())));
    }
};

}  // namespace ir
