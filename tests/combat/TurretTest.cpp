/*
 * Checks the enemy side of combat in small scenes stepped frame by frame: a sentry gun that turns
 * and fires, a zone that sets off a vehicle's automatic fire, and a helicopter launched by a zone.
 * Results are read from a probe's counters, from log lines and from positions. The player's
 * vehicle is moved by setting its position, and a step must follow before a zone can notice it.
 * The pause flag, the game-over flag and the storm power are states of the current run, which the
 * tests set directly.
 */
#include <cmath>
#include <string>
#include <vector>

#include "combat/Chopper.h"
#include "combat/MachineGun.h"
#include "combat/SentryGun.h"
#include "combat/policecar.h"
#include "combat/weaponrange.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Log.h"
#include "tests/combat/EnemyTestSupport.h"

namespace ir::test {
namespace {

class TurretTest : public CombatTest {};

// Degrees between the turret's forward axis and the line to the target. Rounding can carry the dot
// product just past 1, where acos has no result, hence the clamp. The two must not share a
// position, as a zero vector cannot be normalised.
float angleTo(const SceneObject& turret, const SceneObject& target) {
    const Vec3 to = glm::normalize(target.position() - turret.position());
    return std::acos(glm::clamp(glm::dot(turret.forward(), to), -1.0f, 1.0f)) * kRadToDeg;
}

TEST_F(TurretTest, TargetBehindIsTurnedToAtTheRateAndFiredAtOnlyWithinTheAngle) {
    load(
        "objects:\n"
        "  - {name: player, tag: Player, position: [0, 0, -20]}\n"
        "  - name: turret\n"
        "    components: [SentryGun, CombatProbe]\n");
    SceneObject& turret = *find("turret");
    const SceneObject& player = *find("player");
    const CombatProbe& probe = component<CombatProbe>("turret");
    ASSERT_NEAR(angleTo(turret, player), 180.0f, 1e-3f);
    world.step();
    // One step closes 2 * 0.02 = 4 per cent of the remaining angle, so 180 degrees become 172.8.
    // The turn slows down as it nears the target.
    EXPECT_NEAR(angleTo(turret, player), 180.0f * (1 - 2 * 0.02f), 0.05f);
    int firstFire = -1;
    // At 4 per cent a step, 180 degrees fall below 10 after about 71 steps, so 200 frames cover
    // both the silent part and the firing part.
    for (int frame = 1; frame < 200; ++frame) {
        const float before = angleTo(turret, player);
        const int fires = probe.fires;
        world.step();
        const float after = angleTo(turret, player);
        if (before > 1) {  // below a degree the measured angle is mostly rounding
            EXPECT_LT(after, before);
        }
        // The angle after the turn decides, so the frame that first gets below 10 degrees already
        // gives an order. Each such frame gives exactly one.
        EXPECT_EQ(probe.fires - fires, after < 10.0f ? 1 : 0) << "frame " << frame;
        if (firstFire < 0 && probe.fires > 0) firstFire = frame;
    }
    EXPECT_GT(firstFire, 1);
    EXPECT_EQ(component<SentryGun>("turret").target.get(), &player);  // found by its tag
}

// A paused run holds the turrets: nothing is ordered to fire however well aimed they are.
TEST_F(TurretTest, AnAimedTurretOrdersNothingWhileThePauseLasts) {
    load(
        "objects:\n"
        "  - {name: player, tag: Player, position: [0, 0, -20]}\n"
        "  - name: turret\n"
        "    components: [SentryGun, CombatProbe]\n"
        "    rotation: [0, 180, 0]\n");
    const CombatProbe& probe = component<CombatProbe>("turret");
    // The turret starts out facing the player, so it gives orders from early on and the count
    // below is a true precondition.
    world.run(100);
    ASSERT_GT(probe.fires, 0) << "aimed";
    struct Case {
        const char* what;
        bool flag;
        float scale;
    };
    // The flag and the stopped clock are also tried one at a time, as either has to hold the fire
    // alone.
    for (Case c :
         {Case{"paused", true, 0}, Case{"flag only", true, 1}, Case{"clock stopped", false, 0}}) {
        SCOPED_TRACE(c.what);
        RunState::current().blnPause = c.flag;
        world.setTimeScale(c.scale);
        const int before = probe.fires;
        world.run(20);
        EXPECT_EQ(probe.fires, before);
        RunState::current().blnPause = false;
        world.setTimeScale(1);
        world.run(1);
        // One frame after the resume brings one order: those held back are dropped and not made up
        // for.
        EXPECT_EQ(probe.fires, before + 1);
    }
}

TEST_F(TurretTest, WithoutTargetItStaysAndStaysQuiet) {
    load("objects:\n  - name: turret\n    components: [SentryGun, CombatProbe]\n");
    LogCapture log;
    world.run(20);
    EXPECT_EQ(component<CombatProbe>("turret").fires, 0);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(find("turret")->rotation(), Quat{1, 0, 0, 0})), 1.0f, 1e-6f);
    EXPECT_TRUE(log.lines().empty());
}

