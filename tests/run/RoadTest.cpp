/*
 * Tests the parts that keep an endless road going: blocks that leap ahead, items that are
 * recycled, bridges that change the scenery, and moving or scrolling objects. The vehicle travels
 * towards negative z, so "ahead" means a smaller z and "behind" a larger one. Some tests let
 * physics raise the trigger events, while others call the handlers directly to check one reaction
 * without collisions. RunState is shared by the components under test, so each test sets the
 * speeds, counters and flags it depends on.
 */
#include <memory>
#include <string>
#include <vector>

#include "core/demo/Mover.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/runtime/Time.h"
#include "run/ChangeRoadEnv.h"
#include "run/WallSmoothfollow.h"
#include "run/carscript.h"
#include "run/createtrack.h"
#include "run/objectPosition.h"
#include "run/obstaclesMove.h"
#include "run/removeobstacles.h"
#include "run/resetobjects.h"
#include "run/roadgenerator.h"
#include "run/rotatetrack.h"
#include "run/scrollUV.h"
#include "tests/platform/runtime/Probes.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::test {
namespace {

// Base for the road tests. It ends the intro, during which recycling is held back, and clears the
// asset caches so that no material loaded by an earlier test is reused.
class RoadTest : public WorldTest {
  protected:
    RoadTest() {
        RunState::current().isStartingScenario = false;
        assets::clearCaches();
    }
    SceneObject* at(const std::string& name, Vec3 position, const std::string& tag = "Untagged") {
        SceneObject* o = world.createObject(name);
        o->setPosition(position);
        o->setTag(tag);
        return o;
    }
    // The collider is there to be handed straight to a trigger handler. Its object sits at y =
    // 100, well away from the objects the tests place near the road.
    Collider& colliderOf(const std::string& name, const std::string& tag = "Untagged") {
        return *at(name, {0, 100, 0}, tag)->addComponent<BoxCollider>();
    }
};

// --- road blocks ---

TEST_F(RoadTest, ABlockTheVehicleEntersLeapsToTheFrontTwoSecondsLater) {
    // The trigger events of this test come from real overlaps, so the subsystem is held in a local
    // until the test ends.
    auto physics = makePhysicsSubsystem(world);
    SceneObject* block = at("roadBlock1(Clone)", {0, 0, -1392});
    auto* volume = block->addComponent<BoxCollider>();
    volume->isTrigger = true;
    // Centred on z = -1392, the volume reaches from -696 to -2088, so the rock and the truck, both
    // at z = -1000, are inside it.
    volume->size = {20, 10, 1392};
    auto* road = block->addComponent<roadgenerator>();
    SceneObject* other = at("rock", {5, 0, -1000}, "tagObstacles");
    other->addComponent<SphereCollider>();
    other->addComponent<Rigidbody>()->useGravity = false;
    // 150 steps are 3 s, longer than the two-second delay, so a leap set off by the rock would
    // show up here.
    world.run(150);
    EXPECT_EQ(road->cntTrack, 0) << "only the vehicle moves the road";

    SceneObject* truck = at("playertruck", {0, 0, -1000}, "Player");
    truck->addComponent<SphereCollider>();
    truck->addComponent<Rigidbody>()->useGravity = false;
    // 95 steps are 1.9 s, just short of the delay; the ten that follow bring it to 2.1 s.
    world.run(95);
    EXPECT_EQ(block->position().z, -1392);
    world.run(10);
    // The block moves on by three block lengths: -1392 - 3 * 1392 = -5568. Addroad holds the same
    // distance without the sign.
    EXPECT_EQ(block->position(), Vec3(0, 0, -5568));
    EXPECT_EQ(road->Addroad, 5568);
    EXPECT_EQ(road->cntTrack, 1);
}

TEST_F(RoadTest, EachLeapSpeedsTheRunUpBySixWhileBelowTheTopSpeed) {
    struct Case {
        float before, after;
    };
    RunState::current().carMaxSpeed = 80;
    auto* road = at("block", {0, 0, 0})->addComponent<roadgenerator>();
    // The speed is compared with the limit of 80 before the six is added, so 78 may end above it
    // at 84. From 84 or 150 nothing more is added.
    for (Case c : {Case{78, 84}, Case{84, 84}, Case{150, 150}}) {
        RunState::current().carInitialSpeed = c.before;
        road->SwitchRoadBlocks();
        EXPECT_EQ(RunState::current().carInitialSpeed, c.after) << c.before;
    }
    // A leap is counted even when it leaves the speed alone.
    EXPECT_EQ(road->cntTrack, 3);
}

// --- recycling ---

TEST_F(RoadTest, WhatFallsFiftySixBehindTheCameraGoesBackToItsPoolOrIsDestroyed) {
    struct Case {
        const char* what;
        bool pooled;
        const char* tag;
        bool intro;
        int countedBefore;
        float z;  // where it stands when the frame runs (the camera is at 0)
        bool activeAfter, existsAfter;
        int countedAfter;
    };
    // The limit is 56 units behind the camera: 56 goes and 55.9 stays. Only a pooled item tagged
    // as an obstacle lowers the count, which stops at 0, and nothing goes during the intro.
    const Case cases[] = {
        {"pooled obstacle", true, "tagObstacles", false, 3, 56, false, true, 2},
        {"pooled, count already 0", true, "tagObstacles", false, 0, 80, false, true, 0},
        {"pooled other item", true, "Untagged", false, 3, 56, false, true, 3},
        {"not pooled", false, "tagObstacles", false, 3, 56, false, false, 3},
        {"during the intro", true, "tagObstacles", true, 3, 80, true, true, 3},
        {"not yet far enough", true, "tagObstacles", false, 3, 55.9f, true, true, 3},
    };
    at("Main Camera", {0, 0, 0}, "MainCamera")->addComponent<Camera>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* item = at("item", {0, 0, -200}, c.tag);
        // The item is off while the component is added, so isFromPool is already set when the item
        // is switched on, as it would be for one waiting in a pool.
        item->setActive(false);
        item->addComponent<resetobjects>()->isFromPool = c.pooled;
        item->setActive(true);  // handed out at z = -200
        // Moving the item after it was handed out makes the two positions differ, so the check
        // below can tell that -200 was put back.
        item->setPosition({0, 0, c.z});
        RunState::current().isStartingScenario = c.intro;
        RunState::current().totalObstacles = c.countedBefore;
        // The reference turns false once the object is destroyed. It has to be tested before the
        // raw item pointer is used again, because the unpooled case leaves that pointer dangling.
        ObjectRef ref(item);
        world.step();
        ASSERT_EQ(static_cast<bool>(ref), c.existsAfter);
        EXPECT_EQ(RunState::current().totalObstacles, c.countedAfter);
        if (!ref) continue;
        EXPECT_EQ(item->activeSelf(), c.activeAfter);
        EXPECT_EQ(item->position().z, c.activeAfter ? c.z : -200) << "restored when it goes";
        world.destroyImmediate(item);
    }

