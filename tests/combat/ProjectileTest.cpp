// Projectiles on contact: the general round, the rocket, the sentry bullet and the grenade, and
// the rocket launcher's reload and ammunition.
#include <cmath>

#include "combat/Grenade.h"
#include "combat/RocketLauncher.h"
#include "combat/playerBullet.h"
#include "combat/sentryBullets.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "run/createtrack.h"
#include "tests/combat/WeaponTestSupport.h"
#include "tests/platform/physics/PhysicsTestSupport.h"

namespace ir::test {
namespace {

// Fixture for the projectile tests. Its constructor writes the prefabs, loadArena builds the scene
// they act in, shoot spawns one, and the three queries below read back what a hit left behind:
// pooled explosions, instantiated ones and camera switches.
class ProjectileTest : public WeaponFixture {
  protected:
    ProjectileTest() : WeaponFixture(true) {
        // Every projectile is a small ball without gravity, so a test decides where it goes.
        auto ball = [&](const char* path, const std::string& components, const char* tag = "") {
            // The parts are joined as plain text, so `components` must be indented by two spaces
            // and end in a newline, or `children:` would run into its last line. An empty tag
            // leaves the tag line out altogether.
            content.write(
                std::string("resources/") + path + ".yaml",
                std::string("name: shot\n") + (*tag ? std::string("tag: ") + tag + "\n" : "") +
                    "components:\n  - RoundClock\n  - SphereCollider: {radius: 0.1}\n"
                    "  - Rigidbody: {useGravity: false}\n" +
                    components + "children:\n  - name: trail\n    components: [ParticleSystem]\n");
        };
        ball("test/bullet", "  - playerBullet: {bullettype: player_missile}\n");
        ball("test/rocketshot", "  - Rocket: {explosion: test/boom}\n");
        // Differs from test/rocketshot in its tag alone, so a different outcome between the two
        // can only come from the tag.
        ball("test/taggedrocket", "  - Rocket: {explosion: test/boom}\n", "tagBullet");
        ball("test/sentryshot", "  - sentryBullets: {explosion: test/boom}\n");
        ball("test/grenade", "  - Grenade: {explosion: test/boom}\n");
    }

