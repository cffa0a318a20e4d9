#pragma once
// Tweens: move, rotate, scale, punch-scale and fade a scene object over time, by named options.
//
//   Tween::moveTo(panel, Vec3{0, 40, 0}, {.time = 0.4f, .easing = Ease::easeOutBack,
//                 .space = Space::Self, .ignoreTimeScale = true, .onComplete = "Shown"});
//   Tween::moveTo(car, TweenGoal::y(2), {.time = 0.5f});      // only y moves
//   Tween::punchScale(coin, Vec3{0.4f}, {.time = 0.6f});
//
// One tween of each kind per object: a new one replaces the running one of its kind (stopped,
// without its completion); kinds run side by side. Start values are read when the delay ends.
// Time is scaled game time, or frame time untouched by the time scale with ignoreTimeScale (a
// popup moves while the game is paused); the delay runs on the same clock.
// At the end (never for loops) the operation named onComplete is sent as a named message, with
// onCompleteParams as its argument, to onCompleteTarget (default: the tweened object); a target
// that is gone by then gets nothing. A tween whose object is destroyed or deactivated is dropped
// without a word.
// Bad options (a negative or non-finite time or delay, a loop with no time, a goal that is not a
// number) are logged and the call does nothing.
// Tweens run in the world's tween phase, in the TweenSystem installed on the current world;
// without one each call logs an error and does nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Value.h"
#include "platform/tween/Ease.h"

namespace ir {

class SceneObject;

enum class TweenKind : std::uint8_t { Move, Rotate, Scale, PunchScale, Fade };
enum class TweenLoop : std::uint8_t { none, loop, pingPong };

const std::array<std::pair<const char*, int>, 5>& enumNames(TweenKind);
const std::array<std::pair<const char*, int>, 3>& enumNames(TweenLoop);

// What to tween to: a whole vector, or one coordinate with the others left as they are.
class TweenGoal {
  public:
    TweenGoal(Vec3 all) : value_(all), mask_(true) {}  // NOLINT: a vector is the usual goal
    TweenGoal(float x, float y, float z) : TweenGoal(Vec3{x, y, z}) {}
    static TweenGoal x(float v) { return TweenGoal({v, 0, 0}, {true, false, false}); }
    static TweenGoal y(float v) { return TweenGoal({0, v, 0}, {false, true, false}); }
    static TweenGoal z(float v) { return TweenGoal({0, 0, v}, {false, false, true}); }
    Vec3 value() const { return value_; }
    glm::bvec3 mask() const { return mask_; }

  private:
    TweenGoal(Vec3 v, glm::bvec3 m) : value_(v), mask_(m) {}
    Vec3 value_;
    glm::bvec3 mask_;
};

// In declaration order, so designated initialisers can pick any subset.
struct TweenOptions {
    float time = 1;              // seconds; 0 jumps to the goal when the delay ends
    float delay = 0;             // seconds before the start values are read
    Ease easing = Ease::linear;  // punch-scale has its own curve and ignores this
    // Move and rotate: world placement, or relative to the parent with Space::Self. Scale is
    // always the local scale.
    Space space = Space::World;
    TweenLoop loop = TweenLoop::none;
    bool ignoreTimeScale = false;
    std::string_view onComplete{};  // a named operation; empty: no completion call
    ObjectRef onCompleteTarget{};   // null: the tweened object
    Value onCompleteParams{};
};

class Tween {
  public:
    // Positions in world units, rotations as Euler angles in degrees (each axis takes the short
    // way round), scales as factors, alpha in 0..1.
    static void moveTo(SceneObject& obj, TweenGoal position, const TweenOptions& o = {});
    static void rotateTo(SceneObject& obj, TweenGoal eulerDegrees, const TweenOptions& o = {});
    static void scaleTo(SceneObject& obj, TweenGoal scale, const TweenOptions& o = {});
    // The goal is the start plus `delta` (moveBy, rotateBy: a rotateBy of 720 spins twice) or
    // the start times `factor` (scaleBy), in the same kind as the matching *To.
    static void moveBy(SceneObject& obj, TweenGoal delta, const TweenOptions& o = {});
    static void rotateBy(SceneObject& obj, TweenGoal eulerDegrees, const TweenOptions& o = {});
    static void scaleBy(SceneObject& obj, TweenGoal factor, const TweenOptions& o = {});
    // Jolts the local scale by up to `amount` and shakes it back to exactly where it started.
    static void punchScale(SceneObject& obj, Vec3 amount, const TweenOptions& o = {});
    // Tweens the material colour alpha of the object's renderers through the fade hooks.
    static void fadeTo(SceneObject& obj, float alpha, const TweenOptions& o = {});

    // Stopped tweens make no completion call.
    static void stop(SceneObject& obj);
    static void stop(SceneObject& obj, TweenKind kind);
    // Holds every tween on the object, delays included; tweens started later run.
    static void pause(SceneObject& obj);
    static void resume(SceneObject& obj);
    // Tweens on the object that have not ended, delayed and paused ones included.
    static int count(const SceneObject& obj);
    static int count(const SceneObject& obj, TweenKind kind);

    // Set by the render module: the main colour alpha of the renderers on the object and its
    // descendants. getAlpha answers nothing when there is no renderer; setAlpha returns false
    // then. Without hooks (or without a renderer) a fade logs an error and is dropped.
    static inline std::function<std::optional<float>(SceneObject&)> getAlpha;
    static inline std::function<bool(SceneObject&, float alpha)> setAlpha;
};

}  // namespace ir
