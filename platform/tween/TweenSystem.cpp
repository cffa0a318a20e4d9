/*
 * Holds the tweens as records in one list and steps them once per tween phase. A start call checks
 * its options and appends a record; the phase counts down the delay, fixes the start and end
 * values, then writes a value each frame until the end and sends the completion message. Stops,
 * replacements and failures only mark a record dead, and the phase erases dead records after its
 * loop, so indices stay valid while hooks and message handlers call back in.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

namespace {

// Float frame steps add up to a hair under the tween's time; this absorbs that.
constexpr float kTimeEpsilon = 1e-5f;

// The system last found, and the world it was found in.
struct Cache {
    const World* world = nullptr;
    TweenSystem* system = nullptr;
};
// Spares a subsystem lookup on each call. The system's destructor clears it, so a later world at
// the same address can't be handed a destroyed system.
Cache g_cache;

// Three shakes under a shrinking envelope, exactly 0 at both ends.
float punchCurve(float t) {
    // The envelope is squared: at t = 1/12 the sine peaks at 1 and the envelope is (11/12)^2,
    // about 0.84, so an amount of 0.4 adds about 0.34.
    float fade = 1 - t;
    return std::sin(t * 6 * std::numbers::pi_v<float>) * fade * fade;
}

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void refuse(const char* verb, const SceneObject& obj, const std::string& why) {
    log::error(std::string("Tween: ") + verb + " on '" + obj.name() + "': " + why);
}

}  // namespace

TweenSystem::~TweenSystem() {
    if (g_cache.system == this) g_cache = {};
}

TweenSystem* TweenSystem::current() {
    World* w = World::currentOrNull();
    if (!w) {
        log::error("Tween: no world is running");
        return nullptr;
    }
    // Only a successful lookup is cached, so a system installed after a failed call is found by
    // the next one.
    if (g_cache.world == w && g_cache.system) return g_cache.system;
    if (auto* s = w->findSubsystem<TweenSystem>()) {
        g_cache.world = w;
        g_cache.system = s;
        return s;
    }
    log::error("Tween: no TweenSystem is installed on this world; the call does nothing");
    return nullptr;
}

// --- starting and stopping ---

void TweenSystem::start(SceneObject& obj, TweenKind kind, Mode mode, const char* verb,
                        TweenGoal goal, const TweenOptions& o) {
    if (obj.destroyed()) return;
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(o.time) || o.time < 0)
        return refuse(verb, obj,
                      "time must be a number of seconds >= 0, not " + std::to_string(o.time));
    if (!std::isfinite(o.delay) || o.delay < 0)
        return refuse(verb, obj,
                      "delay must be a number of seconds >= 0, not " + std::to_string(o.delay));
    // A loop wraps its elapsed time with fmod by the time, which gives NaN for 0.
    if (o.loop != TweenLoop::none && o.time <= 0)
        return refuse(verb, obj, "a looping tween needs a time above 0");
    if (!finite(goal.value())) return refuse(verb, obj, "the goal is not a finite number");
    if (kind == TweenKind::Fade && (!Tween::getAlpha || !Tween::setAlpha))
        return refuse(verb, obj, "no fade hooks are installed (Tween::getAlpha/setAlpha)");

    // The refusals come first, so a bad call leaves the running tween of that kind alone. The old
    // record is marked, not erased, because this may run from a completion handler inside the
    // phase loop.
    for (Record& r : records_)
        if (!r.dead && r.kind == kind && r.object.id() == obj.handleId()) r.dead = true;

    Record r;
    r.object = ObjectRef(&obj);
    r.target = o.onCompleteTarget;
    // Tells a target that was never given, where the tweened object gets the message, from one
    // that was given and has since gone, where nobody does.
    r.targetGiven = o.onCompleteTarget.id() != handles::Id{};
    if (!o.onComplete.empty()) r.onComplete = Name(o.onComplete);
    r.arg = o.onCompleteParams;
    r.verb = verb;
    r.kind = kind;
    r.mode = mode;
    r.space = o.space;
    r.loop = o.loop;
    r.easing = o.easing;
    r.unscaled = o.ignoreTimeScale;
    r.mask = goal.mask();
    r.goal = goal.value();
    r.time = o.time;
    r.delay = o.delay;
    // This may reallocate the list, which invalidates every Record reference held further up the
    // call chain.
    records_.push_back(std::move(r));
}

void TweenSystem::stop(const SceneObject& obj, std::optional<TweenKind> kind) {
    for (Record& r : records_)
        if (r.object.id() == obj.handleId() && (!kind || r.kind == *kind)) r.dead = true;
}

void TweenSystem::setPaused(const SceneObject& obj, bool paused) {
    for (Record& r : records_)
        if (r.object.id() == obj.handleId()) r.paused = paused;
}

int TweenSystem::count(const SceneObject& obj, std::optional<TweenKind> kind) const {
    int n = 0;
    for (const Record& r : records_)
        if (!r.dead && r.object.id() == obj.handleId() && (!kind || r.kind == *kind)) ++n;
    return n;
}

std::size_t TweenSystem::size() const {
    return static_cast<std::size_t>(
        std::count_if(records_.begin(), records_.end(), [](const Record& r) { return !r.dead; }));
}

// --- the tween phase ---

void TweenSystem::tweens(World& world) {
    const float scaled = world.deltaTime();
    const float unscaled = world.unscaledDeltaTime();
    // Tweens started from completion calls wait for the next frame; the list may grow (and
    // move) during the loop, so records are reached by index after any call out.
    const std::size_t n = records_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Record& r = records_[i];
        if (r.dead) continue;
        SceneObject* o = r.object.get();
        // Tested before the pause, so a paused tween on a deactivated object is dropped as well.
        if (!o || !o->activeInHierarchy() || o->destroyPending()) {
            r.dead = true;
            continue;
        }
        if (r.paused) continue;
        const float dt = r.unscaled ? unscaled : scaled;
        if (!r.started) {
            r.delay -= dt;
            if (r.delay > kTimeEpsilon) continue;
            // Time left over from the delay counts towards the tween: a delay of 0.1 with steps of
            // 0.04 ends on the third step with 0.02 already elapsed. With no delay, the first
            // frame advances by its whole step.
            const float over = std::max(0.0f, -r.delay);
            r.delay = 0;
            if (!begin(i, *o)) {
                records_[i].dead = true;
                continue;
            }
            records_[i].started = true;
            records_[i].elapsed = over;
        } else {
            r.elapsed += dt;
        }
        // False means either still running or a failed fade, which has marked its own record dead;
        // neither sends a completion.
        if (!advance(i, *o)) continue;

        Record& done = records_[i];
        // Marked before the message goes out, so a handler that counts tweens no longer sees this
        // one.
        done.dead = true;
        if (done.onComplete.empty()) continue;
        SceneObject* target = done.targetGiven ? done.target.get() : o;
        // The operation and argument are taken out of the record first, since the handler may
        // start a tween and move the list.
        const Name op = done.onComplete;
        const Value arg = std::move(done.arg);
        // A target destroyed earlier in this frame is gone for its completion too.
        if (target && !target->destroyPending()) target->sendMessage(op, arg, Receiver::Required);
    }
    std::erase_if(records_, [](const Record& r) { return r.dead; });
}

Vec3 TweenSystem::read(const Record& r, const SceneObject& o) {
    const bool world = r.space == Space::World;
    switch (r.kind) {
        case TweenKind::Move:
            return world ? o.position() : o.localPosition();
        case TweenKind::Rotate:
            return world ? o.eulerAngles() : o.localEulerAngles();
        case TweenKind::Scale:
        case TweenKind::PunchScale:
            return o.localScale();
        // Alpha isn't part of the transform; it is read through the getAlpha hook instead.
        case TweenKind::Fade:
            break;
    }
    return Vec3(0);
}

// Fixes both ends of the tween once, when the delay is over; later frames only interpolate between
// them. False means the fade found no alpha to start from.
bool TweenSystem::begin(std::size_t index, SceneObject& o) {
    Vec3 from(0);
    if (records_[index].kind == TweenKind::Fade) {
        std::optional<float> alpha = Tween::getAlpha ? Tween::getAlpha(o) : std::nullopt;
        if (!alpha) {
            refuse(records_[index].verb, o, "it has no renderer to fade");
            return false;
        }
        from.x = *alpha;
    } else {
        from = read(records_[index], o);
    }

    // Taken only after the hook has run, as the hook could have grown the list.
    Record& r = records_[index];
    // Coordinates outside the mask keep their start value as their end.
    Vec3 to = from;
    for (int k = 0; k < 3; ++k) {
        if (!r.mask[k]) continue;
        switch (r.mode) {
            // From 350 to a goal of 10 the end becomes 370, so the angle turns 20 degrees forward,
            // not 340 back.
            case Mode::To:
                // Each Euler angle turns the short way to its goal.
                to[k] = r.kind == TweenKind::Rotate ? from[k] + deltaAngle(from[k], r.goal[k])
                                                    : r.goal[k];
                break;
            case Mode::By:
                // A punch stores the bare amount, which is later scaled by the curve and added to
                // the start. A rotation keeps its full delta, so turns beyond 360 survive.
                to[k] = r.kind == TweenKind::PunchScale ? r.goal[k] : from[k] + r.goal[k];
                break;
            case Mode::Times:
                to[k] = from[k] * r.goal[k];
                break;
        }
    }
    r.from = from;
    r.to = to;
    return true;
}

// Writes the value for the current elapsed time and returns true only when a tween without a loop
// has reached its end.
bool TweenSystem::advance(std::size_t index, SceneObject& o) {
    Record& r = records_[index];
    bool ended = false;
    float t = 1;
    switch (r.loop) {
        case TweenLoop::none:
            // A time of 0 always ends here, before the division below.
            if (r.elapsed >= r.time - kTimeEpsilon)
                ended = true;
            else
                t = r.elapsed / r.time;
            break;
        case TweenLoop::loop:
            // Wrapping keeps the remainder, so no time is lost at the seam: with time 0.5, an
            // elapsed 1.2 becomes 0.2 and t is 0.4.
            r.elapsed = std::fmod(r.elapsed, r.time);
            t = r.elapsed / r.time;
            break;
        case TweenLoop::pingPong:
            r.elapsed = std::fmod(r.elapsed, 2 * r.time);
            // The way back runs t from 1 down to 0, retracing the same eased curve: with time 0.5,
            // an elapsed 0.7 gives 2 - 1.4 = 0.6.
            t = r.elapsed <= r.time ? r.elapsed / r.time : 2 - r.elapsed / r.time;
            break;
    }

    if (r.kind == TweenKind::PunchScale) {
        o.setLocalScale(ended ? r.from : r.from + r.to * punchCurve(t));
        return ended;
    }

    // The end is written as the goal itself, not as an eased fraction that rounds near it.
    const float e = ease(r.easing, t);
    // The fraction isn't clamped, so an overshooting curve carries the value past the goal and
    // back.
    auto at = [&](int k) { return ended ? r.to[k] : r.from[k] + (r.to[k] - r.from[k]) * e; };

    if (r.kind == TweenKind::Fade) {
        const float alpha = at(0);
        // Copied out because the hook may move the list and leave r dangling; the record is
        // reached by index again below.
        const char* verb = r.verb;
        if (!Tween::setAlpha || !Tween::setAlpha(o, alpha)) {
            refuse(verb, o, "it has no renderer to fade");
            records_[index].dead = true;
            return false;
        }
        return ended;
    }

    // Only the chosen coordinates are written, so the others stay free for other movers.
    Vec3 v = read(r, o);
    for (int k = 0; k < 3; ++k)
        if (r.mask[k]) v[k] = at(k);
    const bool world = r.space == Space::World;
    switch (r.kind) {
        case TweenKind::Move:
            world ? o.setPosition(v) : o.setLocalPosition(v);
            break;
        case TweenKind::Rotate:
            world ? o.setRotation(quatFromEuler(v)) : o.setLocalRotation(quatFromEuler(v));
            break;
        // Only Scale gets here; punches and fades have returned above.
        default:
            o.setLocalScale(v);
            break;
    }
    return ended;
}

}  // namespace ir
