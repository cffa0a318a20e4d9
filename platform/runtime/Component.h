#pragma once
// The base of every component. A component belongs to one scene object and is driven through
// the hooks its class registers (see ComponentClass.h).
#include <string_view>

#include "platform/runtime/ComponentClass.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Name.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Value.h"

namespace ir {

class World;
class SceneObject;

class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *object_; }
    World& world() const;
    const ComponentClass& componentClass() const { return *class_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and its object active in the scene: the state in which hooks run.
    bool isActiveAndEnabled() const { return live_; }

    // Delayed calls of this component's own named operations, on scaled game time. They go on
    // while the component is disabled and end with the component.
    void invoke(Name op, float delay);
    void invokeRepeating(Name op, float firstDelay, float interval);
    void cancelInvoke(Name op);
    void cancelInvoke();
    bool isInvoking(Name op) const;

    // Routines owned by this component; the first step runs before this returns.
    RoutineId startRoutine(Routine routine, Name name = {});
    RoutineId startRoutine(Name op, const Value& arg = {});
    void stopRoutine(RoutineId id);
    void stopRoutine(Name name);
    void stopAllRoutines();

    handles::Id handleId() const { return handle_; }

  private:
    friend class World;
    friend class SceneLoader;
    friend class SceneObject;
    friend class TemplatePools;
    SceneObject* object_ = nullptr;
    const ComponentClass* class_ = nullptr;
    handles::Id handle_;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    // Position in each per-hook list while live, so leaving a list costs O(1).
    int frameSlot_ = -1, lateSlot_ = -1, physicsSlot_ = -1, guiSlot_ = -1;
};

template <class T>
Ref<T>::Ref(const T* component)
    : id_(component ? static_cast<const Component*>(component)->handleId() : handles::Id{}) {}

}  // namespace ir
