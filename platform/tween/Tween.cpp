/*
 * Turns each static Tween call into a call on the TweenSystem of the current world, which owns the
 * records of running tweens; no tween state is kept here. The starting calls differ only in the
 * kind, mode and verb they hand to one shared helper, while stopping, pausing and counting look
 * the system up themselves. When the lookup finds no system it has already logged the reason, so
 * the calls just return.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/TweenSystem.h"

namespace ir {

namespace {
using Mode = TweenSystem::Mode;

// The system keeps the verb pointer for later log messages, so it must outlive the tween; string
// literals do.
void begin(SceneObject& obj, TweenKind kind, Mode mode, const char* verb, TweenGoal goal,
           const TweenOptions& o) {
    if (TweenSystem* s = TweenSystem::current()) s->start(obj, kind, mode, verb, goal, o);
}
}  // namespace

const std::array<std::pair<const char*, int>, 5>& enumNames(TweenKind) {
    static const std::array<std::pair<const char*, int>, 5> names = {
        {{"move", 0}, {"rotate", 1}, {"scale", 2}, {"punchScale", 3}, {"fade", 4}}};
    return names;
}

const std::array<std::pair<const char*, int>, 3>& enumNames(TweenLoop) {
    static const std::array<std::pair<const char*, int>, 3> names = {
        {{"none", 0}, {"loop", 1}, {"pingPong", 2}}};
    return names;
}

void Tween::moveTo(SceneObject& obj, TweenGoal position, const TweenOptions& o) {
    begin(obj, TweenKind::Move, Mode::To, "moveTo", position, o);
}
void Tween::rotateTo(SceneObject& obj, TweenGoal eulerDegrees, const TweenOptions& o) {
    begin(obj, TweenKind::Rotate, Mode::To, "rotateTo", eulerDegrees, o);
}
void Tween::scaleTo(SceneObject& obj, TweenGoal scale, const TweenOptions& o) {
    begin(obj, TweenKind::Scale, Mode::To, "scaleTo", scale, o);
}
void Tween::moveBy(SceneObject& obj, TweenGoal delta, const TweenOptions& o) {
    begin(obj, TweenKind::Move, Mode::By, "moveBy", delta, o);
}
void Tween::rotateBy(SceneObject& obj, TweenGoal eulerDegrees, const TweenOptions& o) {
    begin(obj, TweenKind::Rotate, Mode::By, "rotateBy", eulerDegrees, o);
}
// Times multiplies each chosen coordinate: a start of 2 with factor 1.5 ends at 3.
void Tween::scaleBy(SceneObject& obj, TweenGoal factor, const TweenOptions& o) {
    begin(obj, TweenKind::Scale, Mode::Times, "scaleBy", factor, o);
}
// For this kind the amount is kept as the size of the shake, not added to the start scale.
void Tween::punchScale(SceneObject& obj, Vec3 amount, const TweenOptions& o) {
    begin(obj, TweenKind::PunchScale, Mode::By, "punchScale", amount, o);
}
// Alpha travels in the x coordinate, the one coordinate a fade uses.
void Tween::fadeTo(SceneObject& obj, float alpha, const TweenOptions& o) {
    begin(obj, TweenKind::Fade, Mode::To, "fadeTo", TweenGoal::x(alpha), o);
}

void Tween::stop(SceneObject& obj) {
    if (TweenSystem* s = TweenSystem::current()) s->stop(obj, std::nullopt);
}
void Tween::stop(SceneObject& obj, TweenKind kind) {
    if (TweenSystem* s = TweenSystem::current()) s->stop(obj, kind);
}
void Tween::pause(SceneObject& obj) {
    if (TweenSystem* s = TweenSystem::current()) s->setPaused(obj, true);
}
void Tween::resume(SceneObject& obj) {
    if (TweenSystem* s = TweenSystem::current()) s->setPaused(obj, false);
}
int Tween::count(const SceneObject& obj) {
    TweenSystem* s = TweenSystem::current();
    return s ? s->count(obj, std::nullopt) : 0;
}
int Tween::count(const SceneObject& obj, TweenKind kind) {
    TweenSystem* s = TweenSystem::current();
    return s ? s->count(obj, kind) : 0;
}

}  // namespace ir
