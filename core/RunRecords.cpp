/*
 * Keeps per-vehicle records in the settings store, one integer per field and vehicle. keepRun()
 * adds a finished run to the counters and raises the best distance, using the run's recordKept
 * flag to count it once. read() brings one vehicle's numbers back, and total() folds the whole
 * catalogue into one record. Distances are held as whole hundredths of a mile, so sums stay exact
 * integers.
 */
#include "core/RunRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/CommonFunctions.h"
#include "core/RunState.h"
#include "core/StoredCounters.h"
#include "platform/runtime/Log.h"
#include "platform/settings/Settings.h"

namespace ir::records {

std::string key(const char* field, int vehicle) {
    return std::string(field) + std::to_string(vehicle);
}

namespace {

int stored(const char* field, int vehicle) {
    return std::max(0, Settings::current().getInt(key(field, vehicle)));
}

// Added in 64 bits, so two large ints cannot overflow before the cap. Only the upper end is
// capped; callers pass values that are not negative.
int saturatedSum(std::int64_t a, std::int64_t b) {
    return static_cast<int>(std::min<std::int64_t>(a + b, std::numeric_limits<int>::max()));
}

}  // namespace

RunRecord read(int vehicle) {
    RunRecord r;
    r.bestHundredths = stored(kBest, vehicle);
    r.distanceHundredths = stored(kDistance, vehicle);
    r.runs = stored(kRuns, vehicle);
    r.destroyed = stored(kDestroyed, vehicle);
    r.cash = stored(kCash, vehicle);
    return r;
}

RunRecord total() {
    RunRecord sum;
    for (int v = 0; v < CommonFunctions::totalPlayerTrucks; ++v) {
        const RunRecord r = read(v);
        sum.bestHundredths = std::max(sum.bestHundredths, r.bestHundredths);
        sum.distanceHundredths = saturatedSum(sum.distanceHundredths, r.distanceHundredths);
        sum.runs = saturatedSum(sum.runs, r.runs);
        sum.destroyed = saturatedSum(sum.destroyed, r.destroyed);
        sum.cash = saturatedSum(sum.cash, r.cash);
    }
    return sum;
}

int hundredths(float runDistance) {
    const double miles = static_cast<double>(runDistance * RunState::kMilesPerUnit);
    const double h = std::round(miles * 100.0);
    // Written as a negated test because every comparison with NaN is false; a plain h <= 0 would
    // let it reach the cast.
    if (!(h > 0)) return 0;  // also NaN
    // Past the int range (no run goes that far) the distance stops at its end.
    constexpr int kMost = std::numeric_limits<int>::max();
    // Checked before the cast, since converting a double outside the int range is undefined.
    return h >= static_cast<double>(kMost) ? kMost : static_cast<int>(h);
}

std::string formatHundredths(int hundredths) {
    const int h = std::max(0, hundredths);
    // The remainder needs its leading zero: 1205 gives 12 and 5, shown as "12.05".
    const int cents = h % 100;
    return std::to_string(h / 100) + (cents < 10 ? ".0" : ".") + std::to_string(cents);
}

bool keepRun(RunState& run, int vehicle) {
    if (run.recordKept) return false;
    // Refused before recordKept is set, so the run can still be recorded under a valid vehicle.
    if (vehicle < 0 || vehicle >= CommonFunctions::totalPlayerTrucks) {
        log::error("Records: vehicle " + std::to_string(vehicle) +
                   " is not in the catalogue; the run is not recorded");
        return false;
    }
    // Marked ahead of the writes, so a second call for this run adds nothing.
    run.recordKept = true;
    const int distance = hundredths(run.runDistance);
    counters::add(key(kRuns, vehicle).c_str(), 1);
    counters::add(key(kDistance, vehicle).c_str(), distance);
    counters::add(key(kDestroyed, vehicle).c_str(), std::max(0, run.destroyedThisRun));
    counters::add(key(kCash, vehicle).c_str(), std::max(0, run.cashThisRun));
    Settings& s = Settings::current();
    // An equal distance writes nothing.
    if (distance > s.getInt(key(kBest, vehicle))) s.setInt(key(kBest, vehicle), distance);
    return true;
}

}  // namespace ir::records