// An enemy vehicle named `name` with a gun and a weapon-range zone ahead of it on its own
// kinematic body. Below a container its lines are indented by `pad` and its references start at
// `container`.
std::string rangeVehicle(bool withVehicle, const std::string& name = "enemy", int z = -100,
                         const std::string& pad = "", const std::string& container = "") {
    // The path from the root, since several vehicles in a scene each have a child named "gun" and
    // a bare name would not tell them apart.
    const std::string gun = container + name + "/gun";
    // Without a vehicle, RotateObject takes the place of policecar, so the list of components
    // stays valid and the rest of the scene is the same. The zone lies 30 units ahead: for z =
    // -100 it is centred on -70 and reaches from -80 to -60.
    const std::string lines[] = {
        "  - name: " + name,
        "    position: [0, 0, " + std::to_string(z) + "]",
        "    components:",
        "      - BoxCollider: {isTrigger: true, size: [2, 2, 4]}",
        "      - Rigidbody: {constraints: FreezeAll}",
        withVehicle ? "      - policecar" : "      - RotateObject",
        "    children:",
        "      - name: gun",
        "        components:",
        "          - MachineGun: {isPlayerBullet: false, bullet: \"shots/round\", "
        "PrimaryShootPoint: {ref: \"" +
            gun + "\"}}",
        "      - name: zone",
        "        position: [0, 0, 30]",
        "        components:",
        "          - BoxCollider: {isTrigger: true, size: [14, 4, 20]}",
        "          - Rigidbody: {isKinematic: true}",
        "          - weaponrange: {msgObject: {ref: \"" + gun + "\"}}",
    };
    std::string out;
    // Every line gets the same indent, which keeps the block valid when it is nested under a
    // container.
    for (const std::string& l : lines) out += pad + l + "\n";
    return out;
}

std::string rangeScene(bool withVehicle) {
    return "objects:\n" + rangeVehicle(withVehicle) + "  - name: scriptObject\n";
}

class WeaponRangeTest : public TurretTest {
  protected:
    // The rounds remove themselves after 0.1 s, so long stretches of automatic fire do not fill
    // the scene.
    void SetUp() override {
        content.write("resources/shots/round.yaml",
                      "components:\n  - SphereCollider: {radius: 0.1}\n  - Rigidbody: "
                      "{useGravity: false}\n  - AutoDestroy: {time: 0.1}\n");
    }
    // The player drives into the zone and out again.
    void passThrough(SceneObject& truck) {
        // One step inside and one outside, so each call is a single entry. The zone is 14 wide
        // around x = 0, and x = 50 is clear of it. The path fits only a vehicle named "enemy" at
        // the root.
        truck.setPosition(find("enemy/zone")->position());
        world.step();
        truck.setPosition({50, 0, 0});
        world.step();
    }
    // Automatic rounds ordered in `frames` frames.
    int orders(int frames) {
        // The capture starts here and ends with the call, so orders from earlier frames are not
        // counted.
        LogCapture log;
        world.run(frames);
        return static_cast<int>(log.count("sent message to fire left"));
    }
};

TEST_F(WeaponRangeTest, DrivingThroughTwiceDoublesTheAutomaticFire) {
    load(rangeScene(true));
    SceneObject* truck = shot("playertruck", {50, 0, 0});
    world.step();
    EXPECT_EQ(orders(150), 0);  // nothing before the player comes
    passThrough(*truck);
    const int once = orders(148);
    EXPECT_GT(once, 0);
    passThrough(*truck);
    // The second pass adds to the fire already running and does not replace it. With the two
    // frames passThrough takes, this count starts 150 frames after the first, so both cover
    // stretches of equal length.
    EXPECT_EQ(orders(148), 2 * once);
}

TEST_F(WeaponRangeTest, OthersEnteringStartNothing) {
    load(rangeScene(true));
    SceneObject* other = shot("enemybullet", {50, 0, 0});
    world.step();
    // The same way through the zone as the player's vehicle takes; only the name differs.
    passThrough(*other);
    EXPECT_EQ(orders(150), 0);
}

TEST_F(WeaponRangeTest, ADestroyedVehicleStartsNothing) {
    load(rangeScene(true));
    SceneObject* truck = shot("playertruck", {50, 0, 0});
    world.step();
    // Set before the entry: the zone has to find its vehicle already destroyed when the player
    // arrives.
    component<policecar>("enemy").ObjectDetonated = true;
    passThrough(*truck);
    EXPECT_EQ(orders(150), 0);
}

