/*
 * Puts an enemy vehicle in a scene, brings projectiles, a player vehicle or messages to it, and
 * follows it from the first hit to the wreck and back to the pool. Hits take resistance away; when
 * none is left ObjectDetonated turns true, and the detonation follows after a delay, counted here
 * in steps of 0.02 s. Deactivating the vehicle is the reset that pooling depends on, so several
 * tests switch it off and on and expect its full resistance back. The last test drives a traffic
 * car instead.
 */
#include <cmath>
#include <string>
#include <vector>

#include "combat/MachineGun.h"
#include "combat/TrafficCar.h"
#include "combat/policecar.h"
#include "core/GameObjectPool.h"
#include "core/RotateObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Log.h"
#include "tests/combat/EnemyTestSupport.h"

namespace ir::test {
namespace {

constexpr int kDelayFrames = 10;  // the default 0.2 s between the fatal hit and the detonation

class EnemyVehicleTest : public CombatTest {
  protected:
    SceneObject& enemy() const { return *find("enemy"); }
    policecar& enemyCar() const { return component<policecar>("enemy"); }
    // ObjectDetonated is already true while the delay runs. The collider goes off at the
    // detonation itself, so this tells the two moments apart.
    bool colliderOn() const { return enemy().getComponent<Collider>()->enabled(); }
    bool spinning() const { return enemy().getComponent<RotateObject>()->enabled(); }
};

struct HitCase {
    const char* name;
    const char* projectile;
    int resistance;
    int hitsToDoom;  // 0: never
};

class EnemyHitsTest : public EnemyVehicleTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(EnemyHitsTest, DetonatesAfterTheHitsItsResistanceAllows) {
    const HitCase& c = GetParam();
    load(enemyScene("enemyResistance: " + std::to_string(c.resistance)));
    world.step();
    // A case that should never detonate gets six hits, twice its resistance. With hitsToDoom at 0
    // the comparison in the loop expects false each time.
    const int tries = c.hitsToDoom ? c.hitsToDoom : 6;
    for (int i = 1; i <= tries; ++i) {
        hit(enemy(), c.projectile);
        EXPECT_EQ(enemyCar().ObjectDetonated, i == c.hitsToDoom) << "after hit " << i;
        if (enemyCar().ObjectDetonated) break;
    }
    // The last hit just schedules the detonation; the count and the collider change after the
    // delay.
    world.run(kDelayFrames + 1);
    EXPECT_EQ(policecar::destroyedThisRun(), c.hitsToDoom ? 1 : 0);
    EXPECT_EQ(colliderOn(), c.hitsToDoom == 0);
}

std::string hitName(const ::testing::TestParamInfo<HitCase>& info) {
    return info.param.name;
}

// The rows bracket what a projectile takes: a rocket dooms 3 in one hit but needs two for 4, so it
// takes 3; a missile dooms 5 in one but needs two for 6, so it takes 5. With resistance 0 even the
// touch of a roadsign is enough.
INSTANTIATE_TEST_SUITE_P(Projectiles, EnemyHitsTest,
                         ::testing::Values(HitCase{"ThreeBullets", "playerbullet", 3, 3},
                                           HitCase{"OneGrenade", "playergrenade", 3, 1},
                                           HitCase{"OneRocket", "playerrocket", 3, 1},
                                           HitCase{"TwoRocketsForFour", "playerrocket", 4, 2},
                                           HitCase{"OneMissile", "playermissile", 3, 1},
                                           HitCase{"OneMissileForFive", "playermissile", 5, 1},
                                           HitCase{"TwoMissilesForSix", "playermissile", 6, 2},
                                           HitCase{"EnemyFireNeverCounts", "enemybullet", 3, 0},
                                           HitCase{"NoResistanceAnyContact", "roadsign", 0, 1}),
                         hitName);

TEST_F(EnemyVehicleTest, BulletHitsAreLoggedWithTheResistanceLeft) {
    load(enemyScene());
    world.step();
    // The default resistance is 3, so the two bullets leave 2 and then 1.
    LogCapture log;
    hit(enemy(), "playerbullet");
    hit(enemy(), "playerbullet");
    EXPECT_TRUE(log.contains("countResistance: 2", LogLevel::Debug));
    EXPECT_TRUE(log.contains("countResistance: 1", LogLevel::Debug));
}

TEST_F(EnemyVehicleTest, TwoRocketsTogetherScheduleOneDetonation) {
    load(enemyScene());
    world.step();
    shot("playerrocket", enemy().position());
    // 0.2 higher, still inside the box, so both touch in the same step.
    shot("playerrocket", enemy().position() + Vec3{0, 0.2f, 0});
    world.step();
    EXPECT_TRUE(enemyCar().ObjectDetonated);
    EXPECT_EQ(enemyCar().countResistance, 0);  // the second found nothing left to take
    // Three delays' time: a second scheduled detonation would have run and raised the count to 2.
    world.run(kDelayFrames * 3);
    EXPECT_EQ(policecar::destroyedThisRun(), 1);
}

TEST_F(EnemyVehicleTest, DetonationWaitsItsDelayThenThrowsTheDarkenedWreck) {
    // Two different templates, so the clone's name shows which was used. This one has no
    // AutoDestroy and stays long enough to be measured.
    content.write("resources/fx/fire.yaml", "components: []\n");
    load(enemyScene("explosion: \"fx/boom\", collisionExplosion: \"fx/fire\""));
    world.step();
    hit(enemy(), "playerrocket");
    world.run(kDelayFrames - 2);
    EXPECT_TRUE(colliderOn());
    EXPECT_EQ(policecar::destroyedThisRun(), 0);
    world.run(2);
    EXPECT_FALSE(colliderOn());
    EXPECT_TRUE(spinning());
    EXPECT_EQ(colorOf(*find("enemy/body")), policecar::kWreckColor);
    EXPECT_EQ(colorOf(*find("enemy/glass")), policecar::kWreckColor);
    EXPECT_EQ(enemy().getComponent<Rigidbody>()->constraints, RigidbodyConstraints::None);
    // The explosion is of the collision template, and rides with the wreck.
    SceneObject* exp = enemyCar().enemyExp.get();
    ASSERT_NE(exp, nullptr);
    EXPECT_EQ(exp->name(), "fire(Clone)");
    const float startY = enemy().position().y;
    world.run(5);
    EXPECT_GT(enemy().position().y, startY + 0.5f);
    EXPECT_NEAR(glm::distance(exp->position(), enemy().position()), 0.0f, 2.0f);
}

TEST_F(EnemyVehicleTest, DetonationStopsEveryListedWeaponThatHasOne) {
    content.write("resources/shots/round.yaml",
                  "components:\n  - SphereCollider: {radius: 0.1}\n  - Rigidbody: {useGravity: "
                  "false}\n");
    // The body is listed too but has no MachineGun, so the detonation must pass over it and still
    // stop the gun.
    load(enemyScene("weaponList: [{ref: \"enemy/gun\"}, {ref: \"enemy/body\"}]",
                    "      - name: gun\n"
                    "        components:\n"
                    "          - MachineGun: {isPlayerBullet: false, bullet: \"shots/round\", "
                    "PrimaryShootPoint: {ref: \"enemy/gun\"}}\n"));
    world.step();
    MachineGun& gun = component<MachineGun>("enemy/gun");
    gun.StartFiring();
    static const Name kFire("Fire_Primary");
    ASSERT_TRUE(gun.isInvoking(kFire));
    hit(enemy(), "playermissile");
    world.run(kDelayFrames + 1);
    EXPECT_FALSE(gun.isInvoking(kFire));
}

// The player vehicle of the run rig, with a body and a probe for the damage it is sent.
class EnemyRamTest : public EnemyVehicleTest {
  protected:
    void SetUp() override {
        // substr(9) cuts off the objects: header and its line break, nine characters, since the
        // enemy is added to a scene that has its own.
        load(runScene(enemyScene("collisionExplosion: \"fx/boom\"").substr(9),
                      "carscript\n      - BoxCollider: {size: [2, 2, 4]}\n"
                      "      - Rigidbody: {isKinematic: true}\n      - CombatProbe"));
        world.step();
    }
    // Puts the enemy where the vehicle will be at the next physics step.
    void ram(SceneObject& other) {
        // One unit off still overlaps: the enemy's box reaches 2 units from its centre along its
        // length, and its 30 degree turn does not bring the point outside.
        enemy().setPosition(other.position() + Vec3{0, 0, -1});
        world.step();
    }
    CombatProbe& truckProbe() const { return component<CombatProbe>("playertruck"); }
};

// While the vehicle blinks, a contact takes no resistance, costs no life and leaves the delay at
// 0.2 s, which a counted ram would have removed.
TEST_F(EnemyRamTest, RammingWhileBlinkingChangesNothing) {
    RunState::current().stromstatus = StromStatus::blinking;
    ram(car());
    world.run(2);
    EXPECT_FALSE(enemyCar().ObjectDetonated);
    EXPECT_EQ(enemyCar().countResistance, 3);
    EXPECT_FLOAT_EQ(enemyCar().DetonationDelay, 0.2f);
    EXPECT_TRUE(truckProbe().lifeLost.empty());
    EXPECT_FALSE(RunState::current().isTruckCrashed);
    EXPECT_TRUE(colliderOn());
}

// A ram detonates without the usual delay, and that outlasts recycling: switching the enemy off
// and on gives back its resistance of 3 but not its delay, so the third bullet wrecks it in the
// same step.
TEST_F(EnemyRamTest, RamCostsOneLifeAndDetonatesAtOnceThenEveryLaterTime) {
    const std::size_t before = world.objectCount();
    ram(car());
    EXPECT_EQ(truckProbe().lifeLost, std::vector<int>{1});
    EXPECT_TRUE(RunState::current().isTruckCrashed);
    EXPECT_FALSE(colliderOn());  // detonated within the same frame
    EXPECT_EQ(policecar::destroyedThisRun(), 1);
    EXPECT_GE(world.objectCount(), before + 1);  // the ram's explosion
    SceneObject* boom = find("boom(Clone)");
    ASSERT_NE(boom, nullptr);

    // Handed out again, it needs its hits again, but blows up the moment they are in.
    enemy().setActive(false);
    enemy().setActive(true);
    enemy().setPosition({30, 0, -300});
    world.step();
    hit(enemy(), "playerbullet");
    hit(enemy(), "playerbullet");
    EXPECT_TRUE(colliderOn());
    hit(enemy(), "playerbullet");
    EXPECT_FALSE(colliderOn());
    EXPECT_EQ(policecar::destroyedThisRun(), 2);
}

TEST_F(EnemyRamTest, StormEffectDetonatesWithoutHurtingThePlayer) {
    // Away from the player, so that moving the enemy here cannot touch the vehicle as well.
    SceneObject* storm = shot("stormeffectcoll", {40, 0, 40});
    world.step();
    ram(*storm);
    EXPECT_TRUE(truckProbe().lifeLost.empty());
    EXPECT_FALSE(RunState::current().isTruckCrashed);
    EXPECT_FALSE(colliderOn());
}

TEST_F(EnemyVehicleTest, PoolResetRestoresPlacementColourColliderAndConstraints) {
    load(enemyScene());
    SceneObject& e = enemy();
    e.setActive(false);
    GameObjectPool pool(std::make_shared<std::vector<ObjectRef>>(std::vector<ObjectRef>{&e}), true);
    const Quat turned = quatFromEuler({0, 90, 0});
    // Handed out away from its place in the scene, because the reset must return to this placement
    // and not to the loaded one.
    ASSERT_EQ(pool.SpawnRandom({-3, 0, -120}, turned), &e);
    world.step();
    const Color paint = colorOf(*find("enemy/body"));
    hit(e, "playermissile");
    world.run(kDelayFrames + 20);
    ASSERT_FALSE(colliderOn());
    ASSERT_GT(glm::distance(e.position(), Vec3{-3, 0, -120}), 1.0f);

    // The reset happens as the object is switched off: no step runs before the checks.
    e.setActive(false);
    EXPECT_NEAR(glm::distance(e.position(), Vec3{-3, 0, -120}), 0.0f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(e.rotation(), turned)), 1.0f, 1e-5f);
    EXPECT_EQ(colorOf(*find("enemy/body")), paint);
    EXPECT_TRUE(colliderOn());
    EXPECT_FALSE(spinning());
    EXPECT_EQ(e.getComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezeAll);

