#pragma once
// Drives the parts of the Sprites scene that a file alone cannot: every `interval` seconds it
// shows the one-shot burst again, moves it to the next of `spots` (a MoveToAnimation2D
// keyframe) and plays it (a PlayAnimation2D keyframe with a frame callback), logging
// "SpritesDemo: burst <n>" and "SpritesDemo: burst <n> at frame 3". It also pauses `paused`
// on every other burst and resumes it on the next (OnPause / OnResume), and at its start makes a
// copy of `cloned` (Clone), placed `cloneOffset` away, which an AnnRotateTo keyframe turns a
// quarter further in its plane at every burst.
#include <vector>

#include "animation/Animation2D.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"

namespace ir::anim {

class SpritesDemo : public Component {
  public:
    Ref<Animation2D> burst;
    float interval = 1.5f;    // seconds between bursts
    std::vector<Vec2> spots;  // local x, y the burst moves to, in turn
    Ref<Animation2D> paused;
    Ref<Animation2D> cloned;
    Vec3 cloneOffset{0, -8, 0};

    Animation2D* copy() const { return copy_.get(); }

    void onStart();
    void onFrame();

  private:
    void fire();

    float clock_ = 0;
    int bursts_ = 0;
    Ref<Animation2D> copy_;
};

}  // namespace ir::anim
