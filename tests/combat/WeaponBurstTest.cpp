// Bursts of the weapon on the game clock: ammunition, spacing, catch-up, overlap, pause and the
// end of the run.
#include <cmath>

#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "tests/combat/WeaponTestSupport.h"

namespace ir::test {
namespace {

class WeaponBurstTest : public WeaponFixture {};

TEST_F(WeaponBurstTest, AmmunitionDecidesWhatOneOrderFires) {
    struct Case {
        const char* fields;
        std::size_t rounds;
        int updates;
        int leftAfter;
    };
    const Case cases[] = {
        {"guntype: machinegun, bulletsLeft: 0", 0, 0, 0},
        {"guntype: machinegun, bulletsLeft: -3", 0, 0, 0},  // a negative count is cleared
        {"guntype: machinegun, bulletsLeft: 5", 1, 1, 4},
        {"guntype: turretgun, bulletsLeft: 5", 2, 2, 3},
        // A burst that starts with rounds left fires all of them; the count stops at 0.
        {"guntype: sentrygun, bulletsLeft: 1", 4, 4, 0},
        {"guntype: rocketlauncher, roundsPerShot: 0, bulletsLeft: 5", 0, 0, 5},
        {"guntype: grenadelauncher, roundsPerShot: 3, lagBetweenShots: 0.1, bulletsLeft: 9", 3, 3,
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        roundRecords().clear();
        for (SceneObject* r : world.roots()) world.destroy(r);
        steps(1);
        MachineGun& gun = loadGun(c.fields);
        steps(1);
        gun.Fire_Primary();
        steps(150);
        EXPECT_EQ(roundsFired(), c.rounds);
        EXPECT_EQ(hudUpdates(), c.updates);
        EXPECT_EQ(gun.bulletsLeft, c.leftAfter);
    }
}

TEST_F(WeaponBurstTest, SentryBurstSpacesItsRoundsByTheLagOnTheGameClock) {
    MachineGun& gun = loadGun("guntype: sentrygun, bulletsLeft: 1");
    steps(1);
    EXPECT_EQ(gun.roundsPerShot, 4);
    EXPECT_FLOAT_EQ(gun.lagBetweenShots, 0.2f);
    gun.Fire_Primary();
    EXPECT_EQ(roundsFired(), 1u);  // the first round at once
    steps(100);
    ASSERT_EQ(roundsFired(), 4u);
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_NEAR(roundRecords()[i].time - roundRecords()[i - 1].time, 0.2f, 1e-4f);
    EXPECT_EQ(gun.bulletsLeft, 0);
}

TEST_F(WeaponBurstTest, ASecondOrderDuringABurstFiresAtOnce) {
    MachineGun& gun = loadGun("guntype: machinegun, bulletsLeft: 10");
    steps(1);
    gun.Fire_Primary();
    steps(5);  // 0.1 s: within the first burst's 0.2 s lag
    ASSERT_EQ(roundsFired(), 1u);
    gun.Fire_Primary();
    EXPECT_EQ(roundsFired(), 2u);
    steps(100);
    EXPECT_EQ(roundsFired(), 2u);
    EXPECT_EQ(gun.bulletsLeft, 8);
}

TEST_F(WeaponBurstTest, OrdersCloserThanTheSpacingAreDropped) {
    // Spacing 1 s, lag 0.2 s: the order at 0.5 s falls before nextFireTime and fires nothing.
    MachineGun& gun = loadGun("guntype: machinegun, bulletsLeft: 10, fireRate: 1");
    steps(1);
    gun.Fire_Primary();
    steps(25);
    gun.Fire_Primary();
    steps(30);
    EXPECT_EQ(roundsFired(), 1u);
    steps(30);  // past nextFireTime
    gun.Fire_Primary();
    EXPECT_EQ(roundsFired(), 2u);
}

TEST_F(WeaponBurstTest, AfterALongIdleOneBurstFiresAndNoBacklogFollows) {
    MachineGun& gun = loadGun("guntype: turretgun, bulletsLeft: 50");
    steps(500);  // 10 s, two hundred spacings
    gun.Fire_Primary();
    EXPECT_EQ(roundsFired(), 1u);
    const float started = roundRecords()[0].time;
    // Rounds at +0 and +0.2, then the lag after the last: the burst ends at +0.4.
    steps(20);
    EXPECT_EQ(roundsFired(), 2u);
    EXPECT_GE(gun.nextFireTime, started + 0.4f - 1e-4f);
    EXPECT_LT(gun.nextFireTime, started + 0.4f + gun.fireRate);
    steps(100);
    EXPECT_EQ(roundsFired(), 2u);
}

TEST_F(WeaponBurstTest, RunOverOrPauseStopsTheNextBurstButNotTheRunningOne) {
    struct Case {
        const char* name;
        void (*halt)(MachineGun&);
    };
    const Case cases[] = {
        {"game over", [](MachineGun&) { RunState::current().isGameOver = true; }},
        {"paused", [](MachineGun& g) { g.PauseFiring(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunState::current().isGameOver = false;  // the first case ended the run
        roundRecords().clear();
        for (SceneObject* r : world.roots()) world.destroy(r);
        steps(1);
        MachineGun& gun = loadGun("guntype: sentrygun, bulletsLeft: 10");
        steps(1);
        gun.Fire_Primary();
        steps(1);
        c.halt(gun);
        steps(60);
        EXPECT_EQ(roundsFired(), 4u);
        gun.Fire_Primary();
        steps(60);
        EXPECT_EQ(roundsFired(), 4u);
        EXPECT_EQ(gun.bulletsLeft, 6);
    }
}

TEST_F(WeaponBurstTest, ResumeFiringLetsBurstsStartAgain) {
    MachineGun& gun = loadGun("guntype: machinegun, bulletsLeft: 10");
    steps(1);
    gun.PauseFiring();
    gun.Fire_Primary();
    EXPECT_EQ(roundsFired(), 0u);
    gun.ResumeFiring();
    gun.Fire_Primary();
    EXPECT_EQ(roundsFired(), 1u);
}

TEST_F(WeaponBurstTest, AutomaticFireRepeatsUntilStoppedAndEachStartAddsARepeat) {
    MachineGun& gun = loadGun("guntype: machinegun, bulletsLeft: 100, WaitBetweenBullets: 1");
    steps(1);
    gun.StopFiring();  // not firing: nothing to cancel, nothing logged
    steps(100);
    EXPECT_EQ(roundsFired(), 0u);
    EXPECT_EQ(gun.bulletsLeft, 100);

    gun.StartFiring();
    steps(7);  // 0.14 s: the first call comes at 0.15 s
    EXPECT_EQ(roundsFired(), 0u);
    steps(1);
    EXPECT_EQ(roundsFired(), 1u);
    steps(100);  // calls at +1.15 and +2.15
    EXPECT_EQ(roundsFired(), 3u);

    gun.StartFiring();  // a second repeat alongside the first: +2.31 and +3.31, with +3.15, +4.15
    steps(100);
    EXPECT_EQ(roundsFired(), 3u + 2u + 2u);
    gun.StopFiring();
    steps(300);
    EXPECT_EQ(roundsFired(), 7u);
}

TEST_F(WeaponBurstTest, AddBulletsHasNoUpperBoundAndTellsNobody) {
    MachineGun& gun = loadGun("guntype: machinegun, bulletsLeft: 7");
    steps(1);
    world.find("gun")->sendMessage(Name("AddBullets"), 1000);
    EXPECT_EQ(gun.bulletsLeft, 1007);
    EXPECT_EQ(hudUpdates(), 0);
}

TEST_F(WeaponBurstTest, AWeaponWithoutAHudFiresWithoutComplaint) {
    loadText(
        "objects:\n  - name: gun\n    components:\n"
        "      - MachineGun: {bullet: test/round, bulletsLeft: 3, PrimaryShootPoint: {ref: "
        "gun}}\n");
    MachineGun& gun = *world.find("gun")->getComponent<MachineGun>();
    steps(1);
    LogCapture log;
    gun.Fire_Primary();
    EXPECT_EQ(roundsFired(), 1u);
    for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace ir::test

namespace ir::test {
namespace {

class WeaponPutAwayTest : public WeaponFixture {
  protected:
    void clear() {
        for (SceneObject* r : world.roots()) world.destroy(r);
        steps(1);
        roundRecords().clear();
    }
};

// However a weapon leaves play, its automatic fire ends with it: a pooled turret brought back
// for the next stretch of road fires only when its own zone starts it again.
TEST_F(WeaponPutAwayTest, AutomaticFireEndsWhenTheWeaponIsPutAwayByAnyPath) {
    struct Case {
        const char* what;
        void (*putAway)(World&, SceneObject& gun, MachineGun&);
        bool stillFires;
    };
    const Case cases[] = {
        {"deactivated", [](World&, SceneObject& gun, MachineGun&) { gun.setActive(false); }, false},
        {"its holder pooled",
         [](World&, SceneObject& gun, MachineGun&) { gun.parent()->setActive(false); }, false},
        {"destroyed", [](World& w, SceneObject& gun, MachineGun&) { w.destroy(&gun); }, false},
        {"only switched off", [](World&, SceneObject&, MachineGun& g) { g.setEnabled(false); },
         true},
        {"switched off, then pooled",
         [](World&, SceneObject& gun, MachineGun& g) {
             g.setEnabled(false);
             gun.parent()->setActive(false);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        loadText(
            "objects:\n"
            "  - name: scriptObject\n    components: [WeaponHudProbe]\n"
            "  - name: holder\n    children:\n"
            "      - name: gun\n        components:\n"
            "          - MachineGun: {bullet: test/round, bulletsLeft: 100, isPlayerBullet: "
            "false, WaitBetweenBullets: 0.5}\n");
        SceneObject& gun = *world.find("holder/gun");
        MachineGun& weapon = *gun.getComponent<MachineGun>();
        steps(1);
        weapon.StartFiring();
        steps(10);
        ASSERT_EQ(roundsFired(), 1u);
        c.putAway(world, gun, weapon);
        steps(30);  // a call falls due while it is away
        if (SceneObject* holder = world.findIncludingInactive("holder")) holder->setActive(true);
        if (SceneObject* g = world.findIncludingInactive("holder/gun")) g->setActive(true);
        steps(100);  // two seconds: four calls, had they been kept
        EXPECT_EQ(roundsFired() > 1u, c.stillFires);
    }
}

// A pause holds every gun: an order while paused fires nothing, and the first order after the
// resume fires at once.
TEST_F(WeaponPutAwayTest, NothingFiresWhileTheRunIsPaused) {
    struct Case {
        const char* what;
        bool pauseFlag;
        float timeScale;
    };
    for (Case c : {Case{"paused by the player", true, 0}, Case{"clock stopped", false, 0},
                   Case{"flag only", true, 1}}) {
        SCOPED_TRACE(c.what);
        clear();
        MachineGun& gun = loadGun("guntype: sentrygun, bulletsLeft: 10");
        steps(1);
        RunState::current().blnPause = c.pauseFlag;
        world.setTimeScale(c.timeScale);
        gun.Fire_Primary();
        gun.Fire();
        steps(20);
        EXPECT_EQ(roundsFired(), 0u);
        EXPECT_EQ(gun.bulletsLeft, 10);
        RunState::current().blnPause = false;
        world.setTimeScale(1);
        steps(1);
        gun.Fire_Primary();
        EXPECT_EQ(roundsFired(), 1u);
    }
}

}  // namespace
}  // namespace ir::test
