/*
 * Builds a sequence of thirteen steps from the scene's objects, plays it through the shared
 * Animate and, with loop set, builds it afresh each time it completes. Control comes back in two
 * ways: the finish listener logs each reported id and starts the next pass, while onFrame polls
 * the running sequence to keep the label up to date. The keyframes hold the state of the
 * animation; the component itself keeps the sequence pointer, a pass counter and the last index
 * shown.
 */
#include "animation/demo/KeyframeDemo.h"

#include <array>

#include "animation/Keyframes.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace ir::anim {

IR_COMPONENT(KeyframeDemo) {
    c.field("cube", &KeyframeDemo::cube);
    c.field("pillar", &KeyframeDemo::pillar);
    c.field("orb", &KeyframeDemo::orb);
    c.field("pivot", &KeyframeDemo::pivot);
    c.field("panel", &KeyframeDemo::panel);
    c.field("flag", &KeyframeDemo::flag);
    c.field("light", &KeyframeDemo::light);
    c.field("camera", &KeyframeDemo::camera);
    c.field("label", &KeyframeDemo::label);
    c.field("crossFade", &KeyframeDemo::crossFade);
    c.field("textureA", &KeyframeDemo::textureA);
    c.field("textureB", &KeyframeDemo::textureB);
    c.field("loop", &KeyframeDemo::loop);
}

namespace {
constexpr int kSequence = 1;
// The bounce is not an entry of the sequence: step 26 starts it from a callback, so it needs an id
// of its own that no step uses.
constexpr int kBounce = 40;

struct StepName {
    int id;
    const char* name;
};
// clang-format off
constexpr std::array kSteps = {
    StepName{kSequence, "sequence"},
    StepName{20, "reset (callback)"},        StepName{21, "place and show (command group)"},
    StepName{22, "move"},                    StepName{23, "delay"},
    StepName{24, "turn, grow, recolour, dim (simultaneous)"},
    StepName{241, "turn"},                   StepName{242, "grow"},
    StepName{243, "recolour"},               StepName{244, "dim the light"},
    StepName{25, "swing the orb (delayed start)"},
    StepName{26, "drop the pillar (callback)"}, StepName{kBounce, "pillar bounce (eased tween)"},
    StepName{27, "sleep"},                   StepName{28, "narrow the view (camera settings)"},
    StepName{29, "cross-fade the panel"},
    StepName{30, "settle (simultaneous)"},
    StepName{301, "widen the view"},         StepName{302, "light up"},
    StepName{303, "shrink"},                 StepName{304, "turn back"},
    StepName{31, "hide (command group)"},    StepName{32, "delay"},
};
// clang-format on

const char* stepName(int id) {
    for (const StepName& s : kSteps)
        if (s.id == id) return s.name;
    return "?";
}

// Step 21 places the cube at kCubeHome and the pillar at kPillarRaised, which makes the passes
// repeatable. Step 22 then moves the cube 1.4 units along x, and the drop brings the pillar down
// by 2.45.
const Vec3 kCubeHome{-3, 0.5f, 0};
const Vec3 kCubeStop{-1.6f, 0.5f, 0};
const Vec3 kPillarRaised{3, 3.2f, 0};
const Vec3 kPillarDown{3, 0.75f, 0};
}  // namespace

void KeyframeDemo::onStart() {
    animate_ = Animate::Instance();
    Animate* a = animate_.get();
    if (!a) return;  // Instance has said why
    // Registered before the first pass so that its first completion is heard. The Ref is tested on
    // each call because Animate keeps the callback and the component may be gone by then.
    a->AddFinished(this, [self = Ref<KeyframeDemo>(this)](int id) {
        if (KeyframeDemo* d = self.get()) d->finished(id);
    });
    startPass();
}

void KeyframeDemo::onFrame() {
    showStep();
}

void KeyframeDemo::onDestroy() {
    if (Animate* a = animate_.get()) a->RemoveFinished(this);
}

