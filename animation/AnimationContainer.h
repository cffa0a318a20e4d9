#pragma once
// The scene's ticker of playing 2D animations: every frame it ticks each registered Animation2D
// once, in registration order. Animations that start while it ticks are ticked in the same
// pass; animations that stop while it ticks leave the list after the pass and are not ticked
// again once stopped. Entries whose component is gone are dropped.
//
// Instance() finds the scene's container, or creates an object "AnimationContainer" carrying one
// when the scene has none; after a scene change it finds the new scene's, never the old one.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace ir::anim {

class Animation2D;

class AnimationContainer : public Component {
  public:
    // Lets Animation2D components with Interpolate use interpolation mode.
    bool AllowInterpolations = false;

    // The current scene's container, created when there is none; null (logged) without a world.
    static AnimationContainer* Instance();
    // As Instance, but never creates one: null when the scene has none.
    static AnimationContainer* Existing();

    // Withdraws a removal queued in this pass, then appends `ann` unless it is listed.
    void AddAnimation2D(Animation2D* ann);
    // At once outside the tick; during it, after the pass.
    void RemoveAnimation2D(Animation2D* ann);
    bool Contains(const Animation2D* ann) const;

    bool InLoop() const { return loopIndex >= 0; }
    const std::vector<Ref<Animation2D>>& AnimationList() const { return animationList; }

    void onCreate();
    void onFrame();
    void onDestroy();

  private:
    void prune();

    int loopIndex = -1;  // the entry being ticked, -1 outside the tick
    std::vector<Ref<Animation2D>> animationList;
    std::vector<Ref<Animation2D>> toBeRemoved;
};

}  // namespace ir::anim
