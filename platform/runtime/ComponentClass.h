#pragma once
// The one place a component class shows itself to the rest of the game: its scene fields, its
// named operations (messages, delayed calls, tween callbacks, routines started by name), its
// start order, the templates it creates as it is created, and which hooks it has. Scene files,
// messages and delayed calls read only this.
//
//   IR_COMPONENT(Spinner) {
//       c.field("speed", &Spinner::speed);
//       c.op("Stop", &Spinner::Stop);
//       c.op("Spin", &Spinner::Spin);          // a member returning Routine starts a routine
//   }
//
// Hooks are plain public members found by name: onLoaded, onCreate, onStart, onFrame,
// onLateFrame, onPhysicsStep, onActivated, onDeactivated, onDestroy, onGui,
// onCollisionBegin(const Collision&), onCollisionEnd(const Collision&), onTriggerBegin(Collider&),
// onTriggerEnd(Collider&). onLoaded runs once its tree is read from a file (or handed out by a
// template pool), whether or not it is active: it makes room for what the first activation
// needs, so an object waiting inactive at load does not allocate when it comes into play. It
// neither sees the scene live nor changes what the component does.
#include <cassert>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/runtime/FieldCodec.h"
#include "platform/runtime/Name.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Value.h"

namespace ir {

class Component;
class SceneObject;
template <class T>
class ClassBuilder;
struct Collision;
class Collider;

struct ComponentHooks {
    void (*loaded)(Component*) = nullptr;
    void (*create)(Component*) = nullptr;
    void (*start)(Component*) = nullptr;
    void (*frame)(Component*) = nullptr;
    void (*lateFrame)(Component*) = nullptr;
    void (*physicsStep)(Component*) = nullptr;
    void (*activated)(Component*) = nullptr;
    void (*deactivated)(Component*) = nullptr;
    void (*destroy)(Component*) = nullptr;
    void (*gui)(Component*) = nullptr;
    void (*collisionBegin)(Component*, const Collision&) = nullptr;
    void (*collisionEnd)(Component*, const Collision&) = nullptr;
    void (*triggerBegin)(Component*, Collider&) = nullptr;
    void (*triggerEnd)(Component*, Collider&) = nullptr;
};

struct FieldInfo {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<void(Component&, const DataNode&, LoadContext&)> decode;
    std::function<void*(Component&)> address;
    // From a component of the same class; references into the copied tree follow the map.
    std::function<void(Component&, const Component&, const CloneMap&)> copy;
    // A template this field names is spawned from a pool of this many, made at scene load.
    int pooled = 0;
};

struct OpInfo {
    Name name;
    bool routine = false;  // calling it starts a routine
    bool takesArg = false;
    const char* argKind = "";  // for the log line when a call brings the wrong kind of value
    // Runs the operation; false when the argument does not fit (nothing was called).
    std::function<bool(Component&, const Value&)> call;
    std::function<Routine(Component&, const Value&, bool&)> makeRoutine;
};

class ComponentClass {
  public:
    const std::string& name() const { return name_; }
    int startOrder() const;
    const ComponentHooks& hooks() const { return hooks_; }
    // Its own fields and those of the classes it inherits from, base classes first.
    std::vector<const FieldInfo*> fields() const;
    const FieldInfo* field(std::string_view name) const;
    const OpInfo* op(Name name) const;
    // Whether any of its operations (or its bases') is a routine.
    bool startsRoutines() const;
    const ComponentClass* base() const { return base_; }
    // Templates an object of the class instantiates as it is created.
    const std::vector<std::string>& creates() const { return creates_; }
    std::unique_ptr<Component> create() const { return factory_(); }
    // A fresh component in storage of storageSize() bytes (from ::operator new) that holds none.
    Component* constructAt(void* storage) const { return construct_(storage); }
    std::size_t storageSize() const { return size_; }
    // Every field from `src` to `dst` (both of this class), base classes' first.
    void copyFields(Component& dst, const Component& src, const CloneMap& map) const;
    // Each field (inherited ones too) that names a pooled template.
    template <class F>
    void forEachPooledField(F&& f) const {
        if (base_) base_->forEachPooledField(f);
        for (const FieldInfo& field : fields_)
            if (field.pooled > 0) f(field);
    }
    // The address of a float field found by name, or null (keyframes animate fields by name).
    float* floatField(Component& c, std::string_view name) const;

    static const ComponentClass* find(std::string_view name);
    static std::vector<const ComponentClass*> all();
    template <class T>
    static const ComponentClass& of();

  private:
    template <class T>
    friend class ClassBuilder;
    template <class T>
    friend const ComponentClass& registerComponent(std::string, void (*)(ClassBuilder<T>&));
    static ComponentClass& add(std::string name);
    static void rename(ComponentClass& cls, std::string name);

