/*
 * Runs a list of tweens that move, turn or fade the component's own object. Adding a tween copies
 * its description and stamps it with the current game time. Each frame then makes two walks over
 * the list: DetectDelay starts tweens whose wait is over and records where the object is, and
 * UpdateTween applies the eased value or the exact end value. Ended tweens are either dropped or,
 * when looping, kept until the whole list has ended and can be rescheduled together.
 */
#include "animation/TavroTween.h"

#include <algorithm>

#include "animation/Equations.h"
#include "platform/render/GuiTexture.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace ir::anim {

IR_COMPONENT(TavroTween) {
    c.field("positions", &TavroTween::positions);
    c.field("rotations", &TavroTween::rotations);
    c.field("alphas", &TavroTween::alphas);
    c.field("loopArray", &TavroTween::loopArray);
    c.op("AddTweens", &TavroTween::AddTweens);
    c.op("MakeLoop", &TavroTween::MakeLoop);
}

namespace {
// Seconds since the tween's delay ran out, and whether its end has passed; false for a
// duration of zero or less, which has no time to run.
struct Progress {
    float t;
    bool running;
};
Progress progress(const BaseTweenObject& tween) {
    const float begin = tween.startTime() + tween.delay;
    const float d = tween.totalTime;
    const float now = Time::time();
    // Added at 10 with delay 1 and duration 2, a tween begins at 11: at 12 t is 1, at 13 it still
    // runs with t = 2, and just after 13 it is over. Writing the test as d > 0 also makes a
    // duration that is not a number count as over.
    return {now - begin, d > 0 && !(now > begin + d)};
}
}  // namespace

// --- start and frame ---

void TavroTween::onStart() {
    // Tweens added before the start are discarded here; only the scene's descriptions remain.
    tweens.clear();
    tweens.reserve(positions.size() + rotations.size() + alphas.size());
    AddTweens();
}

void TavroTween::onFrame() {
    // Starting comes first, so a tween whose delay has just run out has its start value captured
    // before its first update, in the same frame.
    DetectDelay();
    UpdateTween();
}

// --- adding ---

void TavroTween::AddTweens() {
    for (const TweenPositionObject& p : positions) TweenPosition(p);
    for (const TweenRotationObject& r : rotations) TweenRotation(r);
    for (const TweenAlphaObject& a : alphas) TweenAlpha(a);
}

template <class T>
void TavroTween::add(const T& obj) {
    auto tween = std::make_shared<T>();
    tween->setStartTime(Time::time());
    // Copies timing, curve and kind but not the target value, which is typed per kind and assigned
    // separately. The description itself is never scheduled, so it can be added repeatedly.
    tween->CopyTween(obj);
    tween->tweenValue = obj.tweenValue;
    tween->Init();
    tweens.push_back(std::move(tween));
}

void TavroTween::TweenPosition(const TweenPositionObject& obj) {
    add(obj);
}
void TavroTween::TweenRotation(const TweenRotationObject& obj) {
    add(obj);
}
void TavroTween::TweenAlpha(const TweenAlphaObject& obj) {
    add(obj);
}

// --- the walks ---

void TavroTween::DetectDelay() {
    const float now = Time::time();
    // By index: nothing here adds tweens, but a tween's kind may end others.
    for (std::size_t i = 0; i < tweens.size(); ++i) {
        BaseTweenObject& tween = *tweens[i];
        // The comparison is strict: even with no delay a tween waits until the clock has moved
        // past the time it was added, and while game time stands still nothing starts.
        if (tween.canStart() || !(now > tween.startTime() + tween.delay)) continue;
        captureStart(tween);
        // This also ends tweens of the kind that are still waiting. Those with the same
        // identifier, made at the same game time, are spared, so a batch of alpha tweens with
        // delays 0 and 0.5 can play in sequence.
        ClearTweensSameType(tween);
        tween.setCanStart(true);
    }
}

void TavroTween::UpdateTween() {
    std::size_t endedCount = 0;
    for (std::size_t i = 0; i < tweens.size(); ++i) {
        BaseTweenObject& tween = *tweens[i];
        if (tween.canStart() && !tween.ended()) {
            // The casts rely on the kind tag matching the object's real type; add keeps them in
            // step by creating a T and copying the tag from a T.
            switch (tween.tweenType()) {
                case TweenType::TweenPosition:
                    UpdatePosition(static_cast<TweenPositionObject&>(tween));
                    break;
                case TweenType::TweenRotation:
                    UpdateRotation(static_cast<TweenRotationObject&>(tween));
                    break;
                case TweenType::TweenAlpha:
                    UpdateAlpha(static_cast<TweenAlphaObject&>(tween));
                    break;
            }
        }
        // Counted outside the branch above so that tweens ended earlier, or ended before they ever
        // started, are included; otherwise a loop would never see the full count.
        if (tween.ended()) ++endedCount;
    }
    if (endedCount == 0 || tweens.empty()) return;
    if (loopArray) {
        if (endedCount == tweens.size()) MakeLoop();
        // Ended tweens must stay in the list until the last one finishes, because MakeLoop
        // restarts the existing objects rather than adding new ones.
        return;
    }
    // Without a loop an ended tween never runs again: keep the walks short.
    std::erase_if(tweens, [](const auto& t) { return t->ended(); });
}

void TavroTween::ClearTweensSameType(const BaseTweenObject& obj) {
    for (const auto& t : tweens)
        if (t->tweenType() == obj.tweenType() && t->id() != obj.id()) t->setEnded(true);
}

