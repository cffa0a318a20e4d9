#pragma once
// The one component of a kind that a scene is meant to hold (the animator, the fade, the sound
// registry...), reached from anywhere without a scene path.
//
//   namespace { SceneSingleton<FadeEffects> g_fade; }
//   FadeEffects* FadeEffects::Instance() { return g_fade.get(kNoFadeLine); }
//   void FadeEffects::onStart()   { g_fade.claim(this); ... }     // optional
//   void FadeEffects::onDestroy() { g_fade.release(this); }
//
// The cache is a checked handle, never a pointer: a component that went with its scene (or was
// destroyed any other way) resolves to nothing, and so does one of another world, so after a
// scene load the next get() finds the new scene's component. A component on an object kept
// through the scene change stays the instance while it lives.
#include <string_view>

#include "platform/runtime/Handle.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace ir {

template <class T>
class SceneSingleton {
  public:
    // The cached component while it lives in the running world; null otherwise. Never searches.
    T* cached() const {
        T* c = ref_.get();
        if (!c) return nullptr;
        const World* world = World::currentOrNull();
        return world && &c->world() == world ? c : nullptr;
    }

    // The cached component, or the first active one of the running scene, which becomes the
    // cached one (`found` is then called on it). None at all: logs `missing` as an error and
    // returns null.
    template <class F>
    T* get(std::string_view missing, F&& found) {
        if (T* c = cached()) return c;
        World* world = World::currentOrNull();
        T* c = world ? world->findComponent<T>() : nullptr;
        ref_ = Ref<T>(c);
        if (!c) {
            log::error(missing);
            return nullptr;
        }
        found(*c);
        return c;
    }
    T* get(std::string_view missing) {
        return get(missing, [](T&) {});
    }

    // `c` becomes the instance (a component that claims the place when it starts).
    void claim(T* c) { ref_ = Ref<T>(c); }
    // Forgets `c` if it is the instance (its destruction).
    void release(const T* c) {
        if (ref_.get() == c) ref_ = Ref<T>();
    }

  private:
    Ref<T> ref_;
};

}  // namespace ir
