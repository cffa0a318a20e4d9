/*
 * Checks how finished runs are added to per-vehicle records in the current settings store, and how
 * those records are read back singly or as a total. Sums grow with each counted run while the best
 * distance keeps the larger value, and integer sums stop at INT_MAX. Distances are stored as whole
 * hundredths of a mile. The tests need a current store before they touch the records, and clear
 * that pointer before the store goes away.
 */
#include "core/RunRecords.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "core/RunState.h"
#include "platform/runtime/Log.h"
#include "platform/settings/Settings.h"
#include "tests/platform/settings/TempDir.h"

namespace ir {
namespace {

class RunRecordsTest : public ::testing::Test {
  protected:
    // The store member is already built when this body runs, so the pointer is valid from the
    // start.
    RunRecordsTest() { Settings::setCurrent(store.get()); }
    ~RunRecordsTest() override { Settings::setCurrent(nullptr); }
    // A run that drove `miles` (as the HUD shows them), destroyed and earned as given.
    static RunState run(float miles, int destroyed, int cash) {
        RunState r;
        // runDistance is in world units, so miles are divided back: with 1852 units to the mile,
        // 2.5 miles is about 4630 units.
        r.runDistance = miles / RunState::kMilesPerUnit;
        r.destroyedThisRun = destroyed;
        r.cashThisRun = cash;
        return r;
    }
    std::unique_ptr<Settings> store = makeMemorySettings();
};

TEST_F(RunRecordsTest, ARunAddsToItsVehicleOnceAndTheBestKeepsTheLarger) {
    RunState first = run(2.5f, 4, 60);
    EXPECT_TRUE(records::keepRun(first, 2));
    // The same run again (the game over after a run already counted, a leave after the game over)
    EXPECT_FALSE(records::keepRun(first, 2));
    RunState shorter = run(1.25f, 1, 20);
    EXPECT_TRUE(records::keepRun(shorter, 2));
    RunState other = run(3.0f, 0, 0);
    EXPECT_TRUE(records::keepRun(other, 0));

    // Two runs count for vehicle 2: 250 + 125 = 375 hundredths, 4 + 1 destroyed, 60 + 20 cash. The
    // best stays at 250.
    const RunRecord panther = records::read(2);
    EXPECT_EQ(panther.runs, 2);
    EXPECT_EQ(panther.bestHundredths, 250);
    EXPECT_EQ(panther.distanceHundredths, 375);
    EXPECT_EQ(panther.destroyed, 5);
    EXPECT_EQ(panther.cash, 80);
    EXPECT_EQ(records::read(1).runs, 0);
    EXPECT_EQ(records::read(0).bestHundredths, 300);

    const RunRecord all = records::total();
    EXPECT_EQ(all.runs, 3);
    // The total's best is the largest of the vehicles' bests, 300 and not 250 + 300, while
    // distance adds up to 375 + 300 = 675.
    EXPECT_EQ(all.bestHundredths, 300);
    EXPECT_EQ(all.distanceHundredths, 675);
    EXPECT_EQ(all.destroyed, 5);
    EXPECT_EQ(all.cash, 80);
    // The key is spelled out to pin the stored name: if it changed, records already saved would no
    // longer be found.
    EXPECT_EQ(store->getInt("recordRuns2"), 2);
}

TEST_F(RunRecordsTest, DamagedOrHugeStoredValuesNeitherGoNegativeNorWrap) {
    store->setInt(records::key(records::kRuns, 1), -40);
    store->setInt(records::key(records::kCash, 1), INT_MAX - 5);
    // A second vehicle near the limit makes the total overflow an int, though each stored value
    // fits.
    store->setInt(records::key(records::kCash, 3), INT_MAX - 5);
    EXPECT_EQ(records::read(1).runs, 0);
    EXPECT_EQ(records::total().cash, INT_MAX);
    // 100 more on INT_MAX - 5 has to stop at INT_MAX.
    RunState r = run(1, 0, 100);
    records::keepRun(r, 1);
    EXPECT_EQ(records::read(1).cash, INT_MAX);

    LogCapture log;
    RunState outside = run(1, 0, 0);
    EXPECT_FALSE(records::keepRun(outside, 7));
    EXPECT_EQ(log.count("vehicle 7"), 1u);
    // A refused vehicle index must leave no key behind.
    EXPECT_FALSE(store->hasKey(records::key(records::kRuns, 7)));
}

TEST(RunRecordsFormat, DistancesAsTheHudShowsThem) {
    struct Case {
        float units;
        int hundredths;
        const char* shown;
    };
    // 2315 / 1852 gives 1.25 miles, or 125 hundredths. A negative distance counts as 0, and 1e12
    // units, about 54 billion hundredths, stops at INT_MAX.
    const Case cases[] = {{0, 0, "0.00"},
                          {1852, 100, "1.00"},
                          {2315, 125, "1.25"},
                          {18.52f, 1, "0.01"},
                          {-50, 0, "0.00"},
                          {1e12f, INT_MAX, ""},
                          {1852 * 123.45f, 12345, "123.45"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        EXPECT_EQ(records::hundredths(c.units), c.hundredths);
        if (*c.shown) {
            EXPECT_EQ(records::formatHundredths(c.hundredths), c.shown);
        }
    }
}

// Two copies of the game on one data folder, each ending a run with the same vehicle before
// either saves: the sums hold both runs.
TEST(RunRecordsStores, TwoStoresOnOneFolderKeepEachOthersRuns) {
    test::TempDir dir;
    const std::string file = dir / "settings.db";
    auto a = openSqliteSettings(file);
    auto b = openSqliteSettings(file);
    RunState first, second;
    first.runDistance = 1852 * 2.0f;
    first.destroyedThisRun = 3;
    first.cashThisRun = 40;
    second.runDistance = 1852 * 1.5f;
    second.destroyedThisRun = 2;
    second.cashThisRun = 20;
    Settings::setCurrent(a.get());
    records::keepRun(first, 1);
    Settings::setCurrent(b.get());
    records::keepRun(second, 1);
    EXPECT_TRUE(a->save());
    // The second store opened before the first saved, so writing its own sums as they stand would
    // erase the first run. The file must end with 200 + 150 = 350 hundredths.
    EXPECT_TRUE(b->save());
    Settings::setCurrent(nullptr);
    a.reset();
    b.reset();

    auto merged = openSqliteSettings(file);
    Settings::setCurrent(merged.get());
    const RunRecord r = records::read(1);
    Settings::setCurrent(nullptr);
    EXPECT_EQ(r.runs, 2);
    EXPECT_EQ(r.distanceHundredths, 350);
    EXPECT_EQ(r.destroyed, 5);
    EXPECT_EQ(r.cash, 60);
    // Only a lower bound: the bests are 200 and 150, and the check accepts either.
    EXPECT_GE(r.bestHundredths, 150);
}

}  // namespace
}  // namespace ir