    // A pooled obstacle put away early (a wreck's timer, say) is counted off all the same.
    SceneObject* wreck = at("wreck", {0, 0, -200}, "tagObstacles");
    wreck->setActive(false);
    wreck->addComponent<resetobjects>()->isFromPool = true;
    wreck->setActive(true);
    RunState::current().totalObstacles = 3;
    // No world step follows, so the count must drop from 3 to 2 through the deactivation itself
    // and not through the distance check.
    wreck->setActive(false);
    EXPECT_EQ(RunState::current().totalObstacles, 2);
}

TEST_F(RoadTest, AnItemOverlappingAnObstacleIsHidden) {
    SceneObject* cash = at("cash", {0, 0, 0});
    auto* remover = cash->addComponent<removeobstacles>();
    remover->onTriggerBegin(colliderOf("playertruck", "Player"));
    EXPECT_TRUE(cash->activeSelf());
    remover->onTriggerBegin(colliderOf("barrel", "tagObstacles"));
    EXPECT_FALSE(cash->activeSelf());
}

// --- environments ---

constexpr const char* kEnvironmentScene = R"(
objects:
  - {name: ground, components: [{MeshRenderer: {material: "materials/grassground"}}]}
  - {name: ground1, components: [{MeshRenderer: {material: "materials/grassground"}}]}
  - {name: ground2, components: [{MeshRenderer: {material: "materials/grassground"}}]}
  - {name: ground3, components: [{MeshRenderer: {material: "materials/grassground"}}]}
  - {name: rain, components: [{ParticleSystem: {emitting: true}}]}
  - {name: snow, components: [{ParticleSystem: {emitting: false}}]}
  - name: track_jungle
    children:
      - {name: Level1}
      - {name: Level2, active: false, components: [{Probe: {label: L2, frameLog: false}}]}
      - {name: Level3, active: false}
  - name: track_jungle1
    children: [{name: Level1}, {name: Level2, active: false}, {name: Level3, active: false}]
  - name: track_jungle2
    children: [{name: Level1}, {name: Level2, active: false}, {name: Level3, active: false}]
  - name: playertruck
    components: [BoxCollider]
    children:
      - name: body
        children: [{name: FX_Water, components: [{ParticleSystem: {emitting: false}}]}]
  - name: bridge
    tag: tagBridgeStart
    components:
      - BoxCollider: {isTrigger: true}
      - ChangeRoadEnv:
          matGroundJungle: "materials/grassground"
          matGroundSnow: "materials/snowground"
          matGroundDry: "materials/dryground"
          rain: {ref: rain}
          snow: {ref: snow}
)";

