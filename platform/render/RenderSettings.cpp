/*
 * Registers the settings' fields under their text names, keeps the active settings in a LiveList,
 * and copies them into the frame's Environment. RenderSystem::build resets the environment, asks
 * current() for settings and calls apply() only when there are some, so without them the defaults
 * of Environment stay.
 */
#include "platform/render/RenderSettings.h"

#include <array>
#include "platform/runtime/LiveList.h"

namespace ir {

namespace {
glm::vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}
}  // namespace

std::span<const std::pair<const char*, int>> enumNames(FogMode) {
    // The returned span owns nothing, so the array has to be static to outlive the call.
    static const std::array<std::pair<const char*, int>, 3> names = {{
        {"linear", static_cast<int>(FogMode::Linear)},
        {"exponential", static_cast<int>(FogMode::Exponential)},
        {"exponentialSquared", static_cast<int>(FogMode::ExponentialSquared)},
    }};
    return names;
}

IR_COMPONENT(RenderSettings) {
    c.field("ambientLight", &RenderSettings::ambientLight);
    c.field("fog", &RenderSettings::fog);
    c.field("fogMode", &RenderSettings::fogMode);
    c.field("fogColor", &RenderSettings::fogColor);
    c.field("fogStartDistance", &RenderSettings::fogStartDistance);
    c.field("fogEndDistance", &RenderSettings::fogEndDistance);
    c.field("fogDensity", &RenderSettings::fogDensity);
    c.field("haloStrength", &RenderSettings::haloStrength);
    c.field("skyTop", &RenderSettings::skyTop);
    c.field("skyHorizon", &RenderSettings::skyHorizon);
    c.field("skyBottom", &RenderSettings::skyBottom);
}

RenderSettings* RenderSettings::current() {
    // With several active at once, only the one the list gives as first is used.
    return LiveList<RenderSettings>::first();
}
void RenderSettings::onActivated() {
    LiveList<RenderSettings>::add(this);
}
void RenderSettings::onDeactivated() {
    LiveList<RenderSettings>::remove(this);
}

// Writes each setting whether or not fog is on, and drops the alpha of the colours, since the
// environment takes plain rgb.
void RenderSettings::apply(Environment& env) const {
    env.ambient = rgb(ambientLight);
    env.fog.enabled = fog;
    env.fog.mode = fogMode;
    env.fog.color = rgb(fogColor);
    env.fog.start = fogStartDistance;
    env.fog.end = fogEndDistance;
    env.fog.density = fogDensity;
    env.haloStrength = haloStrength;
    env.skyTop = rgb(skyTop);
    env.skyHorizon = rgb(skyHorizon);
    env.skyBottom = rgb(skyBottom);
}

}  // namespace ir
