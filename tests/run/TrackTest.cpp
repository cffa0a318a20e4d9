#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/SettingsKeys.h"
#include "platform/render/Camera.h"
#include "platform/runtime/TemplatePool.h"
#include "platform/runtime/Time.h"
#include "platform/settings/Settings.h"
#include "run/AddTruck.h"
#include "run/ObjectLookAt.h"
#include "run/carscript.h"
#include "run/createtrack.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::test {

// Ends the run in the first frame whose game clock reaches `at`.
class EndsRunAt : public Component {
  public:
    float at = 0;
    void onFrame() {
        if (Time::time() >= at) RunState::current().isGameOver = true;
    }
};
IR_COMPONENT(EndsRunAt) {
    c.field("at", &EndsRunAt::at);
}

namespace {

constexpr float kCameraZ = 10;
constexpr float kLane = 14.0f / 3;  // the side lanes' centres are at ±kLane

bool inALane(float x) {
    return x == 0 || std::abs(x) == kLane;
}

// A gameplay scene cut down to the spawner: a main camera, two cash items, the pool containers
// and `obstacles` + `enemies` pooled road objects that recycle themselves.
// `body` is a component (YAML flow) given to every pooled obstacle besides its recycler.
std::string spawnerScene(int obstacles, int enemies, const std::string& extra = "",
                         const std::string& body = "") {
    std::string pooled, obstRefs, enemyRefs;
    auto add = [&](const std::string& name, std::string& refs) {
        pooled += "      - {name: " + name +
                  ", tag: tagObstacles, active: false, components: "
                  "[{resetobjects: {isFromPool: true}}" +
                  (body.empty() ? "" : ", " + body) + "]}\n";
        refs += std::string(refs.empty() ? "" : ", ") + "{ref: road/" + name + "}";
    };
    for (int i = 0; i < obstacles; ++i) add("obst" + std::to_string(i), obstRefs);
    for (int i = 0; i < enemies; ++i) add("enemy" + std::to_string(i), enemyRefs);
    return R"(
objects:
  - name: Main Camera
    tag: MainCamera
    position: [0, 0, 10]
    components: [Camera]
  - name: _gameitems
    children:
      - name: _cashCollectibles
        children:
          - {name: cash0, active: false}
          - {name: cash1, active: false}
      - {name: _bullets}
      - {name: _powerItems}
      - {name: _explosions}
      - {name: _bulletShell}
      - {name: _grenades}
      - {name: _missiles}
      - {name: _powerLife}
  - name: _rockets
  - name: road
    children:
)" + pooled +
           R"(
  - name: scriptObject
    components:
      - createtrack: {arrObstacles: [)" +
           obstRefs + "], arrEnemies: [" + enemyRefs + "]}\n" + extra;
}

class TrackTest : public WorldTest {
  protected:
    TrackTest() {
        RunState::current().isStartingScenario = false;
        content.write("resources/prefabs/obstacles/lowdiff.yaml", "name: lowdiff\n");
        content.write("resources/prefabs/obstacles/middiff.yaml", "name: middiff\n");
        content.write("resources/prefabs/obstacles/highdiff.yaml", "name: highdiff\n");
    }

    void build(int obstacles, int enemies, const std::string& extra = "",
               const std::string& body = "") {
        loadText(spawnerScene(obstacles, enemies, extra, body));
        world.step();  // starts the spawner
        spawner = world.find("scriptObject")->getComponent<createtrack>();
        ASSERT_NE(spawner, nullptr);
    }
    void runFor(float seconds) { world.run(static_cast<int>(std::lround(seconds / 0.02f))); }
    int activeIn(const char* container) const {
        int n = 0;
        for (SceneObject* o : world.findIncludingInactive(container)->children())
            n += o->activeSelf() ? 1 : 0;
        return n;
    }
    // The pooled road object placed last (the one standing at obstCurrentPos).
    SceneObject* last() const {
        for (SceneObject* o : world.findIncludingInactive("road")->children())
            if (o->activeSelf() && o->position().z == spawner->obstCurrentPos) return o;
        return nullptr;
    }