    ASSERT_EQ(pool.SpawnRandom({1, 0, -500}, Quat{1, 0, 0, 0}), &e);
    world.run(30);  // whole and still where it was handed out
    EXPECT_NEAR(glm::distance(e.position(), Vec3{1, 0, -500}), 0.0f, 1e-3f);
    EXPECT_FALSE(enemyCar().ObjectDetonated);
    EXPECT_EQ(enemyCar().countResistance, 3);
}

TEST_F(EnemyVehicleTest, DetonationPendingWhenRecycledIsCancelled) {
    load(enemyScene());
    world.step();
    hit(enemy(), "playerrocket");
    ASSERT_TRUE(enemyCar().ObjectDetonated);
    // Five of the ten steps, so the detonation is still pending when the vehicle is switched off.
    world.run(kDelayFrames / 2);
    enemy().setActive(false);  // left behind the camera within the delay
    enemy().setActive(true);
    world.run(kDelayFrames * 3);
    EXPECT_TRUE(colliderOn());
    EXPECT_FALSE(spinning());
    EXPECT_FALSE(enemyCar().ObjectDetonated);
    EXPECT_EQ(colorOf(*find("enemy/body")), (Color{0.2f, 0.5f, 0.1f, 1}));
    EXPECT_EQ(policecar::destroyedThisRun(), 0);
    hit(enemy(), "playerbullet");
    hit(enemy(), "playerbullet");
    EXPECT_FALSE(enemyCar().ObjectDetonated);  // the full resistance again
    hit(enemy(), "playerbullet");
    EXPECT_TRUE(enemyCar().ObjectDetonated);
}

// With hasAdjascent the vehicle itself stays put and keeps its paint; the blow goes to its
// children with AdjascentObject, which get DetonateChild and fly up. The loose child has a probe
// but is no part, so its count stays 0.
TEST_F(EnemyVehicleTest, MultiPartVehicleKeepsItsBodyStillAndItsColour) {
    std::string parts;
    for (const char* n : {"cab", "trailer"})
        parts += std::string("      - name: ") + n +
                 "\n        components:\n"
                 "          - Rigidbody: {constraints: FreezeAll}\n"
                 "          - AdjascentObject\n"
                 "          - CombatProbe\n";
    parts += "      - name: loose\n        components: [CombatProbe]\n";
    load(enemyScene("hasAdjascent: true", parts));
    world.step();
    const Vec3 at = enemy().position();
    const Quat facing = enemy().rotation();
    hit(enemy(), "playerrocket");
    world.run(kDelayFrames + 10);
    EXPECT_FALSE(colliderOn());
    EXPECT_NEAR(glm::distance(enemy().position(), at), 0.0f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(enemy().rotation(), facing)), 1.0f, 1e-5f);
    EXPECT_FALSE(spinning());
    EXPECT_EQ(colorOf(*find("enemy/body")), (Color{0.2f, 0.5f, 0.1f, 1}));
    EXPECT_EQ(component<CombatProbe>("enemy/cab").childDetonations, 1);
    EXPECT_EQ(component<CombatProbe>("enemy/trailer").childDetonations, 1);
    EXPECT_EQ(component<CombatProbe>("enemy/loose").childDetonations, 0);  // not a part
    EXPECT_GT(find("enemy/cab")->position().y, at.y + 0.5f);
    EXPECT_GT(find("enemy/trailer")->position().y, at.y + 0.5f);
}

