/*
 * Moves, turns or scales one scene object per keyframe. Start() captures where the object stands;
 * each Update() looks the object up again, advances, writes the transform and returns true while
 * more is to do. The linear kinds interpolate between fixed end points, the approach kinds carry
 * their own angle between updates, and the eased kinds leave timing to a tween. The eased kinds
 * capture their start value during construction; the others need Start() before the first
 * Update().
 */
#include "animation/keyframes/PlacementKeyFrames.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "animation/keyframes/KeyFrameSupport.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Name.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace ir::anim {

namespace {
// The angle between two rotations in degrees, whichever of the two signs each quaternion has.
float angleBetween(Quat a, Quat b) {
    const double dot =
        std::abs(static_cast<double>(glm::dot(glm::normalize(a), glm::normalize(b))));
    // The dot product is the cosine of half the angle, hence the doubling: 0.7071 gives 45 and so
    // 90 degrees. Rounding can lift it just above 1, where acos yields NaN; the cap prevents that.
    return static_cast<float>(2.0 * std::acos(std::min(dot, 1.0)) * 57.29577951308232);
}

Quat normalizedOrIdentity(Quat q) {
    const float len = glm::length(q);
    return len > 1e-6f ? q / len : Quat(1, 0, 0, 0);
}

}  // namespace

// --- MoveToKeyFrame ---

void Animate::MoveToKeyFrame::Start() {
    if (SceneObject* o = Source.get()) StartPos = o->localPosition();
    Elapsed = 0;
    isPlaying = true;
}

bool Animate::MoveToKeyFrame::Update() {
    SceneObject* o = Source.get();
    if (!o) return isPlaying = false;
    Elapsed = support::advance(Elapsed, Speed);
    // Exactly 1 still counts as playing: with steps of 0.25 the fourth update reaches the end
    // position but returns true, and the fifth completes.
    if (Elapsed > 1) {
        Elapsed = 1;
        isPlaying = false;
    }
    o->setLocalPosition(isPlaying ? support::lerp(StartPos, Destination, Elapsed) : Destination);
    return isPlaying;
}

bool Animate::MoveToKeyFrame::IsEqual(const IAnimateKeyFrame& obj) const {
    return support::sameKind(*this, obj, &MoveToKeyFrame::Source);
}

// --- RotateToKeyFrame ---

void Animate::RotateToKeyFrame::Start() {
    if (SceneObject* o = Source.get()) StartPos = o->localRotation();
    // Update() slerps to Destination and also writes it as it stands, so it must have unit length.
    // A value assigned after Start() misses this step.
    Destination = normalizedOrIdentity(Destination);
    Elapsed = 0;
}

bool Animate::RotateToKeyFrame::Update() {
    SceneObject* o = Source.get();
    if (!o) return false;
    Elapsed = support::advance(Elapsed, Speed);
    // Time is up: the end of the slerp may be the other sign of Destination, which a plain dot
    // product would never call close.
    if (Elapsed >= 1) {
        o->setLocalRotation(Destination);
        return false;
    }
    o->setLocalRotation(glm::slerp(StartPos, Destination, Elapsed));
    // Measures what the object holds after the write. A 90 degree turn snaps to the end once
    // Elapsed is above about 0.9994.
    if (angleBetween(o->localRotation(), Destination) < MinArrivalDistance) {
        o->setLocalRotation(Destination);
        return false;
    }
    return true;
}

bool Animate::RotateToKeyFrame::IsEqual(const IAnimateKeyFrame& obj) const {
    return support::sameKind(*this, obj, &RotateToKeyFrame::Source);
}

// --- ScaleToKeyFrame ---

void Animate::ScaleToKeyFrame::Start() {
    if (SceneObject* o = Source.get()) StartPos = o->localScale();
    Elapsed = 0;
}

bool Animate::ScaleToKeyFrame::Update() {
    SceneObject* o = Source.get();
    if (!o) return false;
    Elapsed = support::advance(Elapsed, Speed);
    if (Elapsed >= 1) {
        o->setLocalScale(Destination);
        return false;
    }
    const Vec3 s = support::lerp(StartPos, Destination, Elapsed);
    // The distance spans all three axes: growing from 1 to 2 on one axis snaps above 0.95, on all
    // three above about 0.971.
    if (glm::distance(s, Destination) < MinArrivalDistance) {
        o->setLocalScale(Destination);
        return false;
    }
    o->setLocalScale(s);
    return true;
}

bool Animate::ScaleToKeyFrame::IsEqual(const IAnimateKeyFrame& obj) const {
    return support::sameKind(*this, obj, &ScaleToKeyFrame::Source);
}

// --- eased tweens ---