    createtrack* spawner = nullptr;
};

TEST_F(TrackTest, TwoObstaclesThenAnEnemyEach400To499FurtherAheadFromZero) {
    build(6, 3);
    EXPECT_EQ(RunState::current().totalObstacles, 0);
    runFor(4.9f);
    EXPECT_EQ(activeIn("road"), 0) << "nothing before the first 5 s";
    runFor(0.2f);
    ASSERT_EQ(activeIn("road"), 1);

    std::string kinds;
    float previousZ = 0;
    for (int call = 1; call <= 9; ++call) {
        if (call > 1) spawner->AddObstacles();
        SceneObject* o = last();
        ASSERT_NE(o, nullptr) << call;
        kinds += o->name().substr(0, 1);
        const float gap = previousZ - o->position().z;
        EXPECT_GE(gap, 400) << call;
        EXPECT_LE(gap, 499) << call;
        EXPECT_EQ(gap, std::floor(gap)) << "whole units";
        EXPECT_EQ(o->position().x, 0);
        previousZ = o->position().z;
        EXPECT_EQ(RunState::current().totalObstacles, call);
    }
    EXPECT_EQ(kinds, "ooeooeooe");

    // Every object is out: a call places nothing and leaves the counters as they were.
    const float z = spawner->obstCurrentPos;
    spawner->AddObstacles();
    EXPECT_EQ(spawner->obstCurrentPos, z);
    EXPECT_EQ(spawner->countObstacles, 0);
    EXPECT_EQ(RunState::current().totalObstacles, 9);
}

TEST_F(TrackTest, AtMostTenOnTheRoadUntilTheRecyclerCountsOneOff) {
    build(8, 4);
    for (int i = 0; i < 12; ++i) spawner->AddObstacles();
    EXPECT_EQ(RunState::current().totalObstacles, 10);
    EXPECT_EQ(activeIn("road"), 10);
    const float z = spawner->obstCurrentPos;

    // The camera passes the first obstacle (at -400..-499) and no other (all below -800).
    world.find("Main Camera")->setPosition({0, 0, -600});
    world.step();
    EXPECT_EQ(RunState::current().totalObstacles, 9);
    EXPECT_EQ(activeIn("road"), 9);

    spawner->AddObstacles();
    EXPECT_EQ(RunState::current().totalObstacles, 10);
    EXPECT_EQ(activeIn("road"), 10);
    EXPECT_LE(spawner->obstCurrentPos, z - 400);
}

TEST_F(TrackTest, NoCashDuringTheIntroEvenWhenItsTimerFires) {
    build(1, 1);
    RunState::current().isStartingScenario = true;
    runFor(4.1f);
    EXPECT_EQ(activeIn("_gameitems/_cashCollectibles"), 0);

    RunState::current().isStartingScenario = false;
    runFor(4.0f);  // the second call, at 8 s
    ASSERT_EQ(activeIn("_gameitems/_cashCollectibles"), 1);
    for (SceneObject* cash :
         world.findIncludingInactive("_gameitems/_cashCollectibles")->children()) {
        if (!cash->activeSelf()) continue;
        EXPECT_TRUE(inALane(cash->position().x)) << cash->position().x;
        EXPECT_EQ(cash->position().y, 0);
        EXPECT_EQ(cash->position().z, kCameraZ - 510);
    }
}

TEST_F(TrackTest, NothingIsPlacedOnceTheRunIsOverNotEvenATimerDueThatFrame) {
    // The cash timer is due in the frame with game clock 4.02, the frame that ends the run.
    build(2, 1, "  - name: referee\n    components: [{EndsRunAt: {at: 4.01}}]\n");
    runFor(4.1f);
    EXPECT_TRUE(RunState::current().isGameOver);
    for (const char* op : {"AddObstacles", "AddPointsCollectibles", "AddWeaponsCollectiblePrimary",
                           "AddWeaponsCollectibleSecondary"})
        EXPECT_FALSE(spawner->isInvoking(Name(op))) << op;
    RunState::current().isGameOver = false;
    world.find("referee")->setActive(false);
    runFor(20);
    EXPECT_EQ(activeIn("_gameitems/_cashCollectibles"), 0);
    EXPECT_EQ(activeIn("road"), 0);
}

// Cash goes into a lane, one the obstacles on the road leave clear around it: what stands across
// two lanes leaves the third, what stands in the middle the two sides; a weapon zone reaching
// across the road below an obstacle blocks nothing, and an obstacle far enough off blocks nothing.
struct LaneCase {
    const char* what;
    const char* body;      // the obstacle's own collider
    const char* children;  // under the obstacle
    float offset;          // from the obstacle to the cash along z
    std::vector<float> lanes;
    friend void PrintTo(const LaneCase& c, std::ostream* os) { *os << c.what; }
};

class CashLaneTest : public TrackTest, public ::testing::WithParamInterface<LaneCase> {};

TEST_P(CashLaneTest, CashLandsInALaneClearOfTheObstaclesAroundIt) {
    const LaneCase& c = GetParam();
    loadText(R"(
objects:
  - name: Main Camera
    tag: MainCamera
    position: [0, 0, 10]
    components: [Camera]
  - name: _gameitems
    children:
      - name: _cashCollectibles
        children:
          - {name: cash0, active: false}
  - name: road
    children:
      - name: obst
        tag: tagObstacles
        active: false
        components: [)" +
             std::string(c.body) + "]\n" + c.children + R"(
  - name: scriptObject
    components:
      - createtrack: {arrObstacles: [{ref: road/obst}], arrEnemies: []}
)");
    LogCapture log;  // the pool containers this scene leaves out
    world.step();
    spawner = world.find("scriptObject")->getComponent<createtrack>();
    ASSERT_NE(spawner, nullptr);
    spawner->AddObstacles();
    const SceneObject& obstacle = *world.find("road/obst");
    SceneObject& cash = *world.findIncludingInactive("_gameitems/_cashCollectibles/cash0");
    // Cash goes 510 ahead of the camera.
    world.find("Main Camera")
        ->setPosition(
            {0, 0,
             obstacle.position().z + c.offset + static_cast<float>(spawner->AddPointsCollectDist)});
    std::vector<float> seen;
    for (int draw = 0; draw < 40; ++draw) {
        spawner->AddPointsCollectibles();
        ASSERT_TRUE(cash.activeSelf());
        const float x = cash.position().x;
        EXPECT_NE(std::find(c.lanes.begin(), c.lanes.end(), x), c.lanes.end()) << x;
        if (std::find(seen.begin(), seen.end(), x) == seen.end()) seen.push_back(x);
        cash.setActive(false);
    }
    EXPECT_EQ(seen.size(), c.lanes.size()) << "every clear lane gets some";
    EXPECT_EQ(RunState::current().pickupsPlaced, 40);
}

const char* const kAcrossLeftAndMiddle =
    "{BoxCollider: {size: [6.5, 1.7, 1.2], center: [3.65, 0.85, 0]}}";
const char* const kInTheMiddle = "{BoxCollider: {size: [3.8, 1.2, 0.8], center: [0, 0.6, 0]}}";

INSTANTIATE_TEST_SUITE_P(
    Obstacles, CashLaneTest,
    ::testing::Values(
        LaneCase{"across the left and middle lanes", kAcrossLeftAndMiddle, "", 0, {-kLane}},
        LaneCase{"just behind it", kAcrossLeftAndMiddle, "", -45, {-kLane}},
        LaneCase{"in the middle", kInTheMiddle, "", 20, {-kLane, kLane}},
        LaneCase{"in the middle, with a zone across the road",
                 kInTheMiddle,
                 "        children:\n"
                 "          - name: weaponrange\n"
                 "            components: [{BoxCollider: {isTrigger: true, size: [15, 5, 200], "
                 "center: [0, 2.5, 100]}}]\n",
                 -30,
                 {-kLane, kLane}},
        LaneCase{"far off", kAcrossLeftAndMiddle, "", 120, {-kLane, 0, kLane}}));

// The obstacles are placed in a chain that can lag behind the cash and ammunition placed far
// ahead: an obstacle placed in a pickup's lane next to it moves the pickup to a clear lane, and
// leaves alone one in a clear lane and one the vehicle has reached.
struct RelaneCase {
    const char* what;
    float x;          // the cash's lane before the obstacle comes
    bool reached;     // the vehicle stands beyond it
    float expectedX;  // after
    friend void PrintTo(const RelaneCase& c, std::ostream* os) { *os << c.what; }
};

class RelaneTest : public TrackTest, public ::testing::WithParamInterface<RelaneCase> {};

TEST_P(RelaneTest, AnObstaclePlacedBesideAPickupMovesItToAClearLane) {
    const RelaneCase& c = GetParam();
    build(1, 0,
          "  - name: playertruck\n    position: [0, 0, -2000]\n"
          "    components: [{BoxCollider: {size: [3, 2, 6]}}]\n",
          kAcrossLeftAndMiddle);
    SceneObject* car = world.find("playertruck");
    RunState::current().playerVehicle = car;
    spawner->AddPointsCollectibles();
    SceneObject* cash = nullptr;
    for (SceneObject* o : world.findIncludingInactive("_gameitems/_cashCollectibles")->children())
        if (o->activeSelf()) cash = o;
    ASSERT_NE(cash, nullptr);
    cash->setTag("tagCash");  // as the game's cash is
    const float z = cash->position().z;
    cash->setPosition({c.x, 0, z});
    car->setPosition({0, 0, c.reached ? z - 10 : z + 300});
    // The next obstacle lands 400 to 499 beyond the end of the chain: within 50 of the cash.
    spawner->obstCurrentPos = z + 450;
    spawner->AddObstacles();
    ASSERT_NE(world.find("road/obst0"), nullptr);
    EXPECT_LE(std::abs(world.find("road/obst0")->position().z - z), 50.0f);
    EXPECT_EQ(cash->position().x, c.expectedX);
    EXPECT_EQ(cash->position().z, z);
}

INSTANTIATE_TEST_SUITE_P(Pickups, RelaneTest,
                         ::testing::Values(RelaneCase{"in a blocked lane", 0, false, -kLane},
                                           RelaneCase{"in the other blocked lane", kLane, false,
                                                      -kLane},
                                           RelaneCase{"in the clear lane", -kLane, false, -kLane},
                                           RelaneCase{"reached already", 0, true, 0}));

struct PhaseCase {
    const char* reached;  // the message's argument
    const char* marker;   // the next phase's marker
    float interval;       // of the phase that begins
    friend void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.reached; }
};

