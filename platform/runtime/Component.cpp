/*
 * Passes a component's requests for delayed calls and routines on to the world of its object,
 * which does the scheduling; nothing is queued here. Since world() goes through object_, a
 * component must be attached to an object before these calls are made.
 */
#include "platform/runtime/Component.h"

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

World& Component::world() const {
    return object_->world();
}

void Component::setEnabled(bool enabled) {
    // A repeated value returns early, so the world hears only of real changes, and hears of them
    // after the flag is set.
    if (enabled_ == enabled || destroyed_) return;
    enabled_ = enabled;
    world().onEnabledChanged(RuntimeKey{}, *this);
}

void Component::invoke(Name op, float delay) {
    // The negative interval marks a single call; invokeRepeating() raises negatives to 0 so that
    // it never sends this mark by accident.
    world().scheduleCall(RuntimeKey{}, *this, op, delay, -1.0f);
}

void Component::invokeRepeating(Name op, float firstDelay, float interval) {
    world().scheduleCall(RuntimeKey{}, *this, op, firstDelay, interval < 0 ? 0.0f : interval);
}

void Component::cancelInvoke(Name op) {
    world().cancelCalls(RuntimeKey{}, *this, op, false);
}
void Component::cancelInvoke() {
    world().cancelCalls(RuntimeKey{}, *this, Name(), true);
}
bool Component::isInvoking(Name op) const {
    return world().hasCall(RuntimeKey{}, *this, op);
}

RoutineId Component::startRoutine(Routine routine, Name name) {
    return world().startRoutine(RuntimeKey{}, *this, std::move(routine), name);
}

RoutineId Component::startRoutine(Name op, const Value& arg) {
    // The lookup includes inherited operations; one that exists but is no routine is treated like
    // a missing one, and 0 is returned.
    const OpInfo* info = class_->op(op);
    if (!info || !info->routine) {
        world().logMissingReceiver(RuntimeKey{}, *object_, op);
        return 0;
    }
    bool ok = true;
    Routine r = info->makeRoutine(*this, arg, ok);
    if (!ok) {
        world().callOp(RuntimeKey{}, *this, *info, arg, op);  // logs the argument mismatch
        return 0;
    }
    // Started under the operation's own name, the name stopRoutine(Name) passes on.
    return world().startRoutine(RuntimeKey{}, *this, std::move(r), op);
}

void Component::stopRoutine(RoutineId id) {
    world().stopRoutines(RuntimeKey{}, *this, id, Name(), false);
}
void Component::stopRoutine(Name name) {
    world().stopRoutines(RuntimeKey{}, *this, 0, name, false);
}
void Component::stopAllRoutines() {
    world().stopRoutines(RuntimeKey{}, *this, 0, Name(), true);
}

}  // namespace ir
