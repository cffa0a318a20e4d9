/*
 * Holds the timing side of a tween: Schedule sets it up, Replay restarts it, and CurveTime reports
 * how far along its curve it is.
 */
#include "animation/TweenObjects.h"

#include <algorithm>
#include <cstdio>

#include "platform/runtime/Time.h"

namespace ir::anim {

void BaseTweenObject::Init() {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(Time::time()));
    // At time 2.5 this gives "tween2.5".
    _id = std::string("tween") + text;
}

void BaseTweenObject::CopyTween(const BaseTweenObject& tween) {
    totalTime = tween.totalTime;
    delay = tween.delay;
    ease = tween.ease;
    _tweenType = tween._tweenType;
}

void BaseTweenObject::Schedule(float seconds, float startDelay, Ease curve) {
    ease = curve;
    totalTime = seconds;
    delay = startDelay;
    Replay();
}

void BaseTweenObject::Replay() {
    _startTime = Time::time();
    // Without a delay it starts at once; DetectDelay's strict comparison would wait for the clock
    // to move.
    _canStart = delay == 0;
    _ended = false;
    Init();
}

void BaseTweenObject::DetectDelay() {
    if (!_canStart && Time::time() > _startTime + delay) _canStart = true;
}

bool BaseTweenObject::CurveTime(float& t) const {
    const float begin = _startTime + delay;
    const float now = Time::time();
    // When false is returned, t is left untouched.
    if (!(totalTime > 0) || now > begin + totalTime) return false;
    t = std::clamp(now - begin, 0.0f, totalTime);
    return true;
}

}  // namespace ir::anim
