#pragma once
// The state of one run, read and written by the vehicle, the track, the fight and the HUD. The
// world owns it: a new world starts a fresh one, and it survives reloads of the gameplay scene
// within that world. Nothing here knows the components that change it.
#include "core/HitReport.h"
#include "platform/runtime/Handle.h"

namespace ir {

class GameObjectPool;
class World;

enum class StromStatus : int { deactive = 0, running = 1, blinking = 2, finished = 3, FOV = 4 };

struct RunState {
    static constexpr float kDriveSpeed = 60;  // once the intro ends, and after a save-me
    // The distance as players see it: nautical miles (1/1852 of the world unit).
    static constexpr float kMilesPerUnit = 0.0005399568f;

    float carInitialSpeed = 0;  // current forward speed, units per second
    float carMaxSpeed = 0;      // road-block recycling speeds up only below this
    float carPowerSpeed = 0;    // speed while the storm power runs
    bool isGameOver = false;
    bool blnPause = false;
    float runDistance = 0;
    int cntPlayerLife = 0;
    bool isStartingScenario = true;
    bool isTruckCrashed = false;
    StromStatus stromstatus = StromStatus::deactive;
    // Storm powers started this run: the HUD charges for a press only when this grew.
    int stormPowerStarts = 0;

    // The object of the most recently created player vehicle; null once it is gone.
    ObjectRef playerVehicle;
    // Obstacles and enemy vehicles on the road, counted by the spawner and the recycler.
    int totalObstacles = 0;
    // Enemy vehicles and turrets destroyed since the player vehicle was created.
    int destroyedThisRun = 0;
    // Cash the run's pickups earned since the player vehicle was created.
    int cashThisRun = 0;
    // Cash and ammunition pickups the spawner put on the road, and those the vehicle took, since
    // the player vehicle was created.
    int pickupsPlaced = 0;
    int pickupsTaken = 0;
    // The run has been added to the player's records (core/RunRecords.h): a run counts once,
    // whether it ends at the game over or is left from the pause.
    bool recordKept = false;
    // Seconds the vehicle stays protected in the storm state it is in: the power's while it is
    // `running`, the blink's while `blinking`; 0 otherwise. The vehicle keeps it current.
    float shieldSecondsLeft = 0;
    // The last hit the vehicle took, and the one that took its last life (logged as it happens).
    HitReport lastDamage;
    HitReport lastHit;
    int livesLost = 0;
    // The spawner's pool of small explosions, for what bursts on impact; null without a spawner.
    GameObjectPool* smallExplosions = nullptr;

    static RunState& of(World& world);
    // The run is held: paused by the player, or the running world's clock stopped. Nothing
    // fires while it is.
    static bool firingHeld();
    // The run state of the running world.
    static RunState& current();
};

}  // namespace ir