namespace detail {

template <class TweenT>
EasedVectorKeyFrame<TweenT>::EasedVectorKeyFrame(int id, ObjectRef src, Vec3 dst, float seconds,
                                                 float delay, Ease ease)
    : KeyFrameBase(id), Source(src), tween(std::make_shared<TweenT>()) {
    tween->tweenValue = dst;
    tween->Schedule(seconds, delay, ease);
}

template <class TweenT>
void EasedVectorKeyFrame<TweenT>::capture() {
    // Taken once, at construction. If something else moves the object before this keyframe runs,
    // the tween still begins at the captured value and the object jumps back.
    if (SceneObject* o = Source.get()) tween->startValue = read(*o);
}

template <class TweenT>
void EasedVectorKeyFrame<TweenT>::Start() {
    if (tween->ended()) tween->Replay();
}

template <class TweenT>
void EasedVectorKeyFrame<TweenT>::DetectDelay() {
    tween->DetectDelay();
}

template <class TweenT>
bool EasedVectorKeyFrame<TweenT>::UpdateTween() {
    SceneObject* o = Source.get();
    if (!o || tween->ended()) return false;
    // Waiting counts as running and leaves the object untouched. DetectDelay() has to be called
    // first, as Update() does, or the wait would not end.
    if (!tween->canStart()) return true;
    // ChangeVector takes the change, not the end value: from 2 to 10 it gets 8.
    if (float t = 0; tween->CurveTime(t)) {
        apply(*o,
              Equations::ChangeVector(t, tween->startValue, tween->tweenValue - tween->startValue,
                                      tween->totalTime, tween->ease));
        return true;
    }
    tween->setEnded(true);
    apply(*o, tween->tweenValue);
    return false;
}

template <class TweenT>
bool EasedVectorKeyFrame<TweenT>::IsEqual(const IAnimateKeyFrame& obj) const {
    return support::sameKind(*this, obj, &EasedVectorKeyFrame<TweenT>::Source);
}

// The template's bodies are in this .cpp, so a keyframe over another tween type needs its own line
// here to link.
template class EasedVectorKeyFrame<TweenPositionObject>;
template class EasedVectorKeyFrame<TweenRotationObject>;

}  // namespace detail

Animate::MoveToKeyFrameParam::MoveToKeyFrameParam(int id, ObjectRef src, Vec3 dst, float seconds,
                                                  float delay, Ease ease)
    : EasedVectorKeyFrame(id, src, dst, seconds, delay, ease) {
    capture();
}
Vec3 Animate::MoveToKeyFrameParam::read(const SceneObject& o) const {
    return o.position();
}
void Animate::MoveToKeyFrameParam::apply(SceneObject& o, Vec3 value) const {
    o.setPosition(value);
}

Animate::RotateToKeyFrameParam::RotateToKeyFrameParam(int id, ObjectRef src, Vec3 dstDegrees,
                                                      float seconds, float delay, Ease ease)
    : EasedVectorKeyFrame(id, src, dstDegrees, seconds, delay, ease) {
    capture();
}
// The angles are eased as plain numbers, with no shorter way round: from a reading of 350, a
// target of 10 turns back through 340 degrees, while 370 turns on by 20.
Vec3 Animate::RotateToKeyFrameParam::read(const SceneObject& o) const {
    return o.eulerAngles();
}
void Animate::RotateToKeyFrameParam::apply(SceneObject& o, Vec3 value) const {
    o.setEulerAngles(value);
}

Animate::ScaleToKeyFrameParam::ScaleToKeyFrameParam(int id, ObjectRef src, Vec3 dst, float seconds,
                                                    float delay, Ease ease)
    : EasedVectorKeyFrame(id, src, dst, seconds, delay, ease) {
    capture();
}
Vec3 Animate::ScaleToKeyFrameParam::read(const SceneObject& o) const {
    return o.localScale();
}
void Animate::ScaleToKeyFrameParam::apply(SceneObject& o, Vec3 value) const {
    o.setLocalScale(value);
}

// --- RotateAroundKeyFrame ---

void Animate::RotateAroundKeyFrame::Start() {
    if (SceneObject* o = Source.get()) curAngle = lastAngle = o->localEulerAngles().z;
    Elapsed = 0;
    if (glm::length(Around) < 1e-6f)
        log::error("RotateAroundKeyFrame " + std::to_string(Id) + ": the axis is zero");
}

bool Animate::RotateAroundKeyFrame::Update() {
    SceneObject* o = Source.get();
    if (!o || glm::length(Around) < 1e-6f) return false;
    // Covers a share of what is left: from 0 to 90 with a share of 0.1, curAngle reaches 9, then
    // 17.1. lastAngle holds the angle already applied, so the object turns by 9, then 8.1.
    curAngle = ir::lerp(curAngle, EndAngle, support::step(Speed));
    if (std::abs(curAngle - EndAngle) < MinArrivalDistance) {
        // Turns by the whole remainder, so that the steps add up to EndAngle minus the starting
        // angle.
        o->rotateAround(Point, Around, EndAngle - lastAngle);
        lastAngle = curAngle = EndAngle;
        return false;
    }
    o->rotateAround(Point, Around, curAngle - lastAngle);
    lastAngle = curAngle;
    return true;
}

bool Animate::RotateAroundKeyFrame::IsEqual(const IAnimateKeyFrame& obj) const {
    return support::sameKind(*this, obj, &RotateAroundKeyFrame::Source);
}

// --- AnnRotateToKeyFrame ---

void Animate::AnnRotateToKeyFrame::Start() {
    // Puts the start within half a turn of Destination: a z angle of 350 with Destination 10
    // differs by 20, so StartPos is -10 and Current climbs through 0 instead of falling by 340.
    if (SceneObject* o = Source.get())
        StartPos = Destination - deltaAngle(o->localEulerAngles().z, Destination);
    Elapsed = 0;
    Current = StartPos;
}

bool Animate::AnnRotateToKeyFrame::Update() {
    SceneObject* o = Source.get();
    if (!o) return false;
    Elapsed = support::advance(Elapsed, Speed);
    // Continues from Current, not from the object, whose angle may read back as 350 after -10 was
    // set.
    Current = ir::lerp(Current, Destination, support::step(Speed));
    const bool arrived = std::abs(Current - Destination) < MinArrivalDistance;
    if (arrived) Current = Destination;
    Vec3 e = o->localEulerAngles();
    e.z = Current;
    o->setLocalEulerAngles(e);
    static const Name setFrame("SetFrame");
    o->sendMessage(setFrame, {}, Receiver::Optional);
    return !arrived;
}

bool Animate::AnnRotateToKeyFrame::IsEqual(const IAnimateKeyFrame& obj) const {
    return support::sameKind(*this, obj, &AnnRotateToKeyFrame::Source);
}

}  // namespace ir::anim