// Loads a scene with one bridge, four ground tiles and three tracks of three levels each. It
// begins on grass with Level1 active, rain on and snow off.
class EnvironmentTest : public RoadTest {
  protected:
    void SetUp() override {
        // The material files must exist before the scene is loaded, since the scene refers to them
        // by path.
        for (const char* m : {"grassground", "snowground", "dryground"})
            content.write(std::string("resources/materials/") + m + ".yaml", "shader: Standard\n");
        loadText(kEnvironmentScene);
        // The first step starts the components; after it the bridge's collider is expected to be
        // off.
        world.step();
        bridge = world.find("bridge")->getComponent<ChangeRoadEnv>();
        truck = world.find("playertruck")->getComponent<Collider>();
    }
    bool emitting(const char* path) const {
        return world.find(path)->getComponent<ParticleSystem>()->emissionEnabled();
    }
    std::string groundMaterial(const char* name) const {
        // This reads drawnMaterial() because material() gives the renderer its own copy, whose
        // name has a suffix and would not equal the plain names expected.
        return world.find(name)->getComponent<Renderer>()->drawnMaterial()->name();
    }
    // Plays one whole crossing by calling both handlers in the same frame, with no physics
    // involved.
    void cross() {
        bridge->onTriggerBegin(*truck);
        bridge->onTriggerEnd(*truck);
    }

    ChangeRoadEnv* bridge = nullptr;
    Collider* truck = nullptr;
};

TEST_F(EnvironmentTest, EachBridgeStepsGrassToSnowToDryAndBack) {
    struct Step {
        bool rain, snow;
        const char* ground;
        int level;
    };
    // Each row is the state after one crossing. The ground goes from grass to snow, dry, grass and
    // snow again, so the fourth row repeats the first and shows that the cycle wraps round.
    const Step steps[] = {
        {false, true, "snowground", 2},   // snow starts, rain stops
        {false, false, "dryground", 3},   // rain left as it was
        {true, false, "grassground", 1},  // snow left as it was
        {false, true, "snowground", 2},
    };
    EXPECT_FALSE(world.find("bridge")->getComponent<Collider>()->enabled());
    // A renderer's own copy carries the source's name and a suffix.
    ASSERT_EQ(world.find("ground")->getComponent<Renderer>()->material()->name(),
              "grassground (Instance)");

    int crossing = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("crossing " + std::to_string(++crossing));
        // The previous crossing left the collider off. Switching it on again lets the check after
        // cross() prove that this crossing turned it off.
        world.find("bridge")->getComponent<Collider>()->setEnabled(true);
        cross();
        EXPECT_FALSE(world.find("bridge")->getComponent<Collider>()->enabled());
        EXPECT_TRUE(emitting("playertruck/body/FX_Water"));
        EXPECT_EQ(emitting("rain"), s.rain);
        EXPECT_EQ(emitting("snow"), s.snow);
        for (const char* g : {"ground", "ground1", "ground2", "ground3"})
            EXPECT_EQ(groundMaterial(g), s.ground) << g;
        const std::string level = "/Level" + std::to_string(s.level);
        // Pointers to the bridge's own references let one loop compare them with the tracks in the
        // same order: goRoad with track_jungle, goRoad1 with track_jungle1 and goRoad2 with
        // track_jungle2.
        const ObjectRef* roads[] = {&bridge->goRoad, &bridge->goRoad1, &bridge->goRoad2};
        const char* tracks[] = {"track_jungle", "track_jungle1", "track_jungle2"};
        for (int t = 0; t < 3; ++t) {
            SceneObject* expected = world.find(tracks[t] + level);
            ASSERT_NE(expected, nullptr);
            EXPECT_EQ(roads[t]->get(), expected);
            EXPECT_TRUE(expected->activeInHierarchy());
        }
    }
    // The level-2 roads were current for the second crossing: they saw an off and an on.
    EXPECT_EQ(events(), (std::vector<std::string>{"L2:create", "L2:on", "L2:off", "L2:on"}));
}

