#pragma once
// A listener list whose owner dispatches to every listener with an argument list. Listeners may
// attach and remove listeners (themselves included) while a dispatch runs, and may dispatch
// again from inside a listener.
#include <any>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/runtime/Component.h"

namespace ir {

using EventArgs = std::vector<std::any>;

// A callable with an identity, so the same listener can be found again to be removed.
class EventListener {
  public:
    using Fn = std::function<void(const EventArgs*)>;

    // A member function of an object: equal to another made from the same pair. One of a
    // component is never called once the component is destroyed.
    template <class T>
    static EventListener of(T* object, void (T::*method)(const EventArgs*)) {
        EventListener l;
        l.object_ = object;
        static_assert(sizeof(method) <= sizeof(l.method_));
        std::memcpy(l.method_, &method, sizeof(method));
        if constexpr (std::is_base_of_v<Component, T>)
            l.fn_ = [owner = Ref<T>(object), method](const EventArgs* args) {
                if (T* o = owner.get()) (o->*method)(args);
            };
        else
            l.fn_ = [object, method](const EventArgs* args) { (object->*method)(args); };
        return l;
    }
    // A free callable told apart by `key` (any address that identifies it).
    static EventListener keyed(const void* key, Fn fn) {
        EventListener l;
        l.object_ = key;
        l.fn_ = std::move(fn);
        return l;
    }

    void operator()(const EventArgs* args) const {
        if (fn_) fn_(args);
    }
    bool operator==(const EventListener& o) const {
        return object_ == o.object_ && std::memcmp(method_, o.method_, sizeof(method_)) == 0;
    }

  private:
    const void* object_ = nullptr;
    unsigned char method_[2 * sizeof(void*)] = {};
    Fn fn_;
};

class EventDispatcher {
  public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void AttachListener(const EventListener& delegateMethod);
    void RemoveListener(const EventListener& delegateMethod);
    bool HasListener(const EventListener& delegateMethod) const;
    EventDispatcher& operator+=(const EventListener& l) {
        AttachListener(l);
        return *this;
    }
    EventDispatcher& operator-=(const EventListener& l) {
        RemoveListener(l);
        return *this;
    }

    void Dispatch(const EventArgs& parameters);
    void Dispatch(std::any param);
    void Dispatch();

    std::string ToString() const;
    int listenerCount() const { return static_cast<int>(delegates.size()); }
    bool dispatching() const { return passes_ != nullptr; }

  private:
    // One running dispatch; nested dispatches stack, each keeping its own position.
    struct Pass {
        int idx;
        int count;
        Pass* outer;
    };
    void run(const EventArgs* args);

    std::vector<EventListener> delegates;
    Pass* passes_ = nullptr;
    EventArgs objTemp{std::any()};
};

}  // namespace ir
