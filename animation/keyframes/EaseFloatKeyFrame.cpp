/*
 * Looks up the easing curve and the field's address once, at construction, then writes the eased
 * value straight into the component each frame. Both lookups must have succeeded for Update to
 * write anything, and the address is used only through field(), which checks that the component
 * still lives.
 */
#include "animation/keyframes/EaseFloatKeyFrame.h"

#include "platform/runtime/Component.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace ir::anim {

Animate::EaseFloatKeyFrame::EaseFloatKeyFrame(int id, const std::string& propertyName,
                                              Component* targetComponent, float start, float end,
                                              float seconds, int easeFunction)
    : KeyFrameBase(id),
      target(targetComponent),
      valueStart(start),
      valueEnd(end),
      duration(seconds) {
    const std::string where = "EaseFloatKeyFrame " + std::to_string(id);
    // Both bounds are tested on the signed value, before the cast would turn a negative index into
    // a huge one. A bad index doesn't return, so a missing target or field is still logged too.
    if (easeFunction >= 0 && easeFunction < static_cast<int>(FloatDelegates.size()))
        easeFloatDelegate = FloatDelegates[static_cast<std::size_t>(easeFunction)];
    else
        log::error(where + ": ease function " + std::to_string(easeFunction) +
                   " is not one of 0 to 3");
    // The lookup below needs a live component, so this case leaves with animatedField null.
    if (!targetComponent) {
        log::error(where + ": no target for the field '" + propertyName + "'");
        return;
    }
    animatedField = targetComponent->componentClass().floatField(*targetComponent, propertyName);
    if (!animatedField)
        log::error(where + ": " + targetComponent->componentClass().name() + " on '" +
                   targetComponent->object().name() + "' has no float field '" + propertyName +
                   "'");
}

bool Animate::EaseFloatKeyFrame::Update() {
    float* f = field();
    if (!f || !easeFloatDelegate) return false;
    // The clock moves first, so the first value written is already one frame into the curve.
    elapsed += Time::deltaTime();
    // A duration of zero or less is tested here, before the curve could divide by it.
    if (!(duration > 0) || elapsed > duration) {
        *f = valueEnd;
        // The end value was written as given, so neither a long last frame nor rounding in the
        // curve shows in the result.
        return false;
    }
    *f = easeFloatDelegate(elapsed, valueStart, valueEnd - valueStart, duration);
    // The curve takes a change, not an end: 10 to 30 passes 10 and 20. A clock exactly equal to
    // the duration still comes through here, and the keyframe ends one update later.
    return true;
}

}  // namespace ir::anim
