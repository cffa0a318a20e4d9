/*
 * Adds a tween to the base class's placement. When SetPos has moved the object it calls placed(),
 * which prepares the start of a slide and launches the startAnimation routine. isOnlyAnim is a
 * second way in, launching the routine from onStart whether or not isAnimate is set.
 */
#include "screens/AutomaticPositioning.h"

#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tween.h"

namespace ir {

IR_COMPONENT(AutomaticPositioning) {
    c.inherit<AutomaticPositioning1>();
    c.field("isAnimate", &AutomaticPositioning::isAnimate);
    c.field("animPos", &AutomaticPositioning::animPos);
    c.field("animAxe", &AutomaticPositioning::animAxe);
    c.field("animDelay", &AutomaticPositioning::animDelay);
    c.field("scaleValue", &AutomaticPositioning::scaleValue);
    c.field("animTime", &AutomaticPositioning::animTime);
    c.field("animType", &AutomaticPositioning::animType);
    c.field("isOnlyAnim", &AutomaticPositioning::isOnlyAnim);
    c.field("scaleAxe", &AutomaticPositioning::scaleAxe);
    c.op("startAnimation", &AutomaticPositioning::startAnimation);
}

namespace {
const Name kStartAnimation("startAnimation");

// The goal along one named axis; nothing for another name.
bool axisGoal(const std::string& axis, float value, TweenGoal& goal) {
    if (axis == "x")
        goal = TweenGoal::x(value);
    else if (axis == "y")
        goal = TweenGoal::y(value);
    else if (axis == "z")
        goal = TweenGoal::z(value);
    else
        return false;
    // Reached only with goal filled in; for an unknown axis name the caller starts no tween.
    return true;
}
}  // namespace

void AutomaticPositioning::onStart() {
    if (isOnlyAnim) startRoutine(kStartAnimation);
    AutomaticPositioning1::onStart();
}

void AutomaticPositioning::placed() {
    if (!isAnimate) return;
    if (animType == "move") {
        // Saved before the jump, because the routine reads tempPos as the end of the slide. An
        // element placed at x 3 with animPos x -10 waits at -10 and slides back to 3.
        tempPos = object().localPosition();
        object().setLocalPosition(animPos);
    }
    startRoutine(kStartAnimation);
}

Routine AutomaticPositioning::startAnimation() {
    co_await wait(0.1f);
    const TweenOptions slide{.time = animTime,
                             .delay = animDelay,
                             .easing = Ease::easeOutBack,
                             .space = Space::Self,
                             .ignoreTimeScale = true};
    TweenGoal goal(Vec3{0, 0, 0});
    // The tween covers the named axis only. The other coordinates stay at those of animPos, so
    // they must equal the placed ones if the element is to end where it was placed.
    if (animType == "move") {
        // Only x and y slide.
        if (animAxe == "x" || animAxe == "y")
            if (axisGoal(animAxe, animAxe == "x" ? tempPos.x : tempPos.y, goal))
                Tween::moveTo(object(), goal, slide);
    } else if (animType == "scale") {
        if (axisGoal(scaleAxe, scaleValue, goal)) {
            TweenOptions grow = slide;
            // easeOutBack runs past its goal before settling; linear keeps the scale from
            // exceeding scaleValue.
            grow.easing = Ease::linear;
            Tween::scaleTo(object(), goal, grow);
        }
    }
}

}  // namespace ir
