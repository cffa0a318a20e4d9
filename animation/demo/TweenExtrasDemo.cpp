/*
 * Runs two kinds of animation side by side: eased keyframes handed to the animator once in
 * onStart, and motion worked out frame by frame in onFrame. onStart settles `interval` and the
 * resting height first, and onFrame builds on both. Each frame first moves `grower` along z, then
 * adds to the hop clock, and when an interval has passed gives the player three fresh tweens whose
 * targets depend on whether the hop count is odd or even.
 */
#include "animation/demo/TweenExtrasDemo.h"

#include <cmath>
#include <string>

#include "animation/Keyframes.h"
#include "platform/render/Assets.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace ir::anim {

IR_COMPONENT(TweenExtrasDemo) {
    c.field("turner", &TweenExtrasDemo::turner);
    c.field("grower", &TweenExtrasDemo::grower);
    c.field("fader", &TweenExtrasDemo::fader);
    c.field("fadeMaterial", &TweenExtrasDemo::fadeMaterial);
    c.field("player", &TweenExtrasDemo::player);
    c.field("interval", &TweenExtrasDemo::interval);
    c.field("hop", &TweenExtrasDemo::hop);
}

namespace {
// Separate ids keep the three keyframes apart.
constexpr int kTurn = 1, kGrow = 2, kFade = 3;
}  // namespace

void TweenExtrasDemo::onStart() {
    // Negated so that NaN is caught as well as zero and negatives.
    if (!(interval > 0)) {
        log::error("TweenExtrasDemo: interval must be positive; using 1.5 s");
        interval = 1.5f;
    }
    // Read before the animator check, so the hops have their base height even in a scene without
    // an animator.
    if (TavroTween* t = player.get()) baseY_ = t->object().position().y;
    Animate* a = Animate::Instance();
    if (!a) return;
    if (turner) a->RotateTo(kTurn, turner, Vec3(0, 0, 60), 1.5f, 0.5f, Ease::EaseInOutBack);
    if (grower) a->ScaleTo(kGrow, grower, Vec3(1.6f), 1.2f, 0.2f, Ease::EaseOutElastic);
    if (fader && fadeMaterial)
        if (Renderer* r = fader.get()->getComponent<Renderer>()) {
            r->setMaterial(fadeMaterial);
            a->AlphaTo(kFade, fadeMaterial, 0.2f, 2.0f, 0, Ease::EaseInOutSine);
        }
}

void TweenExtrasDemo::onFrame() {
    // Back along z on Sinerp for half a second, home on Coserp: quick away, slow home.
    if (SceneObject* g = grower.get()) {
        // The remainder keeps the phase within 0 to 1 second, so the rocking repeats without a
        // jump in time.
        rock_ = std::fmod(rock_ + Time::deltaTime(), 1.0f);
        // Each half second is stretched to a full 0 to 1: a phase of 0.25 gives 0.5 on the way
        // out, and 0.75 gives 0.5 on the way back.
        const float p = rock_ < 0.5f ? rock_ * 2 : (rock_ - 0.5f) * 2;
        Vec3 at = g->localPosition();
        at.z = rock_ < 0.5f ? Animate::Interpolations::Sinerp(0, 0.6f, p)
                            : Animate::Interpolations::Coserp(0.6f, 0, p);
        g->setLocalPosition(at);
    }
    TavroTween* t = player.get();
    if (!t) return;

    clock_ += Time::deltaTime();
    if (clock_ < interval) return;
    // Subtracting keeps the overshoot, so hops don't drift: at 1.52 s with an interval of 1.5 s,
    // 0.02 s counts towards the next one.
    clock_ -= interval;
    ++hops_;
    // A tween made at run time: up on even hops, down on odd ones.
    TweenPositionObject up;
    const Vec3 p0 = t->object().position();
    // The count was raised just before, so hop 1 goes to baseY_ + hop and hop 2 back to baseY_.
    // Heights are measured from baseY_, not from the present height, so they can't creep.
    up.tweenValue = Vec3(p0.x, hops_ % 2 ? baseY_ + hop : baseY_, p0.z);
    // Shorter than the interval, so the move can end before the next hop: 0.9 s of 1.5 s.
    up.totalTime = interval * 0.6f;
    up.ease = hops_ % 2 ? Ease::EaseOutQuad : Ease::EaseOutBounce;
    t->TweenPosition(up);
    // And a tilt and a fade of the same kind made at run time, alternating with each hop.
    TweenRotationObject tilt;
    tilt.tweenValue = Vec3(0, 0, hops_ % 2 ? 30.0f : 0.0f);
    tilt.totalTime = interval * 0.5f;
    tilt.ease = Ease::EaseInOutSine;
    t->TweenRotation(tilt);
    TweenAlphaObject fade;
    fade.tweenValue = hops_ % 2 ? 0.4f : 1.0f;
    fade.totalTime = interval * 0.5f;
    t->TweenAlpha(fade);
    log::plain("TweenExtrasDemo: hop " + std::to_string(hops_));
}

}  // namespace ir::anim
