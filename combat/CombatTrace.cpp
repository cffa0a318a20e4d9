// The fight's figure in every trace line: enemy vehicles and turrets destroyed in this run.
#include "core/RunState.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/World.h"

namespace ir {
namespace {

void traceCombat(const World& world, TraceLine& line) {
    const RunState* run = world.slots().find<RunState>();
    line.add("destroyed", run ? run->destroyedThisRun : 0);
}
[[maybe_unused]] const bool registered = registerTraceSource(&traceCombat);

}  // namespace
}  // namespace ir
