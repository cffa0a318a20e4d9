#include "animation/TweenObjects.h"

#include <cstdio>

#include "platform/runtime/Time.h"

namespace ir::anim {

void BaseTweenObject::Init() {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(Time::time()));
    _id = std::string("tween") + text;
}

void BaseTweenObject::CopyTween(const BaseTweenObject& tween) {
    totalTime = tween.totalTime;
    delay = tween.delay;
    ease = tween.ease;
    _tweenType = tween._tweenType;
}

}  // namespace ir::anim