// The message names no weapon: it becomes Fire_Primary on the vehicle itself, where the probe
// counts it.
TEST_F(EnemyVehicleTest, FireBulletAsksItsOwnWeaponToFire) {
    load(enemyScene());
    world.step();
    enemy().sendMessage(Name("FireBullet"));
    EXPECT_EQ(component<CombatProbe>("enemy").primaryFires, 1);
}

TEST_F(EnemyVehicleTest, CameraShotShowsOneCameraForAMoment) {
    load(enemyScene("cameraShot: [{ref: \"camA\"}, {ref: \"camB\"}, {ref: \"camC\"}]", "",
                    "  - {name: camA, components: [{Camera: {enabled: false}}]}\n"
                    "  - {name: camB, components: [{Camera: {enabled: false}}]}\n"
                    "  - {name: camC, components: [{Camera: {enabled: false}}]}\n"));
    world.step();
    auto onCount = [&] {
        int n = 0;
        for (const char* c : {"camA", "camB", "camC"}) n += component<Camera>(c).enabled();
        return n;
    };
    // A call may leave the cameras off, so it is repeated until one comes on, at most 40 times.
    int shown = 0;
    for (int i = 0; i < 40 && shown == 0; ++i) {
        enemyCar().ChangeCameraShot();
        shown = onCount();
    }
    ASSERT_EQ(shown, 1);
    const char* names[] = {"camA", "camB", "camC"};
    EXPECT_TRUE(component<Camera>(names[enemyCar().cameraNo]).enabled());
    // The shot is still on after 1.1 s and over by 1.3 s.
    world.run(55);
    EXPECT_EQ(onCount(), 1);
    world.run(10);
    EXPECT_EQ(onCount(), 0);
}

