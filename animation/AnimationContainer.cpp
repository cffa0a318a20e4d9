/*
 * Keeps a list of handles to playing animations and ticks them from onFrame, with a file-wide
 * handle that saves searching the world for the container on each request. Starting and stopping
 * go through AddAnimation2D and RemoveAnimation2D, which may be called from inside a tick;
 * loopIndex tells them whether a pass is running. During a pass the list only grows, and prune
 * carries out the queued removals afterwards.
 */
#include "animation/AnimationContainer.h"

#include <algorithm>

#include "animation/Animation2D.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir::anim {

IR_COMPONENT(AnimationContainer) {
    c.field("AllowInterpolations", &AnimationContainer::AllowInterpolations);
}

namespace {
// A handle, never a pointer: the cached container goes with its scene.
Ref<AnimationContainer> g_instance;

// A cached container counts only if it belongs to the current world, its object is not destroyed
// and it is active and enabled; otherwise Existing searches again.
bool usable(const AnimationContainer* c, const World* world) {
    return c && world && &c->world() == world && !c->object().destroyed() &&
           c->isActiveAndEnabled();
}

bool same(const Ref<Animation2D>& r, const Animation2D* a) {
    return r == Ref<Animation2D>(a);
}
}  // namespace

AnimationContainer* AnimationContainer::Existing() {
    World* world = World::currentOrNull();
    if (AnimationContainer* cached = g_instance.get(); usable(cached, world)) return cached;
    AnimationContainer* found = world ? world->findComponent<AnimationContainer>() : nullptr;
    // Stored even when null, so a stale handle is not kept after a search that finds nothing.
    g_instance = found;
    return found;
}

AnimationContainer* AnimationContainer::Instance() {
    if (AnimationContainer* c = Existing()) return c;
    World* world = World::currentOrNull();
    if (!world) {
        log::error("AnimationContainer: no world to create the container in");
        return nullptr;
    }
    SceneObject* o = world->createObject("AnimationContainer");
    AnimationContainer* c = o->addComponent<AnimationContainer>();
    g_instance = c;
    return c;
}

void AnimationContainer::onCreate() {
    // Room up front so registering rarely grows the lists during play.
    animationList.reserve(64);
    toBeRemoved.reserve(16);
    // Animations still playing on objects that outlived the last scene's container.
    World& w = world();
    for (Animation2D* a : w.findComponents<Animation2D>(true))
        if (a->IsPlaying()) AddAnimation2D(a);
}

void AnimationContainer::onDestroy() {
    // Cleared only if the handle still refers to this container; another one may have been cached
    // in the meantime.
    if (g_instance.get() == this) g_instance = Ref<AnimationContainer>();
}

void AnimationContainer::AddAnimation2D(Animation2D* ann) {
    if (!ann) {
        log::error("AnimationContainer.AddAnimation2D: no animation given");
        return;
    }
    // An animation stopped and restarted within one pass is still listed, so withdrawing its
    // queued removal is enough: it keeps its place and is not added twice.
    if (InLoop())
        std::erase_if(toBeRemoved, [&](const Ref<Animation2D>& r) { return same(r, ann); });
    if (!Contains(ann)) animationList.emplace_back(ann);
}

void AnimationContainer::RemoveAnimation2D(Animation2D* ann) {
    if (!ann) return;
    if (!InLoop()) {
        std::erase_if(animationList, [&](const Ref<Animation2D>& r) { return same(r, ann); });
        return;
    }
    // Queued once, however often the same animation is stopped during the pass.
    if (std::none_of(toBeRemoved.begin(), toBeRemoved.end(),
                     [&](const Ref<Animation2D>& r) { return same(r, ann); }))
        toBeRemoved.emplace_back(ann);
}

bool AnimationContainer::Contains(const Animation2D* ann) const {
    return ann && std::any_of(animationList.begin(), animationList.end(),
                              [&](const Ref<Animation2D>& r) { return same(r, ann); });
}

void AnimationContainer::onFrame() {
    // Removals are queued only during a pass, and the pass ends in prune, so an empty list leaves
    // none waiting.
    if (animationList.empty()) return;
    // By index, the length re-read each step: animations started by a tick are appended and
    // ticked in this pass; removals wait in toBeRemoved so the index keeps its place.
    for (loopIndex = 0; loopIndex < static_cast<int>(animationList.size()); ++loopIndex) {
        Animation2D* a = animationList[static_cast<std::size_t>(loopIndex)].get();
        if (a && a->IsPlaying()) a->Tick();
    }
    loopIndex = -1;
    // If A's tick in the list A, B queues the removal of B and adds C, the list is A, B, C until
    // here and A, C afterwards.
    prune();
}

void AnimationContainer::prune() {
    if (!toBeRemoved.empty()) {
        for (const Ref<Animation2D>& r : toBeRemoved)
            std::erase_if(animationList, [&](const Ref<Animation2D>& e) { return e == r; });
        toBeRemoved.clear();
    }
    std::erase_if(animationList, [](const Ref<Animation2D>& e) { return !e.get(); });
}

}  // namespace ir::anim