class TrackPhaseTest : public TrackTest, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(TrackPhaseTest, ReachingAMarkerStartsItsPhaseAtOnceAndPlacesTheNextMarker) {
    const PhaseCase& p = GetParam();
    build(6, 3);
    runFor(2);
    const Name changeDifficulty("ChangeDifficulty");
    std::string path = std::string("prefabs/obstacles/") + p.marker;
    path.resize(path.size() - std::string_view("(Clone)").size());
    ASSERT_EQ(world.templatePools().waiting(path), 1u) << "warmed when the scene loaded";
    world.find("scriptObject")->sendMessage(changeDifficulty, std::string(p.reached));
    SceneObject* marker = world.find(p.marker);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->position(), Vec3(0, 0, kCameraZ));
    EXPECT_EQ(world.templatePools().waiting(path), 0u) << "taken from its pool";

    world.step();
    EXPECT_EQ(RunState::current().totalObstacles, 1) << "at once";
    runFor(p.interval - 0.08f);
    EXPECT_EQ(RunState::current().totalObstacles, 1);
    runFor(0.1f);
    EXPECT_EQ(RunState::current().totalObstacles, 2);
    runFor(p.interval);
    EXPECT_EQ(RunState::current().totalObstacles, 3);
}

INSTANTIATE_TEST_SUITE_P(Phases, TrackPhaseTest,
                         ::testing::Values(PhaseCase{"mid", "middiff(Clone)", 5},
                                           PhaseCase{"high", "highdiff(Clone)", 3.5f},
                                           PhaseCase{"low", "lowdiff(Clone)", 2.5f}),
                         [](const auto& info) { return std::string(info.param.reached); });

