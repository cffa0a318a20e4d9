#pragma once
// The pulsing nitro flame: its scale swings between a top and a randomly varied middle size
// while it spins about its own up axis.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Random.h"

namespace ir {

class Renderer;

class NosEffect : public Component {
  public:
    enum class ScaleState : int { Mid = 0, Top = 1 };

    SceneObject* transform = nullptr;  // own object, set at start
    Ref<Renderer> rnd;
    Vec3 vScaleMid{0, 0, 0};
    Vec3 vScaleTop{0, 0, 0};
    ScaleState scaleState = ScaleState::Mid;
    float smooth = 58;

    void onCreate();
    void onStart();
    void onFrame();
    void onActivated();
    void onDeactivated();

  private:
    Rng rng_;
};

}  // namespace ir
