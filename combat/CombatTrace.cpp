// The fight's figure in every trace line: enemy vehicles and turrets destroyed in this run.
#include "combat/policecar.h"
#include "platform/runtime/Trace.h"

namespace ir {
namespace {

void traceCombat(const World&, TraceLine& line) {
    line.add("destroyed", policecar::destroyedThisRun());
}
[[maybe_unused]] const bool registered = registerTraceSource(&traceCombat);

}  // namespace
}  // namespace ir
