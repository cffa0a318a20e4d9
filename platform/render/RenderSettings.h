#pragma once
// The scene's look: ambient light, fog towards the horizon, the sky and the sun's halo. One per
// scene; game code changes it through RenderSettings::current() (environments switch fog and
// light as the road changes).
#include "platform/render/RenderFrame.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace ir {

class RenderSettings : public Component {
  public:
    Color ambientLight{0.35f, 0.37f, 0.42f};
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.62f, 0.70f, 0.80f};
    float fogStartDistance = 30.0f;
    float fogEndDistance = 300.0f;
    float fogDensity = 0.01f;
    float haloStrength = 0.5f;
    Color skyTop{0.25f, 0.45f, 0.78f};
    Color skyHorizon{0.70f, 0.80f, 0.90f};
    Color skyBottom{0.35f, 0.35f, 0.38f};

    // The active settings of the scene, or null.
    static RenderSettings* current();
    void onActivated();
    void onDeactivated();
    void apply(Environment& env) const;
};

std::span<const std::pair<const char*, int>> enumNames(FogMode);

}  // namespace ir
