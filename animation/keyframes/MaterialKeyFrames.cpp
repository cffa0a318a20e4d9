/*
 * Fades a material's alpha, blends its main colour, or cross-fades a renderer from one texture to
 * another. The first two write to the target material directly. The cross-fade lends the renderer
 * another material: Start saves the present one and fills in the fade material, Update moves the
 * alpha, and Stop finishes the saved material and puts it back. TextureLerpNoAlpha keeps that
 * sequence and replaces just the colour steps, through prepareColors, applyAlpha and endColor.
 */
#include "animation/keyframes/MaterialKeyFrames.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "animation/keyframes/KeyFrameSupport.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace ir::anim {

namespace {
constexpr const char* kCrossFadeShader = "2D/Zbuf/UnlitAlphaMulti";
constexpr const char* kColoringShader = "2D/Zbuf/UnlitAlphaColoring";

Color toColor(Vec4 v) {
    return {v.r, v.g, v.b, v.a};
}
}  // namespace

// --- AlphaToParam ---

Animate::AlphaToParam::AlphaToParam(int id, std::shared_ptr<ir::Material> target, float destination,
                                    float seconds, float delay, Ease ease)
    : KeyFrameBase(id),
      Target(std::move(target)),
      Speed(seconds),
      tween(std::make_shared<TweenAlphaObject>()) {
    // The starting alpha is taken here, not in Start, so a replay begins from the same alpha even
    // if the material has changed since.
    tween->startValue = Target ? Target->mainColor().a : 0.0f;
    tween->tweenValue = destination;
    tween->Schedule(seconds, delay, ease);
    if (!Target) log::error("AlphaToParam " + std::to_string(id) + " has no material");
}

void Animate::AlphaToParam::Start() {
    if (tween->ended()) tween->Replay();
}

void Animate::AlphaToParam::DetectDelay() {
    tween->DetectDelay();
}

bool Animate::AlphaToParam::UpdateTween() {
    // A missing material ends the keyframe at its first update, after the error logged at
    // construction.
    if (!Target || tween->ended()) return false;
    // Still waiting for the delay: true keeps the keyframe alive while the material stays
    // untouched.
    if (!tween->canStart()) return true;
    // The whole colour is read afresh each frame, so changes made elsewhere to red, green and blue
    // survive the fade.
    Vec4 c = Target->mainColor();
    float t = 0;
    // Once the curve has no time left, the exact target is written and the tween marked ended,
    // which is what lets a later Start replay it.
    if (!tween->CurveTime(t)) {
        c.a = tween->tweenValue;
        Target->setMainColor(c);
        tween->setEnded(true);
        return false;
    }
    // The curve takes a change, not an end: from alpha 1 to 0.2 it gets 1 and -0.8.
    c.a = Equations::ChangeFloat(t, tween->startValue, tween->tweenValue - tween->startValue,
                                 tween->totalTime, tween->ease);
    Target->setMainColor(c);
    return true;
}

bool Animate::AlphaToParam::IsEqual(const IAnimateKeyFrame& obj) const {
    return support::sameKind(*this, obj, &AlphaToParam::Id);
}

// --- ColorLerp ---

void Animate::ColorLerp::Start() {
    // The start colour is sampled at each Start, so a restarted blend sets out from whatever the
    // material shows then.
    Elapsed = 0;
    if (Target) StartColor = toColor(Target->mainColor());
    Destination.a = 1;
    IsPlaying = true;
}

bool Animate::ColorLerp::Update() {
    if (!Target) return IsPlaying = false;
    Elapsed = support::advance(Elapsed, Speed);
    // Holds from just above 0.995 and for any overshoot: a clock at 1.2 gives -0.2. The exact
    // destination is written, so no remainder is left.
    if (1 - Elapsed < MinArrivalDistance) {
        Target->setMainColor(Destination.vec());
        IsPlaying = false;
        return false;
    }
    // Blends from the saved start colour, not the current one, which keeps the change even over
    // time.
    Target->setMainColor(support::lerp(StartColor.vec(), Destination.vec(), Elapsed));
    return IsPlaying;
}

// Compares ids, not materials, so two blends of one material under different ids are not equal.
bool Animate::ColorLerp::IsEqual(const IAnimateKeyFrame& obj) const {
    return support::sameKind(*this, obj, &ColorLerp::Id);
}

// --- TextureLerp ---

Renderer* Animate::TextureLerp::renderer() const {
    SceneObject* o = Target.get();
    return o ? o->getComponent<Renderer>() : nullptr;
}

