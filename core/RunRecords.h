#pragma once
// The player's records, per vehicle: the best distance, the distance driven, the runs, the enemies
// destroyed and the cash earned, kept in the stored settings under "record<Field><vehicle>"
// ("recordBest2"). A run adds to them once, when it ends: at its game over, or when the player
// leaves it from the pause; a save-me goes on with the same run.
//
// The sums are stored counters (Settings::addInt), so two copies of the game on one data folder
// keep each other's runs. The best distance is set when beaten; "highscore" (the game-over
// panel's best) stays as it is.
#include <string>

namespace ir {

struct RunState;

struct RunRecord {
    int bestHundredths = 0;      // best distance, hundredths of a mile as the HUD shows them
    int distanceHundredths = 0;  // all distance driven
    int runs = 0;
    int destroyed = 0;  // enemy vehicles and turrets
    int cash = 0;       // earned from pickups
};

namespace records {

// The stored key of one field of vehicle `vehicle`.
inline constexpr const char* kBest = "recordBest";
inline constexpr const char* kDistance = "recordDistance";
inline constexpr const char* kRuns = "recordRuns";
inline constexpr const char* kDestroyed = "recordDestroyed";
inline constexpr const char* kCash = "recordCash";
std::string key(const char* field, int vehicle);

// The stored records of one vehicle (a negative stored value, from a damaged file, reads as 0).
RunRecord read(int vehicle);
// Every vehicle together: the sums, and the best of the best distances.
RunRecord total();

// The run's distance as the HUD shows it, in whole hundredths of a mile (rounded as shown).
int hundredths(float runDistance);
// "12.34" for 1234, whatever the player's locale.
std::string formatHundredths(int hundredths);

// Adds the run in `run` to the records of `vehicle`, unless it was added before. True when it
// was added now. A vehicle outside the catalogue is refused with a line.
bool keepRun(RunState& run, int vehicle);

}  // namespace records
}  // namespace ir