TEST_F(EnvironmentTest, OnlyTheVehicleOnABridgeSwitchesAndAnUnknownGroundOnlySplashes) {
    // This collider belongs to the rain object and not to the vehicle, so the bridge must ignore
    // it.
    bridge->onTriggerBegin(*world.find("rain")->addComponent<BoxCollider>());
    EXPECT_EQ(groundMaterial("ground"), "grassground");
    // Now the vehicle is right but the bridge has lost its tag, so neither the ground nor the
    // splash may change.
    world.find("bridge")->setTag("Untagged");
    cross();
    EXPECT_EQ(groundMaterial("ground"), "grassground");
    EXPECT_FALSE(emitting("playertruck/body/FX_Water"));

    world.find("bridge")->setTag("tagBridgeStart");
    auto odd = std::make_shared<Material>("mudground (Instance)");
    world.find("ground")->getComponent<Renderer>()->setSharedMaterial(odd);
    cross();
    // The material name is split at the space. Its first word matches none of the three grounds,
    // so the weather, the other tiles and the road references stay as they were.
    EXPECT_EQ(bridge->strGround, (std::vector<std::string>{"mudground", "(Instance)"}));
    EXPECT_TRUE(emitting("playertruck/body/FX_Water"));
    EXPECT_TRUE(emitting("rain"));
    EXPECT_EQ(groundMaterial("ground1"), "grassground");
    EXPECT_FALSE(bridge->goRoad);
}

// --- moving and animated scenery ---

TEST_F(RoadTest, ObstaclesMoveAlongTheirOwnNamedAxis) {
    struct Case {
        const char* direction;
        Vec3 ownAxis;
    };
    // Either case of the letter works and a leading minus reverses the direction. A word such as
    // "up" is no axis, so the object stays where it is.
    const Case cases[] = {{"-z", {0, 0, -1}}, {"-Z", {0, 0, -1}}, {"Z", {0, 0, 1}},
                          {"x", {1, 0, 0}},   {"-X", {-1, 0, 0}}, {"y", {0, 1, 0}},
                          {"-y", {0, -1, 0}}, {"up", {0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        SceneObject* o = at("mover", {1, 2, 3});
        // A quarter turn about y makes the object's own x and z differ from the world's, so
        // movement along a world axis would miss the expected point.
        o->setEulerAngles({0, 90, 0});
        auto* move = o->addComponent<obstaclesMove>();
        move->speed = 5;
        move->MoveDirection = c.direction;
        world.run(10);  // 0.2 s: one unit
        const Vec3 expected = Vec3(1, 2, 3) + o->transformDirection(c.ownAxis);
        EXPECT_NEAR(glm::distance(o->position(), expected), 0, 1e-4f);
        // With the time scale at 0 the world still steps, but no game time passes and the position
        // must hold.
        world.setTimeScale(0);
        world.run(10);
        EXPECT_NEAR(glm::distance(o->position(), expected), 0, 1e-4f) << "paused";
        world.setTimeScale(1);
        world.destroyImmediate(o);
    }
}

// Puts rotatetrack on one renderer with three textures and reads back which of them is drawn.
// Textures are told apart by pointer, so their colours play no part in the checks.
class TrackTextureTest : public RoadTest {
  protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) textures.push_back(Texture::solid({0.1f * i, 0, 0, 1}));
        SceneObject* o = at("track", {0, 0, 0});
        o->addComponent<MeshRenderer>()->setSharedMaterial(std::make_shared<Material>("track"));
        animator = o->addComponent<rotatetrack>();
        animator->trackTexturs = textures;
        renderer = o->getComponent<Renderer>();
    }
    // The index of the texture shown, or -1.
    int shown() const {
        const Material* m = renderer->drawnMaterial();
        for (int i = 0; i < 3; ++i)
            if (m->params().mainTex == textures[static_cast<std::size_t>(i)].get()) return i;
        return -1;
    }
    // The textures shown at the first `n` changes, stepping at most 100 frames.
    std::vector<int> changes(std::size_t n) {
        std::vector<int> seen;
        int before = shown();
        for (int f = 0; f < 100 && seen.size() < n; ++f) {
            world.step();
            // The value just seen becomes the new reference, so a texture is listed once however
            // many frames it stays. The starting texture is not listed.
            if (shown() != before) seen.push_back(before = shown());
        }
        return seen;
    }

    std::vector<std::shared_ptr<Texture>> textures;
    rotatetrack* animator = nullptr;
    Renderer* renderer = nullptr;
};