    // The spawner's small explosions, the cameras the projectiles switch, and `extra`.
    void loadArena(const std::string& extra) {
        LogCapture quiet;  // the spawner reports the pools this small scene lacks
        // `extra` is appended to the list of root objects: each entry starts with two spaces and a
        // dash, and an empty string is fine. Both pool entries start inactive, and Main Camera
        // starts disabled while the other two cameras are on, so every switch a projectile makes
        // shows as a change.
        loadText(R"(objects:
  - name: scriptObject
    components: [createtrack]
  - name: _gameitems
    children:
      - name: _explosions
        children:
          - {name: exp1, active: false}
          - {name: exp2, active: false}
  - name: camAni
    components: [Camera]
  - name: Camera
    components: [Camera]
  - name: Main Camera
    components: [{Camera: {enabled: false}}]
)" + extra);
        steps(1);
    }
    // A zero velocity leaves the body untouched, for projectiles that push themselves or are meant
    // to hang still. The result is a raw pointer that dangles once the shot is destroyed, so tests
    // that step past a hit hold an ObjectRef instead.
    SceneObject* shoot(const char* path, Vec3 at, Vec3 velocity, Quat rotation = Quat{1, 0, 0, 0}) {
        SceneObject* shot = world.instantiate(path, at, rotation);
        EXPECT_NE(shot, nullptr) << path;
        if (shot && glm::length(velocity) > 0)
            shot->getComponent<Rigidbody>()->setVelocity(velocity);
        return shot;
    }
    // Looks the entries up by their full path, and dereferences the result, so it may only be
    // called after loadArena has built the pool.
    int activeExplosions() const {
        int n = 0;
        for (const char* e : {"exp1", "exp2"})
            if (world.find(std::string("_gameitems/_explosions/") + e)->activeSelf()) ++n;
        return n;
    }
    // Counts only root objects carrying the clone name of test/boom. The pooled exp1 and exp2 are
    // children with other names and do not show up here.
    std::vector<SceneObject*> booms() const {
        std::vector<SceneObject*> out;
        for (SceneObject* r : world.roots())
            if (r->name() == "boom(Clone)") out.push_back(r);
        return out;
    }
    // Reads the component's own enabled flag. The named object must exist and carry a Camera.
    bool cameraOn(const char* name) const {
        return world.find(name)->getComponent<Camera>()->enabled();
    }
};

// The box is 1 deep and centred on z = -20, so a shot coming from the origin along -z meets it at
// z = -19.5, the figure the impact checks use.
const char* const kWall = R"(  - name: wall
    position: [0, 0, -20]
    components: [{BoxCollider: {size: [10, 10, 1]}}]
)";

TEST_F(ProjectileTest, PlayerRoundExplodesFromThePoolAndGoesOnASolidHit) {
    loadArena(kWall);
    LogCapture log;
    ObjectRef shot = shoot("test/bullet", {0, 0, 0}, {0, 0, -100});
    // Neither 0 nor 1, so a round that paused the clock or reset it to normal speed would be
    // caught by the last check.
    world.setTimeScale(0.5f);
    // At 100 units a second, 30 steps of 0.02 s cover 60 units, and still 30 if the halved time
    // scale halves the way. Both are beyond the 19.5 to the wall.
    steps(30);
    EXPECT_FALSE(shot);
    EXPECT_TRUE(log.contains("Collision Enter = player_missile", LogLevel::Debug));
    ASSERT_EQ(activeExplosions(), 1);
    // One of the two is active at this point; the lookup by bare name decides which one it was.
    SceneObject* exp = world.find("exp1") ? world.find("exp1") : world.find("exp2");
    EXPECT_NEAR(exp->position().z, -19.5f, 0.15f);  // the wall's near face
    EXPECT_FALSE(cameraOn("camAni"));
    EXPECT_FLOAT_EQ(world.timeScale(), 0.5f) << "the time scale is not the round's to set";
}

// The physics step in which a hit took the last life paused the run for the save-me offer; a
// round landing in that same step must not resume it.
TEST_F(ProjectileTest, AnImpactDuringThePauseLeavesThePause) {
    loadArena(kWall);
    // Half a unit in front of the wall's face with a radius of 0.1, so the round touches nothing
    // by itself.
    ObjectRef shot = shoot("test/bullet", {0, 0, -19}, {0, 0, 0});
    RunState::current().blnPause = true;
    world.setTimeScale(0);
    // With the clock at zero the physics would not bring the contact about, so the handler is
    // called directly with a hand-made collision that names only the wall.
    Collision contact;
    contact.object = world.find("wall");
    shot->getComponent<playerBullet>()->onCollisionBegin(contact);
    // The message is sent by hand as well, so that both the impact and the later camera step run
    // inside the pause.
    shot->sendMessage(Name("stopCam"));
    steps(3);
    EXPECT_FALSE(shot);
    EXPECT_FLOAT_EQ(world.timeScale(), 0);
    EXPECT_TRUE(RunState::current().blnPause);
}

// The tag sits on the root while the collider belongs to a grandchild, so the round meets an
// object that is itself untagged.
TEST_F(ProjectileTest, PlayerRoundOnAPartOfAnObstacleStaysAndLeavesNoExplosion) {
    loadArena(R"(  - name: obstacle
    tag: tagObstacles
    children:
      - name: body
        children:
          - name: part
            position: [0, 0, -20]
            components: [{BoxCollider: {size: [10, 10, 1]}}]
)");
    LogCapture log;
    ObjectRef shot = shoot("test/bullet", {0, 0, 0}, {0, 0, -100});
    steps(30);
    // Proves that the round did reach the part; without it the three checks below would also pass
    // for a shot that missed.
    EXPECT_TRUE(log.contains("Collision Enter = player_missile"));
    EXPECT_TRUE(shot);
    EXPECT_EQ(activeExplosions(), 0);
    EXPECT_TRUE(cameraOn("camAni"));
}

// Loads the wall without the arena, so there is no createtrack, no pool and no camera to switch.
// The log is captured from before the load, and an error at any point fails the test.
TEST_F(ProjectileTest, PlayerRoundWithoutASpawnerStillGoes) {
    LogCapture log;
    loadText(std::string("objects:\n") + kWall);
    steps(1);
    ObjectRef shot = shoot("test/bullet", {0, 0, 0}, {0, 0, -100});
    steps(30);
    EXPECT_FALSE(shot);
    for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST_F(ProjectileTest, BulletTypeNamesAreTheMemberNamesInValueOrder) {
    int value = 0;
    // `value` counts along with the loop, so the values must start at 0 and rise by one without a
    // gap. After the last entry it holds their number, which is checked below.
    for (const auto& [name, v] : enumNames(playerBullet::bulletType{})) {
        EXPECT_EQ(v, value++);
        EXPECT_STREQ(playerBullet::nameOf(static_cast<playerBullet::bulletType>(v)), name);
    }
    EXPECT_EQ(value, 8);
    EXPECT_STREQ(playerBullet::nameOf(playerBullet::bulletType::enemy_rocket), "enemy_rocket");
}

TEST_F(ProjectileTest, FastRoundsFromAWeaponNeverPassThroughAThinTarget) {
    struct Case {
        const char* name;
        const char* target;
    };
    const Case cases[] = {
        {"solid", "components: [{BoxCollider: {size: [6, 6, 0.05]}}]"},
        {"trigger",
         "components: [{BoxCollider: {size: [6, 6, 0.05], isTrigger: true}}, "
         "{PhysicsProbe: {}}]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        roundRecords().clear();
        // Destroyed objects go at the end of the frame, so a step has to follow before the next
        // case loads; otherwise lookups by name could still find the old scene. The other looped
        // tests clear up the same way.
        for (SceneObject* r : world.roots()) world.destroy(r);
        steps(1);
        // Ten muzzle positions, so the target falls at every point of a 10-unit step.
        std::string extra =
            std::string("  - name: thin\n    position: [1, 2, -137]\n    ") + c.target + "\n";
        // Twenty rounds cover the ten shots, and a fire rate of 0 lets each iteration fire without
        // waiting for the last.
        MachineGun& gun = loadGun("bulletsLeft: 20, fireRate: 0", extra, "test/bullet");
        steps(1);
        int hits = 0;
        for (int i = 0; i < 10; ++i) {
            // The muzzle moves back by one unit per shot. A round covers 500 * 0.02 = 10 units a
            // step, so offsets 0 to 9 sample a whole step against a target only 0.05 thick. The
            // height varies between 2 and 2.6, well inside the target's span of -1 to 5.
            world.find("gun/muzzle")
                ->setPosition({1, 2 + 0.3f * static_cast<float>(i % 3), -static_cast<float>(i)});
            contactLog().clear();
            roundRecords().clear();
            gun.Fire_Primary();
            ObjectRef shot = liveRounds().at(0);
            shot->getComponent<Rigidbody>()->useGravity = false;
            steps(40);  // 0.8 s: 400 units, far past the target
            if (std::string(c.name) == "solid") {
                if (!shot) ++hits;  // killed on the target
            } else {
                // A trigger does not stop the round, so its entry is counted from the log. A round
                // reported twice would push the total past 10 and fail as well.
                for (const std::string& e : contactLog())
                    if (e == "probe:enter:playerbullet") ++hits;
            }
            // A round that went through the trigger is still alive, and liveRounds().at(0) in the
            // next pass must be the new one.
            if (shot) world.destroy(shot.get());
            steps(1);
        }
        EXPECT_EQ(hits, 10);
    }
}

TEST_F(ProjectileTest, RocketHitSlowsTheVehicleAndExplodesAtRoadHeight) {
    // The speed is set and not reduced by an amount: 150 and 80 drop to 50, and 10 is raised to
    // it.
    for (float before : {150.0f, 80.0f, 10.0f}) {
        SCOPED_TRACE(before);
        for (SceneObject* r : world.roots()) world.destroy(r);
        steps(1);
        loadArena(kWall);
        RunState::current().carInitialSpeed = before;
        ObjectRef shot = shoot("test/rocketshot", {2, 3, 0}, {0, 0, -100});
        steps(30);
        EXPECT_FALSE(shot);
        EXPECT_FLOAT_EQ(RunState::current().carInitialSpeed, 50);
        auto b = booms();
        ASSERT_EQ(b.size(), 1u);
        EXPECT_NEAR(b[0]->position().x, 2, 0.05f);
        // Only the height is fixed. The rocket arrives at y = 3 and its explosion stands at 0.7,
        // while x and z follow the point of impact.
        EXPECT_FLOAT_EQ(b[0]->position().y, 0.7f);
        EXPECT_NEAR(b[0]->position().z, -19.5f, 0.15f);
    }
}

// The slowdown is what an enemy's rocket does to the player; the player's own rockets and
// missiles land ahead of the vehicle without holding it back.
TEST_F(ProjectileTest, OnlyAnEnemysRocketSlowsThePlayerWhereItLands) {
    struct Case {
        const char* name;  // as the firing weapon names it
        float speedAfter;
    };
    for (Case c : {Case{"enemyrocket", 50}, Case{"enemymissile", 50}, Case{"playerrocket", 80},
                   Case{"playermissile", 80}}) {
        SCOPED_TRACE(c.name);
        for (SceneObject* r : world.roots()) world.destroy(r);
        steps(1);
        loadArena(kWall);
        RunState::current().carInitialSpeed = 80;
        ObjectRef shot = shoot("test/rocketshot", {0, 0, 0}, {0, 0, -100});
        // Renamed before the first step, so the name is in place when the rocket lands. The
        // starting speed of 80 differs from 50, so an unwanted slowdown shows.
        shot->setName(c.name);
        steps(30);
        EXPECT_FALSE(shot);
        EXPECT_FLOAT_EQ(RunState::current().carInitialSpeed, c.speedAfter);
        EXPECT_EQ(booms().size(), 1u) << "it explodes either way";
    }
}

TEST_F(ProjectileTest, RocketHandsTheViewBackUnlessTaggedAsABullet) {
    struct Case {
        const char* path;
        bool shotCameraOn, mainCameraOn;
    };
    // The tagged row expects exactly the state loadArena set up, which means its hit switched
    // neither camera.
    for (Case c : {Case{"test/rocketshot", false, true}, Case{"test/taggedrocket", true, false}}) {
        SCOPED_TRACE(c.path);
        for (SceneObject* r : world.roots()) world.destroy(r);
        steps(1);
        loadArena(kWall);
        ObjectRef shot = shoot(c.path, {0, 0, 0}, {0, 0, -100});
        steps(30);
        EXPECT_FALSE(shot);
        EXPECT_EQ(cameraOn("Camera"), c.shotCameraOn);
        EXPECT_EQ(cameraOn("Main Camera"), c.mainCameraOn);
    }
}

TEST_F(ProjectileTest, KillStopsTheTrailBeforeTheProjectileGoes) {
    loadArena("");
    for (const char* path : {"test/bullet", "test/rocketshot", "test/sentryshot"}) {
        SCOPED_TRACE(path);
        // Spawned at rest, 50 units up in an arena without a wall, so Kill is what ends it and not
        // a contact.
        SceneObject* shot = shoot(path, {0, 50, 0}, {0, 0, 0});
        auto* trail = shot->find("trail")->getComponent<ParticleSystem>();
        ASSERT_TRUE(trail->emissionEnabled());
        ObjectRef ref = shot;
        shot->sendMessage(Name("Kill"));
        // Checked before any step: the emission must stop within the message itself, while the
        // object still exists.
        EXPECT_FALSE(trail->emissionEnabled());
        EXPECT_TRUE(ref);  // gone at the end of the frame
        steps(1);
        EXPECT_FALSE(ref);
    }
}

TEST_F(ProjectileTest, SentryBulletTakesWhatItHitsOutOfPlayExceptGroundRoadAndVehicle) {
    struct Case {
        const char* target;
        bool staysActive;
    };
    const Case cases[] = {
        {"cash(Clone)", false}, {"ammo_rocket(Clone)", false}, {"ground", true},
        {"road", true},         {"playertruck", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        for (SceneObject* r : world.roots()) world.destroy(r);
        steps(1);
        loadArena(std::string("  - name: \"") + c.target +
                  "\"\n    position: [0, 0, -20]\n    components: [{BoxCollider: {size: [10, 10, "
                  "1]}}]\n");
        RunState::current().carInitialSpeed = 120;
        // No starting velocity is given, because the bullet pushes itself towards the target. At
        // 100 units a second or more, 60 steps are ample for 20 units.
        ObjectRef shot = shoot("test/sentryshot", {0, 0, 0}, {0, 0, 0});
        steps(60);
        EXPECT_FALSE(shot);
        EXPECT_FLOAT_EQ(RunState::current().carInitialSpeed, 50);
        // The target may have been switched off by the hit, and then only the lookup that includes
        // inactive objects returns it.
        EXPECT_EQ(world.findIncludingInactive(c.target)->activeSelf(), c.staysActive);
        auto b = booms();
        ASSERT_EQ(b.size(), 1u);
        // Its up axis along the contact normal: the wall faces +z towards the bullet.
        EXPECT_NEAR(std::abs(b[0]->up().z), 1, 1e-3f);
    }
}

TEST_F(ProjectileTest, SentryBulletIsPushedOnceAlongMinusZ) {
    loadArena("");
    // The push varies from shot to shot, so the range is checked on twenty of them.
    for (int i = 0; i < 20; ++i) {
        SceneObject* shot = shoot("test/sentryshot", {static_cast<float>(i) * 3, 50, 0}, {0, 0, 0});
        ObjectRef ref = shot;
        // The second step tells a single push from a repeated one: two pushes of at least 5000 N
        // would give 200 units a second or more, above the limit of 140.
        steps(2);
        ASSERT_TRUE(ref);
        const Vec3 v = shot->getComponent<Rigidbody>()->velocity();
        // 5000 to 6999 N over one 0.02 s step on 1 kg.
        EXPECT_GE(-v.z, 100 - 1e-3f);
        EXPECT_LT(-v.z, 140);
        EXPECT_NEAR(v.x, 0, 1e-3f);
        world.destroy(shot);
    }
}

TEST_F(ProjectileTest, GrenadeFliesAlongItsForwardAxisAndTellsWhatItHits) {
    loadArena(R"(  - name: truck
    components: [ImHitProbe]
    children:
      - name: crate
        position: [-20, 0, 0]
        components:
          - BoxCollider: {size: [1, 6, 6]}
          - Rigidbody: {useGravity: false, mass: 2}
)");
    // The yaw of -90 degrees turns forward from +z to -x, towards the crate, whose near face is at
    // x = -19.5.
    SceneObject* g = shoot("test/grenade", {0, 0, 0}, {0, 0, 0}, quatFromEuler({0, -90, 0}));
    auto* grenade = g->getComponent<Grenade>();
    // The first value is the damage, the second the impact force. Both, and the player's name, are
    // handed over before the first step.
    const float info[] = {12.5f, 30};
    grenade->SetUp(info);
    g->sendMessage(Name("setPlayer"), std::string("Weapon_Secondary"));
    ObjectRef ref = g;
    steps(1);
    EXPECT_NEAR(g->getComponent<Rigidbody>()->velocity().x, -76, 1e-3f);
    EXPECT_NEAR(grenade->direction.x, -1, 1e-5f);
    steps(30);
    EXPECT_FALSE(ref);
    auto* probe = world.find("truck")->getComponent<ImHitProbe>();
    // The collider that is hit belongs to the crate, but the probe sits on its parent, so this
    // also shows that the report reaches the object above. It must arrive exactly once.
    ASSERT_EQ(probe->received.size(), 1u);
    EXPECT_EQ(probe->received[0], "Weapon_Secondary\n12.5");
    auto b = booms();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NEAR(b[0]->position().x, -19.5f, 0.2f);
    // deltaAngle wraps the difference, so a yaw reported as 270 counts as -90.
    EXPECT_NEAR(deltaAngle(0, b[0]->eulerAngles().y), -90, 1e-2f);
    // 30 N·s on 2 kg along -x, on top of whatever the contact itself gave.
    EXPECT_LT(world.find("truck/crate")->getComponent<Rigidbody>()->velocity().x, -10);
}

TEST_F(ProjectileTest, GrenadeRemovesItselfAfterItsLifetime) {
    loadArena("");
    SceneObject* g = world.instantiate("test/grenade", {0, 50, 0}, quatFromEuler({-90, 0, 0}));
    // 0.5 s is 25 steps of 0.02 s, so the grenade must still exist after 24 and be gone after 26.
    g->getComponent<Grenade>()->lifetime = 0.5f;
    ObjectRef ref = g;
    steps(24);
    EXPECT_TRUE(ref);
    steps(2);
    EXPECT_FALSE(ref);
}

TEST_F(ProjectileTest, GrenadeSetUpNeedsBothValues) {
    loadArena("");
    auto* grenade =
        world.instantiate("test/grenade", {0, 50, 0}, Quat{1, 0, 0, 0})->getComponent<Grenade>();
    LogCapture log;
    // One value short. The call has to be refused as a whole, leaving the damage at 0 and not at
    // 4.
    const float one[] = {4};
    grenade->SetUp(one);
    EXPECT_EQ(log.count("SetUp needs damage and impact force"), 1u);
    EXPECT_FLOAT_EQ(grenade->damage, 0);
}

// --- RocketLauncher ---

class RocketLauncherTest : public ProjectileTest {
  protected:
    // `fields` goes into the braces after a comma and may be empty. The root object named
    // shoot_point is a decoy 50 units away, listed before the launcher's own child of the same
    // name. The turret carries the collider that a launched round starts next to.
    RocketLauncher& loadLauncher(const std::string& fields) {
        loadArena(R"(  - name: shoot_point
    position: [50, 0, 0]
  - name: turret
    position: [3, 0, -4]
    components: [{BoxCollider: {size: [2, 2, 2]}}]
    children:
      - name: launcher
        components: [{RocketLauncher: {projectile: test/round, )" +
                  fields + R"(}}]
        children:
          - name: shoot_point
            position: [0, 1, -1.5]
            components: [{AudioSource: {playOnAwake: false}}]
)");
        return *world.find("turret/launcher")->getComponent<RocketLauncher>();
    }
};

TEST_F(RocketLauncherTest, LaunchesOncePerReloadAndNeverWhenEmpty) {
    struct Case {
        const char* fields;
        std::vector<int> fireFrames;  // frames after load at which "Fire" arrives
        std::size_t launches;
    };
    const Case cases[] = {
        {"", {0, 10, 20}, 1},  // 0.4 s within one reload
        {"", {0, 26, 52}, 3},  // just past 0.5 s each time
        {"ammoCount: 0", {0, 30, 60}, 0},
        {"ammoCount: 2", {0, 30, 60, 90}, 2},
        {"reloadTime: 0", {0, 1, 2}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        roundRecords().clear();
        for (SceneObject* r : world.roots()) world.destroy(r);
        steps(1);
        RocketLauncher& launcher = loadLauncher(c.fields);
        // Read before the first shot, since most rows leave the ammunition at its default.
        const float ammo = launcher.ammoCount;
        int frame = 0;
        for (int at : c.fireFrames) {
            // The frames in a row count from the load, so each wait is the difference from the
            // previous one and the list must ascend.
            steps(at - frame);
            frame = at;
            world.find("turret/launcher")->sendMessage(Name("Fire"));
        }
        EXPECT_EQ(roundsFired(), c.launches);
        EXPECT_FLOAT_EQ(launcher.ammoCount, ammo - static_cast<float>(c.launches));
    }
}

TEST_F(RocketLauncherTest, LaunchesNothingWhilePausedAndAtOnceAfterTheResume) {
    RocketLauncher& launcher = loadLauncher("");
    // 0.6 s, longer than the reload of 0.5 s, so the pause alone can hold the launcher back.
    steps(30);
    RunState::current().blnPause = true;
    world.setTimeScale(0);
    for (int i = 0; i < 5; ++i) {
        launcher.Fire();
        steps(1);
    }
    EXPECT_EQ(roundsFired(), 0u);
    RunState::current().blnPause = false;
    world.setTimeScale(1);
    // Fired without a step in between: an attempt during the pause must not have restarted the
    // reload.
    launcher.Fire();
    EXPECT_EQ(roundsFired(), 1u);
}

TEST_F(RocketLauncherTest, LaunchesFromItsOwnShootPointAndSparesItsOwnTurret) {
    RocketLauncher& launcher = loadLauncher("");
    SceneObject* own = world.find("turret/launcher/shoot_point");
    EXPECT_EQ(launcher.trSpawnPoint, ObjectRef(own));
    launcher.Fire();
    ASSERT_EQ(roundsFired(), 1u);
    SceneObject* shot = liveRounds()[0];
    // The round starts 0.1 ahead of the shoot point along z, compared exactly.
    EXPECT_EQ(shot->position(), own->position() + Vec3(0, 0, 0.1f));
    EXPECT_FLOAT_EQ(launcher.lastShot, Time::time());
    // The scene gives this source no clip, so the second condition keeps the check from depending
    // on a sound asset.
    EXPECT_TRUE(own->getComponent<AudioSource>()->isPlaying() ||
                own->getComponent<AudioSource>()->clip == nullptr);
    // The launcher's own axes are the world's here: its world x and z become the velocity.
    EXPECT_EQ(shot->getComponent<Rigidbody>()->velocity(), Vec3(3, 0, -4));
    // The collision is switched off for this pair of colliders, round and turret.
    EXPECT_TRUE(Physics::getIgnoreCollision(*shot->getComponent<Collider>(),
                                            *world.find("turret")->getComponent<Collider>()));
}

TEST_F(RocketLauncherTest, FallsBackToTheScenesShootPointAndLogsWhenThereIsNone) {
    loadArena(
        "  - name: shoot_point\n    position: [9, 9, 9]\n"
        "  - name: lone\n    components: [{RocketLauncher: {projectile: test/round}}]\n");
    auto& launcher = *world.find("lone")->getComponent<RocketLauncher>();
    // This launcher has no child of that name, so the root object serves it.
    EXPECT_EQ(launcher.trSpawnPoint, ObjectRef(world.find("shoot_point")));

    for (SceneObject* r : world.roots()) world.destroy(r);
    steps(1);
    loadArena("  - name: lone\n    components: [{RocketLauncher: {projectile: test/round}}]\n");
    auto& alone = *world.find("lone")->getComponent<RocketLauncher>();
    LogCapture log;
    alone.Fire();
    alone.Fire();
    // Two attempts give one message, and the ammunition still stands at 100: an attempt without a
    // spawn point costs nothing.
    EXPECT_EQ(log.count("has no \"shoot_point\""), 1u);
    EXPECT_FLOAT_EQ(alone.ammoCount, 100);
}

}  // namespace
}  // namespace ir::test