TEST_F(EnemyVehicleTest, CameraShotWithoutCamerasDoesNothing) {
    load(enemyScene());
    world.step();
    LogCapture log;
    for (int i = 0; i < 10; ++i) enemyCar().ChangeCameraShot();
    // 70 steps go past the 65 by which a shot has ended, so the switching off is covered as well.
    world.run(70);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(EnemyVehicleTest, TrafficCarDrivesAlongItsOwnAxisUntilTheRunIsOver) {
    load("objects:\n  - name: van\n    rotation: [0, 90, 0]\n    components: [TrafficCar]\n");
    SceneObject& van = *find("van");
    world.step();
    // Measured after the first step, so that exactly 50 steps, one second, lie between the two
    // positions: 60 units, or 1.2 a step.
    const Vec3 from = van.position();
    world.run(50);
    // Forward is the van's local -z, so with its turn of 90 degrees it drives along world x.
    const Vec3 ahead = van.transformDirection({0, 0, -1});
    EXPECT_NEAR(glm::distance(van.position(), from + ahead * 60.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(component<TrafficCar>("van").translation, 60 * 0.02f, 1e-4f);
    const Vec3 stopped = van.position();
    RunState::current().isGameOver = true;
    world.run(20);
    EXPECT_EQ(van.position(), stopped);
}

}  // namespace
}  // namespace ir::test
