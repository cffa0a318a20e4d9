// One round of the weapon: names, where rounds are created, how they are launched, the start-up
// tables, the muzzle flash and the shells.
#include <cmath>

#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Log.h"
#include "screens/GameplayUI.h"
#include "tests/combat/WeaponTestSupport.h"

namespace ir::test {
namespace {

class WeaponRoundTest : public WeaponFixture {};

// projectileName is called on the class, so this needs no world or fixture. Machinegun, turretgun
// and sentrygun share one name per owner, while each launcher has its own.
TEST(WeaponNames, ProjectileNameByGunTypeAndOwner) {
    struct Case {
        GunType type;
        const char* player;
        const char* enemy;
    };
    const Case cases[] = {
        {GunType::machinegun, "playerbullet", "enemybullet"},
        {GunType::turretgun, "playerbullet", "enemybullet"},
        {GunType::sentrygun, "playerbullet", "enemybullet"},
        {GunType::grenadelauncher, "playergrenade", "enemygrenade"},
        {GunType::rocketlauncher, "playerrocket", "enemyrocket"},
        {GunType::missilelauncher, "playermissile", "enemymissile"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(MachineGun::projectileName(c.type, true), c.player);
        EXPECT_STREQ(MachineGun::projectileName(c.type, false), c.enemy);
    }
    // The file names of the gun types are the member names, in value order.
    int value = 0;
    // Counting up from 0 makes this fail on a gap, a repeated value or a different listing order,
    // not just on a missing name.
    for (const auto& [name, v] : enumNames(GunType{})) EXPECT_EQ(v, value++) << name;
}

// Loads test/rocket for every type, since the check needs a round with a "Camera" child. Only
// rockets and missiles of an enemy have that camera switched off; an enemy grenade made from the
// same prefab keeps it.
TEST_F(WeaponRoundTest, FiredRoundsCarryTheirNameAndEnemyRocketsLoseTheirCamera) {
    struct Case {
        const char* fields;
        const char* name;
        bool cameraOn;
    };
    const Case cases[] = {
        {"guntype: machinegun", "playerbullet", true},
        {"guntype: sentrygun, isPlayerBullet: false", "enemybullet", true},
        {"guntype: grenadelauncher, roundsPerShot: 1", "playergrenade", true},
        {"guntype: grenadelauncher, roundsPerShot: 1, isPlayerBullet: false", "enemygrenade", true},
        {"guntype: rocketlauncher, roundsPerShot: 1", "playerrocket", true},
        {"guntype: rocketlauncher, roundsPerShot: 1, isPlayerBullet: false", "enemyrocket", false},
        {"guntype: missilelauncher, roundsPerShot: 1", "playermissile", true},
        {"guntype: missilelauncher, roundsPerShot: 1, isPlayerBullet: false", "enemymissile",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        roundRecords().clear();
        // Every case loads its scene under the same object names, so the previous roots are
        // destroyed and a step is run before the next load. Otherwise a lookup such as "gun" could
        // meet an earlier case's object.
        for (SceneObject* r : world.roots()) world.destroy(r);
        steps(1);
        MachineGun& gun = loadGun(std::string("bulletsLeft: 9, ") + c.fields, "", "test/rocket");
        steps(1);
        gun.Fire_Primary();
        // Read straight after the order, with no step between: the first round of a burst exists
        // at once, and the sentrygun's other three come later, 0.2 s apart.
        auto rounds = liveRounds();
        ASSERT_FALSE(rounds.empty());
        EXPECT_EQ(rounds[0]->name(), c.name);
        EXPECT_EQ(rounds[0]->find("Camera")->getComponent<Camera>()->enabled(), c.cameraOn);
    }
}

// A player round starts 2.5 before the muzzle along z and the next one 18 further; an enemy's
// starts 2.5 the other way and steps by 5. With the muzzle at z -40 that gives -42.5 and -60.5 for
// the player, -37.5 and -32.5 for the enemy.
TEST_F(WeaponRoundTest, RoundsStartFromTheMuzzleAndStepAlongZ) {
    struct Case {
        bool player;
        float first, second;  // z offsets from the muzzle of the first two rounds
        float yaw;            // degrees about the vertical axis
    };
    for (Case c : {Case{true, -2.5f, -20.5f, 180}, Case{false, 2.5f, 7.5f, 0}}) {
        SCOPED_TRACE(c.player ? "player" : "enemy");
        roundRecords().clear();
        for (SceneObject* r : world.roots()) world.destroy(r);
        steps(1);
        MachineGun& gun =
            loadGun(std::string("guntype: turretgun, bulletsLeft: 9, isPlayerBullet: ") +
                    (c.player ? "true" : "false"));
        steps(1);
        SceneObject* muzzle = world.find("gun/muzzle");
        // Moved after start-up and before the order, so the expected positions hold only if the
        // burst reads the muzzle when it is ordered.
        muzzle->setPosition({3, 1, -40});
        gun.Fire_Primary();
        // 30 steps of 0.02 s make 0.6 s, enough for the turretgun's second round, which follows
        // the first by 0.2 s.
        steps(30);
        auto rounds = liveRounds();
        ASSERT_EQ(rounds.size(), 2u);
        EXPECT_EQ(rounds[0]->position(), Vec3(3, 1, -40 + c.first));
        EXPECT_EQ(rounds[1]->position(), Vec3(3, 1, -40 + c.second));
        // Compared as an absolute difference because a half turn may be reported as 180 or as
        // -180.
        EXPECT_NEAR(std::abs(deltaAngle(0, rounds[0]->eulerAngles().y)), c.yaw, 1e-3f);
    }
}

TEST_F(WeaponRoundTest, PlayerRoundsFlyTowardsMinusZWhateverTheMuzzleFaces) {
    MachineGun& gun = loadGun("bulletsLeft: 9");
    steps(1);
    // Turns the muzzle's forward axis to +x. A launch that followed the muzzle would then show up
    // in x, while the expected velocity has none.
    world.find("gun/muzzle")->setEulerAngles({0, 90, 0});
    gun.Fire_Primary();
    auto* body = liveRounds().at(0)->getComponent<Rigidbody>();
    EXPECT_TRUE(body->freezeRotation);
    EXPECT_EQ(body->velocity(), Vec3(0, -8, -500));
}

// A force turns into velocity only when the body is simulated, so the push test asks the base
// fixture for physics, which the other tests here do without.
class WeaponPhysicsTest : public WeaponFixture {
  protected:
    WeaponPhysicsTest() : WeaponFixture(true) {}
};

TEST_F(WeaponPhysicsTest, EnemyRoundsArePushedOnceAlongTheMuzzlesBackwardAxis) {
    MachineGun& gun = loadGun("isPlayerBullet: false");
    steps(1);
    world.find("gun/muzzle")->setEulerAngles({0, 90, 0});  // forward +x: pushed towards -x
    gun.Fire_Primary();
    SceneObject* round = liveRounds().at(0);
    EXPECT_TRUE(round->getComponent<Rigidbody>()->freezeRotation);
    steps(1);
    const Vec3 v = round->getComponent<Rigidbody>()->velocity();
    // 10000 N over one 0.02 s step on 1 kg.
    EXPECT_NEAR(v.x, -200, 0.5f);
    EXPECT_NEAR(v.y, 0, 0.5f);
    EXPECT_NEAR(v.z, 0, 0.5f);
    // A force applied on every step would bring x to about -400 here; staying near -200 shows it
    // was a single push.
    steps(1);
    EXPECT_NEAR(round->getComponent<Rigidbody>()->velocity().x, -200, 0.5f);  // once, not again
}

// All six types load the same 3 rounds and 0.7 s lag, values that differ from what the guns end up
// with. An overwrite at start-up is therefore visible for the guns, and its absence for the
// launchers.
TEST_F(WeaponRoundTest, StartUpSetsBurstsForTheGunsAndKeepsThemForLaunchers) {
    struct Case {
        const char* type;
        int rounds;
        float lag;
    };
    const Case cases[] = {
        {"machinegun", 1, 0.2f},      {"turretgun", 2, 0.2f},      {"sentrygun", 4, 0.2f},
        {"grenadelauncher", 3, 0.7f}, {"rocketlauncher", 3, 0.7f}, {"missilelauncher", 3, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        for (SceneObject* r : world.roots()) world.destroy(r);
        steps(1);
        MachineGun& gun =
            loadGun(std::string("guntype: ") + c.type + ", roundsPerShot: 3, lagBetweenShots: 0.7");
        steps(1);
        EXPECT_EQ(gun.roundsPerShot, c.rounds);
        EXPECT_FLOAT_EQ(gun.lagBetweenShots, c.lag);
    }
}

// The enemy count goes from the loaded 3 to 20 at start-up, is set to 2 by hand and returns to 20
// on reactivation. The player's gun stays at 3, then at 2.
TEST_F(WeaponRoundTest, EnemyWeaponsRefillOnEveryActivationPlayerWeaponsKeepTheirCount) {
    struct Case {
        bool player;
        int afterReuse;
    };
    for (Case c : {Case{false, 20}, Case{true, 2}}) {
        SCOPED_TRACE(c.player ? "player" : "enemy");
        for (SceneObject* r : world.roots()) world.destroy(r);
        steps(1);
        MachineGun& gun =
            loadGun(std::string("guntype: machinegun, bulletsLeft: 3, isPlayerBullet: ") +
                    (c.player ? "true" : "false"));
        steps(1);
        EXPECT_EQ(gun.bulletsLeft, c.player ? 3 : 20);
        gun.bulletsLeft = 2;
        world.find("gun")->setActive(false);
        // The inactive gun has to be looked up with the call that includes inactive objects. The
        // count is checked with no step in between, so the refill must happen within the
        // activation itself.
        world.findIncludingInactive("gun")->setActive(true);
        EXPECT_EQ(gun.bulletsLeft, c.afterReuse);
    }
}

TEST_F(WeaponRoundTest, PlayerWeaponsTakeTheirCountFromTheHudByName) {
    loadText(R"(objects:
  - name: scriptObject
    components: [GameplayUI]
  - name: Weapon_Primary
    components: [{MachineGun: {bulletsLeft: 999}}]
  - name: Weapon_Secondary
    components: [{MachineGun: {bulletsLeft: 999}}]
  - name: Weapon
    components: [{MachineGun: {bulletsLeft: 999}}]
  - name: Enemy_Primary
    components: [{MachineGun: {bulletsLeft: 999, isPlayerBullet: false}}]
)");
    auto* hud = world.find("scriptObject")->getComponent<GameplayUI>();
    // Set before anything starts; the HUD may load its own counts at its start, which comes first.
    hud->rightsideAmmos = 31;
    hud->leftsideAmmos = 7;
    {
        LogCapture quiet;  // a HUD without its scene parts complains
        steps(1);
    }
    auto count = [&](const char* name) {
        return world.find(name)->getComponent<MachineGun>()->bulletsLeft;
    };
    // The weapons are compared with the HUD's fields and not with 31 and 7, which its start may
    // have replaced. If both sides held the same number, a weapon reading the wrong side would
    // still pass.
    ASSERT_NE(hud->rightsideAmmos, hud->leftsideAmmos);
    EXPECT_EQ(count("Weapon_Primary"), hud->rightsideAmmos);
    EXPECT_EQ(count("Weapon_Secondary"), hud->leftsideAmmos);
    EXPECT_EQ(count("Weapon"), 999);        // 7 characters: matches neither
    EXPECT_EQ(count("Enemy_Primary"), 20);  // enemy weapons refill instead
}

TEST_F(WeaponRoundTest, FireBeforeAnyChoiceUsesThePrimaryMuzzleWhereItIsNow) {
    MachineGun& gun = loadGun("bulletsLeft: 9");
    steps(1);
    // The muzzle moves after start-up, so a position remembered from then would miss the expected
    // -60 - 2.5 = -62.5.
    world.find("gun/muzzle")->setPosition({0, 5, -60});
    world.find("gun")->sendMessage(Name("Fire"));
    auto rounds = liveRounds();
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(rounds[0]->position(), Vec3(0, 5, -62.5f));
    EXPECT_EQ(gun.trSpoint, ObjectRef(world.find("gun/muzzle")));
}

// "Fire" keeps the last chosen muzzle but reads where it stands now: a turret sending it every
// frame would otherwise create each burst further from the gun than the last.
TEST_F(WeaponRoundTest, FireUsesTheLastChosenMuzzleWhereItStandsNow) {
    // The second muzzle stands at z -10, so each new burst has to start at -12.5. Firing on from
    // the advanced vBulletPosition of -28 would put the next round at -30.5 and the one after at
    // -48.5.
    MachineGun& gun = loadGun("bulletsLeft: 9, SecondaryShootPoint: {ref: gun/second}",
                              "      - name: second\n        position: [0, 0, -10]\n");
    steps(1);
    gun.Fire_Secondary();
    steps(20);
    EXPECT_FLOAT_EQ(gun.vBulletPosition.z, -28);  // 18 ahead of the muzzle after one round
    for (int burst = 0; burst < 3; ++burst) {
        gun.Fire();
        EXPECT_EQ(liveRounds().back()->position().z, -12.5f) << "burst " << burst;
        // 0.4 s lets the 0.2 s lag run out before the next order, so the following pass tests a
        // fresh burst.
        steps(20);
    }
    EXPECT_EQ(gun.trSpoint, ObjectRef(world.find("gun/second")));
}

TEST_F(WeaponRoundTest, AWeaponWithNoMuzzleFiresFromItselfAndSaysSoOnce) {
    // Written out in full because loadGun supplies a muzzle, and this case needs a gun without
    // one. The gun's own position then serves as the muzzle: z -8 - 2.5 = -10.5.
    loadText(
        "objects:\n  - name: scriptObject\n    components: [WeaponHudProbe]\n"
        "  - name: gun\n    position: [4, 0, -8]\n    components:\n"
        "      - MachineGun: {bullet: test/round, bulletsLeft: 9, fireRate: 0}\n");
    MachineGun& gun = *world.find("gun")->getComponent<MachineGun>();
    steps(1);
    LogCapture log;
    gun.Fire();
    steps(20);
    gun.Fire_Primary();
    // Two orders through two different entry points, yet one line: the second must not repeat the
    // complaint.
    EXPECT_EQ(log.count("has no shoot point"), 1u);
    auto rounds = liveRounds();
    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_EQ(rounds[0]->position(), Vec3(4, 0, -10.5f));
    EXPECT_EQ(rounds[1]->position(), Vec3(4, 0, -10.5f));
}

TEST_F(WeaponRoundTest, FireLeftLineOnlyForThePrimary) {
    // Both shoot points refer to the same muzzle, which leaves the order itself as the only
    // difference between the two halves.
    MachineGun& gun = loadGun("bulletsLeft: 9, SecondaryShootPoint: {ref: gun/muzzle}");
    steps(1);
    LogCapture log;
    gun.Fire_Primary();
    EXPECT_TRUE(log.contains("sent message to fire left", LogLevel::Debug));
    // Cleared before the steps, so the later count of 0 covers whatever those 20 steps log as well
    // as the secondary order.
    log.clear();
    steps(20);
    gun.Fire_Secondary();
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(WeaponRoundTest, MuzzleFlashShowsOnTheFrameOfARoundOnly) {
    MachineGun& gun = loadGun("bulletsLeft: 9, muzzleFlash: {ref: gun/flash}",
                              "      - name: flash\n        components: [ParticleSystem]\n");
    auto* flash = world.find("gun/flash")->getComponent<ParticleSystem>();
    steps(1);
    EXPECT_FALSE(flash->enabled());
    // The flash's emitter is the weapon's first child particle system, switched off at start.
    EXPECT_EQ(gun.hitParticles.get(), flash);
    EXPECT_FALSE(flash->emissionEnabled());

    // A direct call still reaches a switched-off gun, and the round has to switch it on again. The
    // flash then shows for exactly one step: on after the first, off after the second.
    gun.setEnabled(false);
    gun.Fire_Primary();
    EXPECT_TRUE(gun.enabled());  // switched on by the round
    steps(1);
    EXPECT_TRUE(flash->enabled());
    steps(1);
    EXPECT_FALSE(flash->enabled());

    steps(20);
    gun.Fire_Primary();
    // Set after the order on purpose. Once the run is over no burst starts, so the reverse order
    // would leave the flash off for lack of a round and show nothing about the flash step.
    RunState::current().isGameOver = true;  // the flash step does nothing once the run is over
    steps(1);
    EXPECT_FALSE(flash->enabled());
}

// The gun is turned by 180 degrees so that its x and z axes oppose the world's. A world velocity
// of (3, 2, -1) reads as (-3, 2, 1) in the gun's axes and is in range; the same numbers used
// directly as world velocity would fail on x.
TEST_F(WeaponRoundTest, ShellsLeaveTheEjectPointSidewaysInTheWeaponsAxes) {
    MachineGun& gun =
        loadGun("bulletsLeft: 40, bulletShell: test/shell, ejectPoint: {ref: gun/eject}",
                "      - name: eject\n        position: [0.5, 0.3, 0]\n");
    world.find("gun")->setEulerAngles({0, 180, 0});
    steps(1);
    // Repeated because the shell velocities vary within a range. 15 steps are 0.3 s, longer than
    // the 0.2 s lag, and 40 bullets outlast the 30 orders, so each order yields one round and one
    // shell.
    for (int i = 0; i < 30; ++i) {
        gun.Fire_Primary();
        steps(15);
    }
    int shells = 0;
    for (SceneObject* r : world.roots()) {
        if (r->name() != "shell(Clone)") continue;
        ++shells;
        EXPECT_EQ(r->position(), world.find("gun/eject")->position());
        // Adding the velocity to the gun's position before the inverse transform cancels the
        // translation, leaving the velocity expressed in the gun's axes.
        const Vec3 local = world.find("gun")->inverseTransformPoint(
            world.find("gun")->position() + r->getComponent<Rigidbody>()->velocity());
        const Vec3 rounded = glm::round(local);
        // The velocity components are whole numbers in the gun's axes; the tolerance only absorbs
        // rounding from the rotation there and back.
        EXPECT_NEAR(glm::length(local - rounded), 0, 1e-3f);
        EXPECT_TRUE(rounded.x >= -5 && rounded.x <= -2) << rounded.x;
        EXPECT_TRUE(rounded.y >= 2 && rounded.y <= 4) << rounded.y;
        EXPECT_TRUE(rounded.z >= 0 && rounded.z <= 3) << rounded.z;
    }
    EXPECT_EQ(shells, 30);
}

}  // namespace
}  // namespace ir::test