// Everything the keyframes use is checked up front, and a failed check ends the looping. label is
// left out on purpose, as showStep simply does nothing without one.
void KeyframeDemo::startPass() {
    Animate* a = animate_.get();
    SceneObject* c = cube.get();
    Renderer* cubeLook = c ? c->getComponent<Renderer>() : nullptr;
    Camera* cam = camera ? camera->getComponent<Camera>() : nullptr;
    Light* lamp = light ? light->getComponent<Light>() : nullptr;
    if (!a || !cubeLook || !cubeLook->sharedMaterial() || !pillar || !orb || !panel || !flag ||
        !cam || !lamp || !crossFade || !textureA || !textureB) {
        log::error("KeyframeDemo on '" + object().name() +
                   "': needs cube (with a renderer), pillar, orb, panel, flag, light, camera, "
                   "crossFade, textureA and textureB");
        return;
    }
    ++pass_;
    log::plain("KeyframeDemo: pass " + std::to_string(pass_) + " begins");
    using A = Animate;
    // The reset callback and the ColorLerp hold this same pointer, so both colour one material and
    // it lives as long as they do.
    std::shared_ptr<Material> cubeMaterial = cubeLook->sharedMaterial();
    const std::shared_ptr<Texture> next = pass_ % 2 == 1 ? textureB : textureA;
    // Half a turn past the orb's angle at the moment the pass is built: from 30 degrees the target
    // is 210. Nothing should turn the orb between here and step 25, or the swing is no longer half
    // a turn.
    const float orbEnd = orb->localEulerAngles().z + 180;
    const Ref<KeyframeDemo> self(this);

    // The cube's colour needs just the captured material, so it is set first; the panel is reached
    // through the component and is skipped when that is gone.
    auto reset = [self, cubeMaterial](int, const std::any&) {
        cubeMaterial->setMainColor({0.85f, 0.2f, 0.15f, 1});
        KeyframeDemo* d = self.get();
        if (!d) return;
        if (SceneObject* p = d->panel.get())
            if (auto* r = p->getComponent<Renderer>(); r && r->sharedMaterial()) {
                // Opaque again, at the colour alpha that starts a cross-fade from 0.
                r->sharedMaterial()->setShader("Unlit/Texture");
                r->sharedMaterial()->setColor("_Color", {1, 1, 1, 0.5f});
            }
    };
    // Starts the tween and returns, so the sequence goes on to its sleep step while the pillar is
    // still falling.
    auto drop = [self](int, const std::any&) {
        KeyframeDemo* d = self.get();
        if (d && d->animate_)
            d->animate_->MoveTo(kBounce, d->pillar, kPillarDown, 1.2f, 0, Ease::EaseOutBounce);
    };

    // Some steps rely on values an earlier one leaves behind. Step 244 dims the light from 1 to
    // 0.55 and 302 starts from 0.55; step 28 sets the field of view to 50 and 301 eases it from 50
    // to 60. Change such pairs together, or the value jumps when the later step begins. Step 28
    // selects Fov alone, so its position, rotation and scale arguments are not used.
    std::vector<A::KeyFramePtr> steps = {
        std::make_shared<A::InvokeDelagate>(20, reset),
        std::make_shared<A::CommandGroupKeyFrame>(
            21,
            std::vector<A::CommandPtr>{std::make_shared<A::SetLocalPosition>(cube, kCubeHome),
                                       std::make_shared<A::SetLocalScale>(cube, Vec3(1)),
                                       std::make_shared<A::SetLocalPosition>(pillar, kPillarRaised),
                                       std::make_shared<A::SetVisibleAnimation2D>(flag, true)}),
        std::make_shared<A::MoveToKeyFrame>(22, cube, kCubeStop, 1.25f),
        std::make_shared<A::DelayKeyframe>(23, 0.3f),
        std::make_shared<A::SimultaneousKeyFrame>(
            24,
            std::vector<A::KeyFramePtr>{
                std::make_shared<A::RotateToKeyFrame>(241, cube, angleAxis(45, {0, 1, 0}), 1.5f),
                std::make_shared<A::ScaleToKeyFrame>(242, cube, Vec3(1.5f), 1.5f),
                std::make_shared<A::ColorLerp>(243, cubeMaterial, Color{0.95f, 0.75f, 0.15f}, 1.5f),
                std::make_shared<A::EaseFloatKeyFrame>(244, "intensity", lamp, 1.0f, 0.55f, 0.7f,
                                                       2)}),
        std::make_shared<A::TimeKeyFrame>(25, 0.25f,
                                          std::make_shared<A::RotateAroundKeyFrame>(
                                              251, orb, pivot, Vec3{0, 0, 1}, orbEnd, 5.0f)),
        std::make_shared<A::InvokeDelagate>(26, drop),
        std::make_shared<A::SleepKeyFrame>(27, 0.6f),
        std::make_shared<A::CameraSettings>(28, cam, 50.0f, Vec3(0), Quat(1, 0, 0, 0), Vec3(1),
                                            A::CameraSettingsFlags::Fov),
        std::make_shared<A::TextureLerp>(29, panel, crossFade, next, 0.8f),
        std::make_shared<A::SimultaneousKeyFrame>(
            30,
            std::vector<A::KeyFramePtr>{
                std::make_shared<A::EaseFloatKeyFrame>(301, "fieldOfView", cam, 50.0f, 60.0f, 1.0f,
                                                       3),
                std::make_shared<A::EaseFloatKeyFrame>(302, "intensity", lamp, 0.55f, 1.0f, 1.0f,
                                                       1),
                std::make_shared<A::ScaleToKeyFrame>(303, cube, Vec3(1), 1.5f),
                std::make_shared<A::RotateToKeyFrame>(304, cube, Quat(1, 0, 0, 0), 1.5f)}),
        std::make_shared<A::CommandGroupKeyFrame>(
            31,
            std::vector<A::CommandPtr>{std::make_shared<A::SetVisibleAnimation2D>(flag, false)}),
        std::make_shared<A::DelayKeyframe>(32, 0.5f),
    };
    sequence_ = a->PlaySequence(kSequence, std::move(steps));
    // Matches neither a real index nor the -1 that stands for done, so the next frame rewrites the
    // label even if the index is the same as before.
    shownStep_ = -2;
}

