/*
 * Blows up, hides and recycles objects in small scenes written as YAML text, and checks their
 * state after a counted number of steps. A test loads its scene, starts things off with a
 * projectile, a message or an activation, and then runs the world at 0.02 s a step. Several delays
 * are bracketed, with one check shortly before they are due and one shortly after. Where a test
 * builds a pool itself, the pool holds one object, so what it hands out is known.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "combat/AdjascentObject.h"
#include "combat/AutoDestroy.h"
#include "combat/AutoDestruct.h"
#include "combat/AutoHideObjects.h"
#include "combat/DamageReceiver.h"
#include "combat/detonatetank.h"
#include "core/GameObjectPool.h"
#include "core/RotateObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "tests/combat/EnemyTestSupport.h"

namespace ir::test {
namespace {

class DestructibleTest : public CombatTest {};

constexpr int kParts = 4;

// A parked tank of loose parts with its own explosion and blast, the spawner with a pool of
// small explosions on "scriptObject".
std::string tankScene() {
    std::string parts;
    // Local x runs -1.5, -0.5, 0.5, 1.5, so the parts stand in a row centred on the tank. With the
    // tank at x = -3, part 0 is at world x = -4.5.
    for (int i = 0; i < kParts; ++i)
        parts += "      - name: part" + std::to_string(i) + "\n        position: [" +
                 std::to_string(i - 1.5) +
                 ", 1, 0]\n"
                 "        components:\n"
                 "          - Rigidbody: {constraints: FreezeAll}\n"
                 "          - RotateObject: {enabled: false, rotationSpeed: 200, rotaionAxis: x}\n"
                 "          - AdjascentObject: {explosion: \"fx/boom\"}\n";
    // The fire child is the tank's explosion and the tank's own AudioSource its blast, so both can
    // be checked by path. The timers, spins, fire and sound start off; finding them on later means
    // the blast did it.
    return "objects:\n"
           "  - name: scriptObject\n"
           "    components: [createtrack]\n"
           "  - name: _gameitems\n"
           "    children:\n"
           "      - name: _explosions\n"
           "        children:\n"
           "          - {name: explosion0, active: false}\n"
           "          - {name: explosion1, active: false}\n"
           "  - name: tank\n"
           "    position: [-3, 0, -80]\n"
           "    components:\n"
           "      - BoxCollider: {isTrigger: true, size: [3, 2, 5]}\n"
           "      - Rigidbody: {constraints: FreezeAll}\n"
           "      - AutoDestroy: {enabled: false, time: 3, isFromPool: true}\n"
           "      - AudioSource: {clip: \"sounds/beep\", playOnAwake: false}\n"
           "      - detonatetank: {explosion: {ref: tank/fire}, auBlast: {ref: tank}, "
           "hasAdjascent: true}\n"
           "    children:\n"
           "      - name: fire\n"
           "        active: false\n"
           "        components: [{AutoDestroy: {enabled: false, time: 1, isFromPool: true}}]\n" +
           parts;
}

class TankTest : public DestructibleTest {
  protected:
    void SetUp() override {
        load(tankScene());
        world.step();
    }
    SceneObject& tank() const { return *find("tank"); }
    SceneObject& part(int i) const { return *find("tank/part" + std::to_string(i)); }
    // Set in the tank's centre, where it overlaps the trigger. Its timer is added switched off, so
    // finding it on shows that the hit started it; its 5 s outlast the tank's 3.
    SceneObject* rocket() {
        SceneObject* r = shot("rocket", tank().position());
        auto* timer = r->addComponent<AutoDestroy>();
        timer->time = 5;
        timer->setEnabled(false);
        return r;
    }
    std::vector<Vec3> partVelocities() const {
        std::vector<Vec3> v;
        v.reserve(kParts);
        for (int i = 0; i < kParts; ++i) v.push_back(part(i).getComponent<Rigidbody>()->velocity());
        return v;
    }
    // Counts 0 to 2 by adding bools. The rig's find also looks among inactive objects, so an
    // explosion still in the pool gives 0 and not a null pointer.
    int explosionsShown() const {
        return find("_gameitems/_explosions/explosion0")->activeSelf() +
               find("_gameitems/_explosions/explosion1")->activeSelf();
    }
};

TEST_F(TankTest, RocketSendsEveryPartFlyingItsOwnWayWhileTheBodyStaysStill) {
    const Vec3 at = tank().position();
    SceneObject* r = rocket();
    world.step();  // the contact
    world.step();  // the parts' one-step push
    const std::vector<Vec3> v = partVelocities();
    for (int i = 0; i < kParts; ++i) {
        EXPECT_GT(v[i].y, 1.0f) << i;
        EXPECT_NEAR(v[i].z, 0.0f, 1e-3f) << i;
        EXPECT_TRUE(part(i).getComponent<RotateObject>()->enabled());
        // Directions are compared without speed, each pair once: six pairs for four parts.
        for (int j = 0; j < i; ++j)
            EXPECT_GT(glm::distance(glm::normalize(v[i]), glm::normalize(v[j])), 1e-3f)
                << i << " and " << j;
    }
    EXPECT_EQ(tank().position(), at);
    EXPECT_TRUE(find("tank/fire")->activeSelf());
    EXPECT_TRUE(component<AutoDestroy>("tank/fire").enabled());
    EXPECT_TRUE(component<AudioSource>("tank").isPlaying());
    EXPECT_TRUE(component<AutoDestroy>("tank").enabled());
    EXPECT_TRUE(r->getComponent<AutoDestroy>()->enabled());
    EXPECT_EQ(explosionsShown(), 2);  // the pool's two, then it is empty
    EXPECT_EQ(policecar::destroyedThisRun(), 1);
}

TEST_F(TankTest, SecondRocketRepeatsTheBlastAndThePartsFlyAgain) {
    rocket();
    world.run(2);
    // 0.6 s of flight, well inside the tank's 3 s timer, so the tank is still there for the second
    // rocket.
    world.run(30);
    const std::vector<Vec3> first = partVelocities();
    // Silenced by hand, so that the sound playing at the end must come from the second blast.
    component<AudioSource>("tank").stop();
    rocket();
    world.run(2);
    const std::vector<Vec3> second = partVelocities();
    for (int i = 0; i < kParts; ++i)
        EXPECT_GT(second[i].y - first[i].y, 1.0f) << i;  // pushed up anew, not only falling
    EXPECT_TRUE(component<AudioSource>("tank").isPlaying());
    EXPECT_EQ(policecar::destroyedThisRun(), 1);  // still one tank
}

TEST_F(TankTest, TankLeavesThroughItsTimerAndComesBackWhole) {
    ObjectRef r = rocket();
    world.run(60);
    // 160 steps in all are 3.2 s: past the tank's 3 s, short of the rocket's 5 s.
    world.run(100);  // its own timer: 3 s from the hit
    ASSERT_FALSE(tank().activeSelf());
    EXPECT_FALSE(component<AutoDestroy>("tank").enabled());
    for (int i = 0; i < kParts; ++i) {
        // The tank is not rotated, so a part's home is its local place plus the tank's: x from
        // -4.5 to -1.5.
        EXPECT_NEAR(glm::distance(part(i).position(), Vec3{i - 1.5f - 3, 1, -80}), 0.0f, 1e-4f);
        EXPECT_FALSE(part(i).getComponent<RotateObject>()->enabled());
        EXPECT_EQ(part(i).getComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezeAll);
    }
    // The rocket still sits where the tank will reappear and would set it off again.
    if (r) world.destroyImmediate(r.get());
    tank().setActive(true);
    world.run(20);
    EXPECT_NEAR(glm::distance(part(0).position(), Vec3{-4.5f, 1, -80}), 0.0f, 1e-3f);
}

TEST_F(DestructibleTest, OnlyARocketSetsOffTheTank) {
    load(tankScene());
    world.step();
    shot("playerbullet", find("tank")->position());
    // Five steps are more than the two that a rocket's contact and push take, so nothing is merely
    // late.
    world.run(5);
    EXPECT_FALSE(find("tank/fire")->activeSelf());
    EXPECT_EQ(find("tank/part0")->getComponent<Rigidbody>()->constraints,
              RigidbodyConstraints::FreezeAll);
}

// The delay is in seconds. Gravity is off, so upward speed has to come from the blast, and the lid
// has its own probe to show whether the message goes down to children.
std::string receiverScene(float delay) {
    return "objects:\n"
           "  - name: crate\n"
           "    components:\n"
           "      - Rigidbody: {useGravity: false}\n"
           "      - MeshRenderer: {mesh: {primitive: box}, useColor: true, color: [0.8, 0.6, "
           "0.2]}\n"
           "      - RotateObject: {enabled: false, rotationSpeed: 90, rotaionAxis: z}\n"
           "      - DamageReceiver: {detonationDelay: " +
           std::to_string(delay) +
           "}\n"
           "      - CombatProbe\n"
           "    children:\n"
           "      - name: smoke\n"
           "        components: [{ParticleSystem: {emitting: false}}]\n"
           "      - name: lid\n"
           "        components: [CombatProbe]\n";
}

// The damage adds up: 60 is not enough, 120 is. The third 60 reaches a crate that has already
// detonated and must not count again.
TEST_F(DestructibleTest, DamageSixtyThenSixtyDetonatesOnceAndTheRestIsIgnored) {
    load(receiverScene(0));
    world.step();
    SceneObject& crate = *find("crate");
    static const Name kApply("ApplyDamage");
    crate.sendMessage(kApply, 60.0f);
    world.run(3);
    EXPECT_EQ(component<CombatProbe>("crate").detonations, 0);
    EXPECT_FALSE(component<ParticleSystem>("crate/smoke").emitting);
    crate.sendMessage(kApply, 60.0f);
    world.step();
    EXPECT_EQ(component<CombatProbe>("crate").detonations, 1);
    EXPECT_EQ(component<CombatProbe>("crate/lid").detonations, 1);  // everything below it
    crate.sendMessage(kApply, 60.0f);
    world.run(5);
    EXPECT_EQ(component<CombatProbe>("crate").detonations, 1);

    EXPECT_EQ(colorOf(crate), component<DamageReceiver>("crate").effectColor);
    EXPECT_TRUE(component<RotateObject>("crate").enabled());
    EXPECT_GT(crate.getComponent<Rigidbody>()->velocity().y, 1.0f);
    SceneObject* smoke = world.find("smoke");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->parent(), nullptr);  // left behind where the wreck was
    EXPECT_FALSE(smoke->getComponent<ParticleSystem>()->emitting);
}

TEST_F(DestructibleTest, DamageDetonatesAfterItsDelayWithTheSmokeAlreadyRising) {
    load(receiverScene(0.5f));
    world.step();
    find("crate")->sendMessage(Name("ApplyDamage"), 150.0f);
    // Checked before a step has run: the smoke starts inside the message call itself, while the
    // detonation waits.
    EXPECT_TRUE(component<ParticleSystem>("crate/smoke").emitting);
    // 0.5 s is 25 steps: not yet at 23, done by 27.
    world.run(23);
    EXPECT_EQ(component<CombatProbe>("crate").detonations, 0);
    world.run(4);
    EXPECT_EQ(component<CombatProbe>("crate").detonations, 1);
}

TEST_F(DestructibleTest, AutoDestroyReturnsAPooledExplosionTwoSecondsAfterEachActivation) {
    load(
        "objects:\n"
        "  - name: explosions\n"
        "    children:\n"
        "      - name: explosion0\n"
        "        active: false\n"
        "        components:\n"
        "          - Rigidbody: {useGravity: false}\n"
        "          - AutoDestroy: {time: 2, isFromPool: true}\n");
    SceneObject& e = *find("explosions/explosion0");
    GameObjectPool pool(std::make_shared<std::vector<ObjectRef>>(std::vector<ObjectRef>{&e}), true);
    // The second round shows that the 2 s count from each activation and not from loading: 98
    // steps are just short of 100, 102 just past.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(pool.SpawnRandom({0, 0, -10.0f * round}, quatFromEuler({0, 45, 0})), &e);
        e.getComponent<Rigidbody>()->setVelocity({0, 0, 5});
        world.run(98);
        EXPECT_TRUE(e.activeSelf()) << round;
        world.run(4);
        EXPECT_FALSE(e.activeSelf()) << round;
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(e.rotation(), Quat{1, 0, 0, 0})), 1.0f, 1e-6f);
        EXPECT_EQ(pool.SpawnRandom({0, 0, 0}, Quat{1, 0, 0, 0}) == &e, true);
        EXPECT_EQ(e.getComponent<Rigidbody>()->velocity(), Vec3(0));
        // Puts the object back in the pool by hand; otherwise the next round would find nothing to
        // hand out.
        e.setActive(false);
    }
}

TEST_F(DestructibleTest, AutoDestroyOutsideAPoolDestroysItsObject) {
    load("objects:\n  - name: flash\n    components: [{AutoDestroy: {time: 0.5}}]\n");
    world.run(24);
    EXPECT_NE(world.find("flash"), nullptr);
    world.run(3);
    // The search includes inactive objects, so a null proves that it was destroyed and not just
    // switched off.
    EXPECT_EQ(world.findIncludingInactive("flash"), nullptr);
}

struct BehindCase {
    const char* name;
    float z;  // camera at z = 10
    bool hidden;
};

class AutoDestructBehindTest : public DestructibleTest,
                               public ::testing::WithParamInterface<BehindCase> {};

// Ahead is towards lower z, so behind the camera means a larger z, and the distance is z - 10:
// 65.99 gives 55.99 and stays, 66 gives 56 and goes.
TEST_P(AutoDestructBehindTest, GoesOnceFiftySixBehindTheCamera) {
    const BehindCase& c = GetParam();
    load(
        "objects:\n"
        "  - {name: cam, tag: MainCamera, position: [0, 5, 10], components: [Camera]}\n"
        "  - name: wreck\n"
        "    position: [0, 0, " +
        std::to_string(c.z) + "]\n    components: [AutoDestruct]\n");
    world.step();
    EXPECT_EQ(!find("wreck")->activeSelf(), c.hidden);
}

std::string behindName(const ::testing::TestParamInfo<BehindCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Distances, AutoDestructBehindTest,
                         ::testing::Values(BehindCase{"Ahead", -300, false},
                                           BehindCase{"JustShort", 65.99f, false},
                                           BehindCase{"Exactly", 66, true},
                                           BehindCase{"FarBehind", 400, true}),
                         behindName);

TEST_F(DestructibleTest, DestroyTimedHidesNowAndReturnsToItsPoolLater) {
    load(
        "objects:\n"
        "  - name: barrel\n"
        "    components:\n"
        "      - MeshRenderer: {mesh: {primitive: cylinder}}\n"
        "      - AutoDestruct: {detachChildren: true}\n"
        "    children:\n"
        "      - name: flames\n");
    SceneObject& barrel = *find("barrel");
    GameObjectPool pool(std::make_shared<std::vector<ObjectRef>>(std::vector<ObjectRef>{&barrel}),
                        true);
    // With a pool set, the end is a deactivation; without one the object would be destroyed.
    component<AutoDestruct>("barrel").pool = &pool;
    world.step();
    barrel.sendMessage(Name("DestroyTimed"), 0.5f);
    EXPECT_FALSE(barrel.getComponent<Renderer>()->enabled());
    world.run(23);
    EXPECT_TRUE(barrel.activeSelf());
    world.run(4);
    EXPECT_FALSE(barrel.activeSelf());
    EXPECT_FALSE(barrel.destroyed());
    // detachChildren leaves the flames in the scene as a root object, so they do not vanish with
    // the barrel.
    SceneObject* flames = world.find("flames");
    ASSERT_NE(flames, nullptr);
    EXPECT_EQ(flames->parent(), nullptr);
}

TEST_F(DestructibleTest, DestroyNowWithoutPoolDestroysAndCancelsWhatWasPending) {
    load("objects:\n  - name: barrel\n    components: [AutoDestruct]\n");
    world.step();
    SceneObject& barrel = *find("barrel");
    // Due in 250 steps, so the object being gone after one step is the work of DestroyNow.
    barrel.sendMessage(Name("DestroyTimed"), 5.0f);
    barrel.sendMessage(Name("DestroyNow"));
    world.step();
    EXPECT_EQ(world.findIncludingInactive("barrel"), nullptr);
}

TEST_F(DestructibleTest, AutoHideShowsForOneSecondEachTime) {
    load("objects:\n  - name: popup\n    components: [AutoHideObjects]\n");
    SceneObject& popup = *find("popup");
    // One second is 50 steps: still shown at 45, hidden by 55.
    world.run(45);
    EXPECT_TRUE(popup.activeSelf());
    world.run(10);
    EXPECT_FALSE(popup.activeSelf());
    // Shown again, hidden early by someone else, then shown once more: a whole second again.
    popup.setActive(true);
    world.run(20);
    popup.setActive(false);
    popup.setActive(true);
    // Had the count from the earlier showing gone on, it would end 30 steps into this run and hide
    // the popup too early.
    world.run(45);
    EXPECT_TRUE(popup.activeSelf());
    world.run(10);
    EXPECT_FALSE(popup.activeSelf());
}

}  // namespace
}  // namespace ir::test
