#pragma once
// The player vehicle: drives forward at the run's speed, steers by tilt or the arrow keys within
// the road, counts the distance, plays the intro and owns the run state that the whole gameplay
// scene reads and writes.
#include "platform/runtime/Component.h"

namespace ir {

class carscript : public Component {
public:
    enum class StromStatus : int { deactive = 0, running = 1, blinking = 2, finished = 3, FOV = 4 };

    // --- run state: one set per process, kept across reloads of the gameplay scene ---
    static float carInitialSpeed;  // current forward speed, units per second
    static float carMaxSpeed;      // road-block recycling speeds up only below this
    static float carPowerSpeed;    // speed while the storm power runs
    static bool isGameOver;
    static bool blnPause;
    static float runDistance;
    static int cntPlayerLife;
    static bool isStartingScenario;
    static bool isTruckCrashed;
    static StromStatus stromstatus;

    // Back to the values at first use (tests; a new process).
    static void resetRunState();
};

}  // namespace ir
