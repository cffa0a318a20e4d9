#include "run/carscript.h"

#include "platform/runtime/Trace.h"
#include "platform/runtime/World.h"

namespace ir {

float carscript::carInitialSpeed = 0;
float carscript::carMaxSpeed = 0;
float carscript::carPowerSpeed = 0;
bool carscript::isGameOver = false;
bool carscript::blnPause = false;
float carscript::runDistance = 0;
int carscript::cntPlayerLife = 0;
bool carscript::isStartingScenario = true;
bool carscript::isTruckCrashed = false;
carscript::StromStatus carscript::stromstatus = carscript::StromStatus::deactive;

void carscript::resetRunState() {
    carInitialSpeed = carMaxSpeed = carPowerSpeed = 0;
    isGameOver = blnPause = isTruckCrashed = false;
    runDistance = 0;
    cntPlayerLife = 0;
    isStartingScenario = true;
    stromstatus = StromStatus::deactive;
}

namespace {
void traceRunState(const World&, TraceLine& line) {
    line.add("carInitialSpeed", carscript::carInitialSpeed);
    line.add("runDistance", carscript::runDistance);
    line.add("cntPlayerLife", carscript::cntPlayerLife);
    line.add("isGameOver", carscript::isGameOver);
    line.add("blnPause", carscript::blnPause);
    line.add("isStartingScenario", carscript::isStartingScenario);
    line.add("stromstatus", static_cast<int>(carscript::stromstatus));
}
[[maybe_unused]] const bool registered = registerTraceSource(&traceRunState);
}  // namespace

IR_COMPONENT(carscript) {}

}  // namespace ir