    std::string name_;
    std::optional<int> startOrder_;
    // Read through a pointer, not copied: a base registered later still lends its table.
    const ComponentClass* base_ = nullptr;
    bool provisional_ = false;  // made by of<T>() before T's own registration ran
    ComponentHooks hooks_;
    std::vector<FieldInfo> fields_;
    std::vector<OpInfo> ops_;
    std::vector<std::string> creates_;
    std::function<std::unique_ptr<Component>()> factory_;
    Component* (*construct_)(void*) = nullptr;
    std::size_t size_ = 0;
};

namespace detail {
template <class T>
inline const ComponentClass* classOf = nullptr;

template <class A>
using ArgT = std::remove_cvref_t<A>;

template <class A>
ArgT<A> argFrom(const Value& v, bool& ok) {
    using T = ArgT<A>;
    if constexpr (std::is_same_v<T, bool>)
        return v.toBool(ok);
    else if constexpr (std::is_same_v<T, int>)
        return v.toInt(ok);
    else if constexpr (std::is_same_v<T, float>)
        return v.toFloat(ok);
    else if constexpr (std::is_same_v<T, std::string>)
        return v.toString(ok);
    else if constexpr (std::is_same_v<T, SceneObject*>)
        return v.toObject(ok);
    else
        static_assert(sizeof(T) == 0,
                      "a named operation takes nothing, bool, int, float, "
                      "std::string or SceneObject*");
}
template <class A>
constexpr const char* argKindName() {
    using T = ArgT<A>;
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, int>)
        return "int";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else
        return "object";
}
}  // namespace detail

template <class T>
class ClassBuilder {
  public:
    explicit ClassBuilder(ComponentClass& cls) : cls_(cls) {}

    ClassBuilder& startOrder(int order) {
        cls_.startOrder_ = order;
        return *this;
    }

    // Templates the class instantiates as it is created: a scene holding one has them read on
    // worker threads while it loads.
    ClassBuilder& creates(std::initializer_list<const char*> templatePaths) {
        cls_.creates_.insert(cls_.creates_.end(), templatePaths.begin(), templatePaths.end());
        return *this;
    }

    template <class M, class C>
    requires std::is_base_of_v<C, T> ClassBuilder& field(std::string name, M C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = typeid(M);
        f.decode = [member](Component& c, const DataNode& n, LoadContext& ctx) {
            FieldCodec<M>::decode(n, static_cast<T&>(c).*member, ctx);
        };
        f.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
        f.copy = [member](Component& dst, const Component& src, const CloneMap& map) {
            FieldCopy<M>::copy(static_cast<T&>(dst).*member, static_cast<const T&>(src).*member,
                               map);
        };
        cls_.fields_.push_back(std::move(f));
        return *this;
    }

    // The field just declared names a template spawned often (rounds, shells, explosions): the
    // world keeps `warm` of them ready from scene load on, and more as play needs them.
    ClassBuilder& pooled(int warm) {
        assert(!cls_.fields_.empty() && cls_.fields_.back().type == typeid(ResourcePath) &&
               "pooled() follows the field() of a ResourcePath");
        cls_.fields_.back().pooled = warm;
        return *this;
    }

    template <class R, class C, class... A>
    requires std::is_base_of_v<C, T> &&(sizeof...(A) <= 1) &&
        (std::is_void_v<R> || std::is_same_v<R, Routine>)ClassBuilder& op(std::string_view name,
                                                                          R (C::*fn)(A...)) {
        OpInfo o;
        o.name = Name(name);
        o.routine = std::is_same_v<R, Routine>;
        o.takesArg = sizeof...(A) == 1;
        if constexpr (sizeof...(A) == 1) o.argKind = (detail::argKindName<A>(), ...);
        if constexpr (std::is_void_v<R>) {
            o.call = [fn](Component& c, const Value& v) {
                if constexpr (sizeof...(A) == 0) {
                    (void)v;
                    (static_cast<T&>(c).*fn)();
                    return true;
                } else {
                    bool ok = true;
                    auto arg = (detail::argFrom<A>(v, ok), ...);
                    if (!ok) return false;
                    (static_cast<T&>(c).*fn)(std::move(arg));
                    return true;
                }
            };
        } else {
            o.makeRoutine = [fn](Component& c, const Value& v, bool& ok) -> Routine {
                if constexpr (sizeof...(A) == 0) {
                    (void)v;
                    return (static_cast<T&>(c).*fn)();
                } else {
                    auto arg = (detail::argFrom<A>(v, ok), ...);
                    if (!ok) return {};
                    return (static_cast<T&>(c).*fn)(std::move(arg));
                }
            };
        }
        cls_.ops_.push_back(std::move(o));
        return *this;
    }