TEST_F(TrackTextureTest, GearsStepThroughTheTexturesForwardsOrBackwards) {
    struct Case {
        int gear;
        std::vector<int> expected;
    };
    // From index 0, gear 2 steps backwards and wraps to 2 at once, while gear 1 steps forwards.
    // Gear 0 never changes the texture, so its case runs to the limit of 100 frames and returns an
    // empty list.
    for (const Case& c : {Case{2, {2, 1, 0, 2}}, Case{1, {1, 2, 0, 1}}, Case{0, {}}}) {
        SCOPED_TRACE(c.gear);
        animator->GearStatus = c.gear;
        // The cases share one animator. The index, the time of the next change and the drawn
        // texture are reset together, or a case would start where the last one stopped.
        animator->currentTTIdx = 0;
        animator->moveTick = Time::time() + 0.1f;
        renderer->material()->setTexture("_MainTex", textures[0]);
        EXPECT_EQ(changes(4), c.expected);
    }
}

TEST_F(TrackTextureTest, SlowTracksStepLessOftenAndAPauseHoldsThem) {
    animator->GearStatus = 1;
    animator->speed = 0.5f;
    world.step();
    EXPECT_EQ(animator->speed, 1) << "never slower than 1";
    auto framesToChange = [&] {
        int frames = 0;
        for (int before = shown(); frames < 100 && shown() == before; ++frames) world.step();
        return frames;
    };
    // The first wait may begin partway through an interval, so its result is dropped. The second
    // begins right at a change and measures a whole one.
    framesToChange();
    // 0.144 s is 7.2 steps of 0.02 s, so the change falls in the eighth.
    EXPECT_EQ(framesToChange(), 8) << "4 / (1000 / 3600 * 100) = 0.144 s between changes";

    RunState::current().blnPause = true;
    const int held = shown();
    // 50 steps are 1 s, time for six changes if the pause did not hold them.
    world.run(50);
    EXPECT_EQ(shown(), held);
}

TEST_F(RoadTest, TextureScrollsWithGameTimeUnlessTheRunIsPausedOrOver) {
    SceneObject* o = at("water", {0, 0, 0});
    o->addComponent<MeshRenderer>()->setSharedMaterial(std::make_shared<Material>("water"));
    auto* scroll = o->addComponent<scrollUV>();
    scroll->scrollSpeed_Y = -0.25f;
    world.run(25);
    const float t = Time::time();
    const glm::vec2 offset =
        o->getComponent<Renderer>()->drawnMaterial()->textureOffset("_MainTex");
    // The test sets no x speed, so 0.5 is the default. After 25 steps the clock is near 0.5 s,
    // which gives offsets of about 0.25 and -0.125.
    EXPECT_NEAR(offset.x, t * 0.5f, 1e-6f);
    EXPECT_NEAR(offset.y, t * -0.25f, 1e-6f);
    for (bool* flag : {&RunState::current().blnPause, &RunState::current().isGameOver}) {
        *flag = true;
        world.run(10);
        // The value of t still applies in the second round, because no step runs between clearing
        // one flag and setting the next.
        EXPECT_EQ(scroll->offsetX, t * 0.5f);
        *flag = false;
    }
}

TEST_F(RoadTest, TheWallStaysThreeHundredAheadOfTheVehicle) {
    SceneObject* truck = at("playertruck", {0, 0, -15});
    truck->addComponent<Mover>()->velocity = {0, 0, -40};
    SceneObject* wall = at("wall", {3, 2, 0});
    auto* follow = wall->addComponent<WallSmoothfollow>();
    auto* positions = wall->addComponent<objectPosition>();
    world.run(30);
    // The test assigns none of these references; both components have to find the truck
    // themselves.
    EXPECT_EQ(follow->mycontroller.get(), truck);
    EXPECT_EQ(positions->trPlayerTruck.get(), truck);
    EXPECT_EQ(positions->thisTransform, wall);
    EXPECT_LT(truck->position().z, -30);
    // The exact match needs the wall to be placed after the truck has moved in the same step.
    // Placed before, it would lag by 40 * 0.02 = 0.8. Its own x and y are kept.
    EXPECT_EQ(wall->position(), Vec3(3, 2, truck->position().z - 300));
}

}  // namespace
}  // namespace ir::test
