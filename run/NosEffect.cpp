/*
 * Swings the object's scale between two goals, with scaleState naming the one last reached, and
 * turns the object a little each frame. Reaching a goal flips the state and draws a new middle
 * width, so the pulses differ.
 */
#include "run/NosEffect.h"

#include <cmath>

#include "platform/render/Renderer.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(NosEffect) {
    c.field("smooth", &NosEffect::smooth);
}

namespace {
constexpr float kReached = 0.0001f;
constexpr float kSpinDegreesPerSecond = 50;

Vec3 lerpClamped(Vec3 a, Vec3 b, float t) {
    return glm::mix(a, b, glm::clamp(t, 0.0f, 1.0f));
}
}  // namespace

void NosEffect::onCreate() {
    rng_ = world().makeRng();
}

void NosEffect::onStart() {
    transform = &object();
    rnd = object().getComponent<Renderer>();
    vScaleMid = {1.3f, 1.3f, 1};
    vScaleTop = {1.7f, 1.7f, 1};
}

void NosEffect::onFrame() {
    const float dt = Time::deltaTime();
    const bool towardsTop = scaleState == ScaleState::Mid;
    const Vec3 goal = towardsTop ? vScaleTop : vScaleMid;
    // The factor is clamped to 1, so a long frame lands on the goal instead of passing it; at
    // smooth 58 and 1/60 s it is about 0.97.
    const Vec3 scale = lerpClamped(transform->localScale(), goal, dt * smooth);
    transform->setLocalScale(scale);
    // Only x decides arrival, within a tolerance because each frame may cover just part of the
    // gap.
    if (std::abs(scale.x - goal.x) <= kReached) {
        scaleState = towardsTop ? ScaleState::Top : ScaleState::Mid;
        vScaleMid.x = towardsTop ? rng_.range(1.1f, 1.3f) : rng_.range(1.3f, 1.5f);
    }
    transform->rotate(Vec3{0, 1, 0}, kSpinDegreesPerSecond * dt, Space::Self);
}

void NosEffect::onActivated() {
    // Activation can come before onStart has set transform.
    if (!transform) return;
    transform->setLocalScale(vScaleMid);
    if (Renderer* r = rnd.get()) r->setEnabled(true);
    scaleState = ScaleState::Mid;
}

void NosEffect::onDeactivated() {
    if (Renderer* r = rnd.get()) r->setEnabled(false);
}

}  // namespace ir