    // Takes the fields, operations and start order of a base class (its own win).
    template <class B>
    requires std::is_base_of_v<B, T> ClassBuilder& inherit() {
        cls_.base_ = &ComponentClass::of<B>();
        return *this;
    }

  private:
    ComponentClass& cls_;
};

template <class T>
const ComponentClass& registerComponent(std::string name, void (*describe)(ClassBuilder<T>&)) {
    if (const ComponentClass* known = detail::classOf<T>) {
        // A derived class asked for T before T's own registration ran: fill in the table now.
        auto& cls = const_cast<ComponentClass&>(*known);
        if (cls.provisional_ && describe) {
            ComponentClass::rename(cls, std::move(name));
            cls.provisional_ = false;
            ClassBuilder<T> builder(cls);
            describe(builder);
        }
        return cls;
    }
    ComponentClass& cls = ComponentClass::add(std::move(name));
    cls.factory_ = [] { return std::unique_ptr<Component>(new T()); };
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                  "components live in storage from plain ::operator new");
    cls.construct_ = [](void* storage) -> Component* { return new (storage) T(); };
    cls.size_ = sizeof(T);
    ComponentHooks& h = cls.hooks_;
    if constexpr (requires(T & t) { t.onLoaded(); })
        h.loaded = [](Component* c) { static_cast<T*>(c)->onLoaded(); };
    if constexpr (requires(T & t) { t.onCreate(); })
        h.create = [](Component* c) { static_cast<T*>(c)->onCreate(); };
    if constexpr (requires(T & t) { t.onStart(); })
        h.start = [](Component* c) { static_cast<T*>(c)->onStart(); };
    if constexpr (requires(T & t) { t.onFrame(); })
        h.frame = [](Component* c) { static_cast<T*>(c)->onFrame(); };
    if constexpr (requires(T & t) { t.onLateFrame(); })
        h.lateFrame = [](Component* c) { static_cast<T*>(c)->onLateFrame(); };
    if constexpr (requires(T & t) { t.onPhysicsStep(); })
        h.physicsStep = [](Component* c) { static_cast<T*>(c)->onPhysicsStep(); };
    if constexpr (requires(T & t) { t.onActivated(); })
        h.activated = [](Component* c) { static_cast<T*>(c)->onActivated(); };
    if constexpr (requires(T & t) { t.onDeactivated(); })
        h.deactivated = [](Component* c) { static_cast<T*>(c)->onDeactivated(); };
    if constexpr (requires(T & t) { t.onDestroy(); })
        h.destroy = [](Component* c) { static_cast<T*>(c)->onDestroy(); };
    if constexpr (requires(T & t) { t.onGui(); })
        h.gui = [](Component* c) { static_cast<T*>(c)->onGui(); };
    if constexpr (requires(T & t, const Collision& k) { t.onCollisionBegin(k); })
        h.collisionBegin = [](Component* c, const Collision& k) {
            static_cast<T*>(c)->onCollisionBegin(k);
        };
    if constexpr (requires(T & t, const Collision& k) { t.onCollisionEnd(k); })
        h.collisionEnd = [](Component* c, const Collision& k) {
            static_cast<T*>(c)->onCollisionEnd(k);
        };
    if constexpr (requires(T & t, Collider & k) { t.onTriggerBegin(k); })
        h.triggerBegin = [](Component* c, Collider& k) { static_cast<T*>(c)->onTriggerBegin(k); };
    if constexpr (requires(T & t, Collider & k) { t.onTriggerEnd(k); })
        h.triggerEnd = [](Component* c, Collider& k) { static_cast<T*>(c)->onTriggerEnd(k); };
    detail::classOf<T> = &cls;
    if (describe) {
        ClassBuilder<T> builder(cls);
        describe(builder);
    }
    return cls;
}

std::string demangledName(const std::type_info& type);

template <class T>
const ComponentClass& ComponentClass::of() {
    if (!detail::classOf<T>) {
        registerComponent<T>(demangledName(typeid(T)), nullptr);
        const_cast<ComponentClass*>(detail::classOf<T>)->provisional_ = true;
    }
    return *detail::classOf<T>;
}

}  // namespace ir

// Registers component class T (written inside T's namespace, in T's .cpp file). A class whose
// fields are not public declares IR_COMPONENT_ACCESS(T) in its body.
#define IR_COMPONENT(T)                                               \
    void irDescribe_##T(::ir::ClassBuilder<T>& c);                    \
    [[maybe_unused]] static const ::ir::ComponentClass& irClass_##T = \
        ::ir::registerComponent<T>(#T, &irDescribe_##T);              \
    void irDescribe_##T([[maybe_unused]] ::ir::ClassBuilder<T>& c)

#define IR_COMPONENT_ACCESS(T) friend void irDescribe_##T(::ir::ClassBuilder<T>& c)
