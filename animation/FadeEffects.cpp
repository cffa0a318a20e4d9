#include "animation/FadeEffects.h"

#include <algorithm>
#include <cmath>

#include "animation/SceneSingleton.h"
#include "platform/input/Input.h"
#include "platform/render/Assets.h"
#include "platform/render/Gui.h"
#include "platform/runtime/Time.h"

namespace ir::anim {

IR_COMPONENT(FadeEffects) {
    c.startOrder(-5);  // ready before scene code that starts a fade at its own start
    c.field("FadeSpeed", &FadeEffects::FadeSpeed);
    c.field("FadeOutTexture", &FadeEffects::FadeOutTexture);
    c.field("StartBlack", &FadeEffects::StartBlack);
    c.op("FadeIn", &FadeEffects::FadeIn);
    c.op("FadeOut", &FadeEffects::FadeOut);
}

namespace {
constexpr const char* kNoFade =
    "Could not locate an FadeEffects object. You have to have exactly one FadeEffects in the "
    "scene.";
// Steps of 0.02 s do not add up to exactly 1 in single precision; this close counts as there.
constexpr float kArrival = 1e-5f;

SceneSingleton<FadeEffects> g_instance;
}  // namespace

FadeEffects* FadeEffects::Instance() {
    return g_instance.get(kNoFade);
}

void FadeEffects::onStart() {
    if (!FadeOutTexture) FadeOutTexture = std::make_shared<Texture>(1, 1, glm::vec4(1));
    Alpha = StartBlack ? 1.0f : 0.0f;
    FadeDir = -1;
    setEnabled(true);
}

void FadeEffects::onGui() {
    // The pass may run more than once in a frame; the fade belongs to the frame.
    const std::int64_t frame = Time::frameCount();
    const bool advanced = frame != advancedFrame_;
    if (advanced) {
        advancedFrame_ = frame;
        advance();
    }

    const float w = static_cast<float>(Input::screenWidth());
    const float h = static_cast<float>(Input::screenHeight());
    const int depth = Gui::depth();
    Gui::setDepth(kDepth);
    Gui::setColor({0, 0, 0, Alpha});
    if (FadeOutTexture) Gui::drawTexture({-w, 0, 2 * w, h}, *FadeOutTexture);
    Gui::setColor({});
    Gui::setDepth(depth);

    // Only the end the fade runs towards counts: with the game paused a fade in from black
    // sits at 1 and must not announce a clear screen.
    const float target = FadeDir > 0 ? 1.0f : 0.0f;
    if (advanced && Alpha == target) {
        setEnabled(false);
        OnEffectFinished();
    }
}

void FadeEffects::onDestroy() {
    g_instance.release(this);
}

void FadeEffects::advance() {
    if (!(FadeSpeed > 0)) {
        Alpha = FadeDir > 0 ? 1.0f : 0.0f;
        return;
    }
    Alpha = std::clamp(Alpha + FadeDir * FadeSpeed * Time::deltaTime(), 0.0f, 1.0f);
    if (Alpha < kArrival) Alpha = 0;
    if (Alpha > 1 - kArrival) Alpha = 1;
}

void FadeEffects::FadeIn() {
    Alpha = 0;
    FadeDir = -1;
    setEnabled(true);
}

void FadeEffects::FadeOut() {
    Alpha = 0.5f;
    FadeDir = 1;
    setEnabled(true);
}

void FadeEffects::OnEffectFinished() {
    EffectFinished.Dispatch(std::any(this));
}

}  // namespace ir::anim