void Animate::TextureLerp::Start() {
    Renderer* r = renderer();
    // Leaving here on a first start keeps fading_ false, so Update ends at once and Stop doesn't
    // touch the renderer.
    if (!r || !Material || !r->drawnMaterial()) {
        log::error("TextureLerp " + std::to_string(Id) +
                   ": needs a target with a renderer and a material, and a cross-fade material");
        IsPlaying = false;
        return;
    }
    // The renderer's own copy has no shared handle; a copy of it stands in, so restoring the
    // renderer keeps what was changed on it.
    std::shared_ptr<ir::Material> present =
        r->drawnMaterial() == r->sharedMaterial().get()
            ? r->sharedMaterial()
            : std::make_shared<ir::Material>(*r->drawnMaterial());
    present->setShader(kCrossFadeShader);
    EndAlpha = 1;
    Elapsed = 0;
    IsPlaying = true;
    // Stop needs this handle, since the renderer is about to be given the fade material instead.
    SaveMaterial = present;
    Source = present->texture("_MainTex");
    const Vec4 c = present->mainColor();
    // An opaque material, alpha 1, gives a start of -0.5; one with alpha 0.5 gives 0.
    StartAlpha = 0.5f - c.a;
    Alpha = StartAlpha;
    prepareColors(toColor(c));
    setTextures();
    // Shown only after its colours and textures are set, so the renderer doesn't draw values left
    // over from an earlier fade.
    r->setSharedMaterial(Material);
    fading_ = true;
}

void Animate::TextureLerp::prepareColors(Color c) {
    Material->setColor("_Color", {c.r, c.g, c.b, 1 - StartAlpha});
    // MatColor keeps the original red, green and blue, so applyAlpha has just the alpha to change
    // each frame.
    MatColor = {c.r, c.g, c.b, StartAlpha};
    Material->setColor("_SubColor", MatColor.vec());
}

void Animate::TextureLerp::applyAlpha() {
    MatColor.a = Alpha;
    Material->setColor("_SubColor", MatColor.vec());
}

void Animate::TextureLerp::setTextures() {
    Material->setTexture("_MainTex", Source);
    Material->setTexture("_SubTex", Destination);
}

bool Animate::TextureLerp::Update() {
    if (!IsPlaying || !fading_) return false;
    // Clamped: the cosine turns back past a fraction of 1, so a long frame must not wrap it.
    Elapsed = std::min(support::advance(Elapsed, Speed), 1.0f);
    Alpha = Interpolations::Coserp(StartAlpha, EndAlpha, Elapsed);
    if (std::abs(EndAlpha - Alpha) < MinArrivalDistance || Elapsed >= 1) {
        Alpha = EndAlpha;
        IsPlaying = false;
    }
    // Must come before Stop: it copies the final alpha into the colour that endColor() returns and
    // Stop writes to the saved material.
    applyAlpha();
    if (IsPlaying) return true;
    Stop();
    return false;
}

void Animate::TextureLerp::Stop() {
    // Update calls Stop at the natural end, so a further call finds nothing to do and can't
    // override a material the renderer was given since.
    if (!fading_) return;
    fading_ = false;
    IsPlaying = false;
    SaveMaterial->setTexture("_MainTex", Destination);
    SaveMaterial->setColor("_Color", endColor().vec());
    SaveMaterial->setShader(kColoringShader);
    // The saved material is finished even when the target is gone; just the hand-back is skipped.
    if (Renderer* r = renderer()) r->setSharedMaterial(SaveMaterial);
}

// The exact kind counts, so a TextureLerp and a TextureLerpNoAlpha on the same object are not
// equal.
bool Animate::TextureLerp::IsEqual(const IAnimateKeyFrame& obj) const {
    return support::sameKind(*this, obj, &TextureLerp::Target);
}

void Animate::TextureLerp::ReverseNow() {
    // The clock and alpha run on as before; just the textures trade places.
    std::swap(Source, Destination);
    if (Material) setTextures();
}

void Animate::TextureLerp::ReverseNow(std::shared_ptr<Texture> destination) {
    Destination = std::move(destination);
    // Mirrors the progress: 0.3 becomes 0.7. Update caps the clock at 1, so the result can't fall
    // below 0. The next Update works Alpha out again from this clock.
    Elapsed = 1 - Elapsed;
    Alpha = 1 - Alpha;
    if (Material) setTextures();
}

// --- TextureLerpNoAlpha ---

Animate::TextureLerpNoAlpha::TextureLerpNoAlpha(int id, ObjectRef target,
                                                std::shared_ptr<ir::Material> sharedMat,
                                                std::shared_ptr<Texture> destination, float speed,
                                                Color destinationCol)
    : TextureLerp(id, target, std::move(sharedMat), std::move(destination), speed),
      DestinationCol(destinationCol),
      StartColor(Material ? toColor(Material->mainColor()) : Color()) {}

// Start calls this in place of the base version. The alpha passed in with DestinationCol is
// dropped, as the fade supplies its own from the first applyAlpha on.
void Animate::TextureLerpNoAlpha::prepareColors(Color c) {
    DestinationCol.a = 0;
    Material->setColor("_SubColor", DestinationCol.vec());
    Material->setColor("_Color", {c.r, c.g, c.b, StartAlpha});
    Material->setColor("_SubColor", DestinationCol.vec());
}

void Animate::TextureLerpNoAlpha::applyAlpha() {
    // Stored in DestinationCol itself because endColor() hands that colour to Stop.
    DestinationCol.a = Alpha;
    Material->setColor("_SubColor", DestinationCol.vec());
}

}  // namespace ir::anim
