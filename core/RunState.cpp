/*
 * Gives access to the run state held in a world's slots and reports it to the trace. One trace
 * source writes the run's main values, and a second, registered as last, writes the latest hit.
 * Both look the state up with find and cope with a world that has none.
 */
#include "core/RunState.h"

#include "core/SettingsKeys.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/World.h"
#include "platform/settings/Settings.h"

namespace ir {

RunState& RunState::of(World& world) {
    return world.slots().get<RunState>();
}

RunState& RunState::current() {
    return of(World::current());
}

// Either the run's own pause flag or a stopped time scale holds fire.
bool RunState::firingHeld() {
    World& w = World::current();
    return of(w).blnPause || w.timeScale() <= 0;
}

namespace {
void traceRunState(const World& world, TraceLine& line) {
    // Stands in when the world has no run state, so the run's keys still appear, with their
    // default values.
    static const RunState kFresh;
    const RunState* found = world.slots().find<RunState>();
    const RunState& run = found ? *found : kFresh;
    line.add("carInitialSpeed", run.carInitialSpeed);
    line.add("runDistance", run.runDistance);
    line.add("cntPlayerLife", run.cntPlayerLife);
    line.add("isGameOver", run.isGameOver);
    line.add("blnPause", run.blnPause);
    line.add("isStartingScenario", run.isStartingScenario);
    line.add("stromstatus", static_cast<int>(run.stromstatus));
    line.add("totalcash", Settings::current().getInt(keys::totalcash));
    // Without a player vehicle the position and yaw keys are left out of the line.
    if (const SceneObject* car = run.playerVehicle.get()) {
        const Vec3 p = car->position();
        line.add("x", p.x);
        line.add("y", p.y);
        line.add("z", p.z);
        line.add("yaw", car->eulerAngles().y);
    }
}
// The run's keys come first in every trace line; core/ registers before the game folders.
[[maybe_unused]] const bool registered = registerTraceSource(&traceRunState);

// What took the last life, at the end of the line.
void traceLastHit(const World& world, TraceLine& line) {
    const RunState* run = world.slots().find<RunState>();
    line.addJson("lastHit", run ? run->lastHit.json() : std::string("null"));
}
// The initializer does the registering during static initialization; the variable itself is never
// read.
[[maybe_unused]] const bool registeredLastHit =
    registerTraceSource(&traceLastHit, TraceOrder::last);
}  // namespace

}  // namespace ir