// Start values are not reset here: DetectDelay captures them again when each delay runs out.
// Identifiers are not rebuilt either, so tweens added together still spare each other in the next
// round. Called midway, it restarts running tweens as well.
void TavroTween::MakeLoop() {
    const float now = Time::time();
    for (const auto& t : tweens) {
        t->setEnded(false);
        t->setCanStart(false);
        t->setStartTime(now);
    }
}

// --- one tween ---

void TavroTween::captureStart(BaseTweenObject& tween) {
    SceneObject& o = object();
    switch (tween.tweenType()) {
        case TweenType::TweenPosition:
            static_cast<TweenPositionObject&>(tween).startValue = o.position();
            break;
        case TweenType::TweenRotation:
            static_cast<TweenRotationObject&>(tween).startValue = o.eulerAngles();
            break;
        case TweenType::TweenAlpha:
            // The 0 is only a placeholder, since UpdateAlpha ends a tween without a target before
            // using its start value.
            static_cast<TweenAlphaObject&>(tween).startValue = hasAlphaTarget() ? readAlpha() : 0;
            break;
    }
}

void TavroTween::UpdatePosition(TweenPositionObject& tween) {
    const Progress p = progress(tween);
    if (!p.running) {
        tween.setEnded(true);
        // The target is written directly rather than evaluated at the end time, so no rounding or
        // overshoot of the curve remains.
        object().setPosition(tween.tweenValue);
        return;
    }
    // The curves take the change, not the end: from y = 1 to y = 3 the change passed is 2.
    object().setPosition(Equations::ChangeVector(
        p.t, tween.startValue, tween.tweenValue - tween.startValue, tween.totalTime, tween.ease));
}

void TavroTween::UpdateRotation(TweenRotationObject& tween) {
    const Progress p = progress(tween);
    if (!p.running) {
        tween.setEnded(true);
        object().setEulerAngles(tween.tweenValue);
        return;
    }
    // Each angle is eased as a plain number, with no shortest-path turn: from 350 to 10 the change
    // is -340, so the object turns back through 180.
    object().setEulerAngles(Equations::ChangeVector(
        p.t, tween.startValue, tween.tweenValue - tween.startValue, tween.totalTime, tween.ease));
}

void TavroTween::UpdateAlpha(TweenAlphaObject& tween) {
    // Checked every frame, and the tween is ended rather than left running, so a missing target
    // can't hold up the loop or keep the tween in the list.
    if (!hasAlphaTarget()) {
        tween.setEnded(true);
        return;
    }
    const Progress p = progress(tween);
    if (!p.running) {
        tween.setEnded(true);
        writeAlpha(tween.tweenValue);
        return;
    }
    writeAlpha(Equations::ChangeFloat(p.t, tween.startValue, tween.tweenValue - tween.startValue,
                                      tween.totalTime, tween.ease));
}

// --- the alpha target ---

Color* TavroTween::guiColor() const {
    GuiTexture* g = object().getComponent<GuiTexture>();
    return g ? &g->color : nullptr;
}

Material* TavroTween::material() const {
    Renderer* r = object().getComponent<Renderer>();
    return r ? r->material() : nullptr;
}

bool TavroTween::hasAlphaTarget() {
    if (guiColor() || material()) return true;
    // Tested per frame by running alpha tweens, so the flag limits the log to one line for this
    // component.
    if (!missingAlphaLogged_) {
        missingAlphaLogged_ = true;
        log::error("TavroTween on '" + object().name() +
                   "': an alpha tween needs a GuiTexture or a renderer with a material");
    }
    return false;
}

float TavroTween::readAlpha() {
    if (const Color* c = guiColor()) return c->a;
    const Material* m = material();
    return m ? m->mainColor().a : 0;
}

void TavroTween::writeAlpha(float a) {
    if (Color* c = guiColor()) {
        c->a = a;
        return;
    }
    if (Material* m = material()) {
        // The colour is read, changed in its alpha alone and set back, which preserves red, green
        // and blue.
        glm::vec4 c = m->mainColor();
        c.a = a;
        m->setMainColor(c);
    }
}

}  // namespace ir::anim

// --- file codecs ---

namespace ir {

namespace {
// The common keys of a description; `value` reads tweenValue. Anything else refuses the file.
template <class T>
void decodeDescription(const DataNode& n, T& v, LoadContext& ctx) {
    if (!n.isMap())
        n.fail(std::string("expected a tween {totalTime, delay, ease, tweenValue}, found ") +
               n.kindName());
    // Only keys present in the file are decoded, so an omitted one leaves the value v already had.
    for (const auto& [key, value] : n.entries) {
        if (key == "totalTime")
            FieldCodec<float>::decode(value, v.totalTime, ctx);
        else if (key == "delay")
            FieldCodec<float>::decode(value, v.delay, ctx);
        else if (key == "ease")
            FieldCodec<anim::Ease>::decode(value, v.ease, ctx);
        else if (key == "tweenValue")
            FieldCodec<decltype(v.tweenValue)>::decode(value, v.tweenValue, ctx);
        else
            value.fail("a tween has no key '" + key +
                       "' (keys: totalTime, delay, ease, tweenValue)");
    }
}
}  // namespace

void FieldCodec<anim::TweenPositionObject>::decode(const DataNode& n, anim::TweenPositionObject& v,
                                                   LoadContext& ctx) {
    decodeDescription(n, v, ctx);
}
void FieldCodec<anim::TweenRotationObject>::decode(const DataNode& n, anim::TweenRotationObject& v,
                                                   LoadContext& ctx) {
    decodeDescription(n, v, ctx);
}
void FieldCodec<anim::TweenAlphaObject>::decode(const DataNode& n, anim::TweenAlphaObject& v,
                                                LoadContext& ctx) {
    decodeDescription(n, v, ctx);
}

}  // namespace ir
