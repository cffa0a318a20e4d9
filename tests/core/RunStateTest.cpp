/*
 * Checks that run state belongs to a world: each new world starts with fresh values, and a scene
 * reload within a world keeps them. One helper moves the fields away from their starting values
 * and another checks those starting values, so state leaking between worlds shows up. The current
 * run is that of the newest living world, and goes back to the outer world's when an inner one
 * ends. The trace must be able to report a run without creating its state.
 */
#include "core/RunState.h"

#include "../platform/runtime/RuntimeTestSupport.h"
#include "platform/runtime/Trace.h"
#include "platform/settings/Settings.h"

namespace ir::test {
namespace {

// Each value here differs from the one expectFresh wants, isStartingScenario included, which
// starts true. A field set to its starting value would hide a leak.
void play(RunState& run) {
    run.carInitialSpeed = 150;
    run.carMaxSpeed = 80;
    run.carPowerSpeed = 150;
    run.isGameOver = true;
    run.blnPause = true;
    run.runDistance = 1234;
    run.cntPlayerLife = -2;
    run.isStartingScenario = false;
    run.isTruckCrashed = true;
    run.stromstatus = StromStatus::FOV;
    run.totalObstacles = 9;
    run.destroyedThisRun = 4;
}

// Also checks playerVehicle and smallExplosions, which play leaves alone.
void expectFresh(const RunState& run) {
    EXPECT_EQ(run.carInitialSpeed, 0);
    EXPECT_EQ(run.carMaxSpeed, 0);
    EXPECT_EQ(run.carPowerSpeed, 0);
    EXPECT_FALSE(run.isGameOver);
    EXPECT_FALSE(run.blnPause);
    EXPECT_EQ(run.runDistance, 0);
    EXPECT_EQ(run.cntPlayerLife, 0);
    EXPECT_TRUE(run.isStartingScenario);
    EXPECT_FALSE(run.isTruckCrashed);
    EXPECT_EQ(run.stromstatus, StromStatus::deactive);
    EXPECT_FALSE(run.playerVehicle);
    EXPECT_EQ(run.totalObstacles, 0);
    EXPECT_EQ(run.destroyedThisRun, 0);
    EXPECT_EQ(run.smallExplosions, nullptr);
}

TEST(RunState, EveryWorldStartsAFreshRunAndKeepsItsOwn) {
    TempContent content;
    {
        // This world ends before the next is made, so its played values must not outlive it.
        World first(WorldConfig{content.path(), 1, 0.02f});
        play(RunState::current());
    }
    World outer(WorldConfig{content.path(), 2, 0.02f});
    expectFresh(RunState::current());
    play(RunState::current());
    {
        World inner(WorldConfig{content.path(), 3, 0.02f});
        SCOPED_TRACE("a world made while another runs");
        expectFresh(RunState::current());
        EXPECT_NE(&RunState::current(), &RunState::of(outer));
    }
    EXPECT_EQ(RunState::current().runDistance, 1234) << "the outer world's run is untouched";
}

class RunStateWorldTest : public WorldTest {};

TEST_F(RunStateWorldTest, SurvivesReloadingTheScene) {
    content.write("scenes/Run.yaml", "objects:\n  - name: road\n");
    ASSERT_TRUE(world.loadSceneNow("Run"));
    // The reference is kept across the reload: the same address afterwards shows that the object
    // itself stayed, not a copy of its values.
    RunState& before = RunState::current();
    play(before);
    ASSERT_TRUE(world.loadSceneNow("Run"));
    EXPECT_EQ(&RunState::current(), &before);
    EXPECT_EQ(RunState::current().runDistance, 1234);
    EXPECT_EQ(RunState::current().cntPlayerLife, -2);
    EXPECT_EQ(RunState::current().stromstatus, StromStatus::FOV);
}

TEST_F(RunStateWorldTest, TraceOfAWorldThatNeverTouchedItShowsAFreshRun) {
    std::unique_ptr<Settings> settings = makeMemorySettings();
    // The trace line includes totalcash, a stored setting, so an empty store is made current to
    // give 0.
    Settings::setCurrent(settings.get());
    TraceLine line;
    writeTraceLine(world, line);
    Settings::setCurrent(nullptr);
    // Matching one unbroken piece of text also fixes the order of the fields and the four decimals
    // of the floats.
    EXPECT_NE(line.text().find("\"carInitialSpeed\":0.0000,\"runDistance\":0.0000,"
                               "\"cntPlayerLife\":0,\"isGameOver\":false,\"blnPause\":false,"
                               "\"isStartingScenario\":true,\"stromstatus\":0,\"totalcash\":0"),
              std::string::npos)
        << line.text();
    EXPECT_EQ(line.text().find("\"x\":"), std::string::npos) << "no vehicle, no placement";
    // Calling RunState::current() earlier in this test could create the state and defeat this
    // check.
    EXPECT_EQ(world.slots().find<RunState>(), nullptr) << "the trace only reads";
}

}  // namespace
}  // namespace ir::test