TEST_F(TrackTest, AnUnknownPhaseChangesNothing) {
    build(6, 3);
    runFor(2);
    world.find("scriptObject")->sendMessage(Name("ChangeDifficulty"), std::string("extreme"));
    spawner->setDifficulty("extreme");
    runFor(2.9f);
    EXPECT_EQ(RunState::current().totalObstacles, 0);
    runFor(0.2f);
    EXPECT_EQ(RunState::current().totalObstacles, 1);
    for (const char* m : {"lowdiff(Clone)", "middiff(Clone)", "highdiff(Clone)"})
        EXPECT_EQ(world.find(m), nullptr) << m;
}

// --- AddTruck ---

class AddTruckTest : public WorldTest {
  protected:
    AddTruckTest() {
        for (const char* block : {"roadBlock", "roadBlock1", "roadBlock2"})
            content.write(std::string("resources/prefabs/roadpatch/") + block + ".yaml",
                          std::string("name: ") + block + "\n");
        for (int i = 0; i < 4; ++i)
            content.write(
                "resources/prefabs/playertrucks/" + std::to_string(i) + "_playertruck.yaml",
                "name: truck\ntag: Player\n");
    }
    ~AddTruckTest() override { Settings::current().deleteKey(keys::selectedtank); }
};

TEST_F(AddTruckTest, CreatesTheRoadChainAndTheChosenVehicleNamedPlayertruck) {
    struct Case {
        int stored;  // -1: no key
        const char* path;
    };
    for (Case c : {Case{-1, "prefabs/playertrucks/0_playertruck"},
                   Case{2, "prefabs/playertrucks/2_playertruck"},
                   Case{7, "prefabs/playertrucks/0_playertruck"}}) {
        Settings::current().deleteKey(keys::selectedtank);
        if (c.stored >= 0) Settings::current().setInt(keys::selectedtank, c.stored);
        // The intro camera comes after the builder, so it is not active yet when the scene is made.
        loadText(
            "objects:\n  - {name: level, components: [AddTruck]}\n"
            "  - {name: startingscenario_cam, components: [ObjectLookAt]}\n");
        auto* adder = world.find("level")->getComponent<AddTruck>();
        EXPECT_EQ(adder->truckName, c.path);
        SceneObject* truck = world.find("playertruck");
        ASSERT_NE(truck, nullptr) << c.path;
        EXPECT_EQ(adder->playerTruck.get(), truck);
        EXPECT_EQ(truck->position(), Vec3(0, 0, -15));
        EXPECT_TRUE(truck->compareTag("Player"));
        EXPECT_EQ(world.find("startingscenario_cam")->getComponent<ObjectLookAt>()->target.get(),
                  truck);
        EXPECT_EQ(world.find("roadBlock(Clone)")->position(), Vec3(0, 0, 0));
        EXPECT_EQ(world.find("roadBlock1(Clone)")->position(), Vec3(0, 0, -1392));
        EXPECT_EQ(world.find("roadBlock2(Clone)")->position(), Vec3(0, 0, -2784));
        for (SceneObject* r : std::vector<SceneObject*>(world.roots())) world.destroyImmediate(r);
    }
}

}  // namespace
}  // namespace ir::test
