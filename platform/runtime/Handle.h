#pragma once
// Checked handles to scene objects and components. A handle resolves to nothing once its target
// is destroyed, so delayed calls, routines, tweens and pools never hold dangling pointers.
#include <cstdint>

namespace ir {

class SceneObject;
class Component;

namespace handles {
struct Id {
    std::uint32_t index = 0;  // 0 is the null handle
    std::uint32_t generation = 0;
    bool operator==(const Id&) const = default;
};
Id acquire(void* target);
void release(Id id);
void* resolve(Id id);
}  // namespace handles

class ObjectRef {
  public:
    ObjectRef() = default;
    ObjectRef(const SceneObject* object);  // NOLINT: implicit, a ref is a safe pointer
    SceneObject* get() const { return static_cast<SceneObject*>(handles::resolve(id_)); }
    SceneObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return id_ == o.id_; }
    handles::Id id() const { return id_; }

  private:
    handles::Id id_;
};

// A checked handle to a component of type T (or derived from it).
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(const T* component);  // NOLINT: implicit, as ObjectRef
    T* get() const { return static_cast<T*>(static_cast<Component*>(handles::resolve(id_))); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    handles::Id id() const { return id_; }

  private:
    handles::Id id_;
};

}  // namespace ir