TEST_F(WeaponRangeTest, ZoneHearsItsOwnVehicleNotAnotherInTheSamePool) {
    // Two vehicles waiting in one pool container: the first one destroyed must not silence the
    // second one's zone.
    load("objects:\n  - name: _enemies\n    children:\n" +
         rangeVehicle(true, "wreck", -900, "    ", "_enemies/") +
         rangeVehicle(true, "enemy", -100, "    ", "_enemies/") + "  - name: scriptObject\n");
    component<policecar>("_enemies/wreck").ObjectDetonated = true;
    SceneObject* truck = shot("playertruck", {50, 0, 0});
    world.step();
    // Written out because passThrough looks for the zone at the root. The vehicle stays inside,
    // since one entry is enough.
    truck->setPosition(find("_enemies/enemy/zone")->position());
    world.step();
    EXPECT_GT(orders(150), 0);
}

TEST_F(WeaponRangeTest, AZoneWithoutVehicleStartsNothingAndSaysSoOnce) {
    load(rangeScene(false));
    SceneObject* truck = shot("playertruck", {50, 0, 0});
    world.step();
    LogCapture log;
    passThrough(*truck);
    // A second entry, to show that the complaint about the missing vehicle is not repeated.
    passThrough(*truck);
    world.run(150);
    EXPECT_EQ(log.count("sent message to fire left"), 0u);
    EXPECT_EQ(log.count("no policecar"), 1u);
}

// A helicopter parked low with its launch zone, and the player vehicle parked away.
class ChopperTest : public TurretTest {
  protected:
    // The truck is created after the load and waits at x = 50, outside the zone, which is 14 wide.
    // The closing step lets the scene start before a test acts.
    void SetUp() override {
        load(
            "objects:\n"
            "  - name: chopper\n"
            "    position: [8, 0.5, -200]\n"
            "    components:\n"
            "      - AudioSource: {clip: \"sounds/beep\", playOnAwake: false, loop: true}\n"
            "      - Chopper: {chopperSound: {ref: chopper}, firstShot: {ref: shot}}\n"
            "  - name: zone\n"
            "    position: [0, 0, -150]\n"
            "    components:\n"
            "      - BoxCollider: {isTrigger: true, size: [14, 4, 10]}\n"
            "      - startachopper: {msgObject: {ref: chopper}}\n"
            "  - {name: shot, components: [Camera]}\n");
        truck = shot("playertruck", {50, 0, 0});
        world.step();
    }
    // Leaves the truck standing in the zone; the step is what lets the entry be noticed.
    void enterZone() {
        truck->setPosition(find("zone")->position());
        world.step();
    }
    SceneObject& chopper() const { return *find("chopper"); }
    AudioSource& rotor() const { return component<AudioSource>("chopper"); }
    SceneObject* truck = nullptr;
};

TEST_F(ChopperTest, SoundRunsWhileInPlay) {
    EXPECT_TRUE(rotor().isPlaying());
    chopper().setActive(false);
    // Switching the object off and on again must bring the sound back, as would happen to a
    // helicopter that is reused.
    chopper().setActive(true);
    EXPECT_TRUE(rotor().isPlaying());
    RunState::current().isGameOver = true;
    world.step();
    EXPECT_FALSE(rotor().isPlaying());
}

TEST_F(ChopperTest, PlayerEnteringTheZoneLaunchesItToFlyingHeightInThreeSeconds) {
    // The rotor already sounds from the start of the scene, so it is silenced first; hearing it
    // afterwards shows that the zone started it.
    rotor().stop();
    enterZone();
    EXPECT_TRUE(rotor().isPlaying());
    world.run(75);
    // 75 frames of 0.02 s are half of the three seconds, so the height is halfway from 0.5 to 4,
    // at 2.25. The tolerance allows for the frame spent in enterZone.
    EXPECT_NEAR(chopper().position().y, 0.5f + (4 - 0.5f) / 2, 0.1f);
    world.run(80);
    // Well past the 150 frames of the climb: it stops at 4 without overshooting, and x and z have
    // not moved.
    EXPECT_NEAR(glm::distance(chopper().position(), Vec3{8, 4, -200}), 0.0f, 1e-4f);
}

TEST_F(ChopperTest, ZoneDoesNothingWhileTheStormPowerRuns) {
    rotor().stop();
    RunState::current().stromstatus = StromStatus::running;
    enterZone();
    // Longer than a whole climb, so a launch that was merely delayed by a few frames would show
    // too.
    world.run(160);
    EXPECT_FALSE(rotor().isPlaying());
    EXPECT_NEAR(chopper().position().y, 0.5f, 1e-6f);
}

TEST_F(ChopperTest, FirstShotCameraCanBeSwitchedOff) {
    chopper().sendMessage(Name("DisableFirstShot"));
    EXPECT_FALSE(component<Camera>("shot").enabled());
}

}  // namespace
}  // namespace ir::test