void KeyframeDemo::finished(int id) {
    log::plain("KeyframeDemo: finished " + std::to_string(id) + " " + stepName(id));
    if (id != kSequence) return;
    log::plain("KeyframeDemo: pass " + std::to_string(pass_) + " done");
    // Replaces sequence_ from inside the finish callback; showStep reads the pointer anew on each
    // frame and so follows the new pass.
    if (loop) startPass();
}

void KeyframeDemo::showStep() {
    TextMesh* text = label ? label->getComponent<TextMesh>() : nullptr;
    if (!text || !sequence_) return;
    // Once the sequence has stopped playing its index is not consulted; -1 takes its place and
    // leads to "done".
    const int index = animate_ && animate_->IsPlaying(sequence_) ? sequence_->index : -1;
    // The text is rebuilt just when the step changes, not on every frame.
    if (index == shownStep_) return;
    shownStep_ = index;
    // Catches the -1 as well as an index past the last keyframe, either of which would read
    // outside KeyFrames below.
    if (index < 0 || index >= static_cast<int>(sequence_->KeyFrames.size())) {
        text->text = "done";
        return;
    }
    const int id = sequence_->KeyFrames[static_cast<std::size_t>(index)]->GetId();
    // The index is shown counted from 1: index 4 in pass 2 reads "pass 2  step 5/13: turn, grow,
    // recolour, dim (simultaneous)".
    text->text = "pass " + std::to_string(pass_) + "  step " + std::to_string(index + 1) + "/" +
                 std::to_string(sequence_->KeyFrames.size()) + ": " + stepName(id);
}

}  // namespace ir::anim
