#include "Probes.h"
#include "platform/runtime/TemplatePool.h"

namespace ir::test {
namespace {

using Events = std::vector<std::string>;

class LifecycleTest : public WorldTest {};

TEST_F(LifecycleTest, CreationThenStartOnceBeforeFirstFrame) {
    SceneObject* o = world.createObject("a");
    o->addComponent<Probe>();
    EXPECT_EQ(events(), (Events{"p:create", "p:on"}));  // at once, as the component is added
    world.step();
    world.step();
    EXPECT_EQ(events(), (Events{"p:create", "p:on", "p:start", "p:frame", "p:frame"}));
}

TEST_F(LifecycleTest, StartOrderFollowsClassOrderNotCreationOrder) {
    loadText(R"(
objects:
  - name: late
    components: [{Probe: {label: late, frameLog: false}}]
  - name: early
    components: [{EarlyProbe: {label: early, frameLog: false}}]
)");
    events().clear();
    world.step();
    EXPECT_EQ(events(), (Events{"early:start", "late:start"}));
}

TEST_F(LifecycleTest, InactiveObjectsAreNeitherCreatedNorStartedUntilActivated) {
    loadText(R"(
objects:
  - name: parent
    active: false
    children:
      - name: child
        components: [{Probe: {label: c, frameLog: false}}]
)");
    world.step();
    EXPECT_TRUE(events().empty());
    SceneObject* parent = world.findIncludingInactive("parent");
    ASSERT_NE(parent, nullptr);
    EXPECT_FALSE(parent->find("child")->activeInHierarchy());
    parent->setActive(true);
    EXPECT_EQ(events(), (Events{"c:create", "c:on"}));
    world.step();
    parent->setActive(false);
    parent->setActive(true);
    world.step();
    // Created and started once; activation follows every change of active-in-scene.
    EXPECT_EQ(events(), (Events{"c:create", "c:on", "c:start", "c:off", "c:on"}));
}

TEST_F(LifecycleTest, EnableChangesActivateAndDeactivateWithoutRestarting) {
    SceneObject* o = world.createObject("a");
    auto* p = o->addComponent<Probe>();
    p->frameLog = false;
    world.step();
    events().clear();
    p->setEnabled(false);
    world.step();
    p->setEnabled(true);
    world.step();
    EXPECT_EQ(events(), (Events{"p:off", "p:on"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrames) {
    SceneObject* o = world.createObject("a");
    auto* p = o->addComponent<Probe>();
    p->setEnabled(false);
    world.run(3);
    EXPECT_EQ(events(), (Events{"p:create", "p:on", "p:off"}));
}

TEST_F(LifecycleTest, EndOfFrameDestructionKeepsObjectUntilFrameEnds) {
    SceneObject* o = world.createObject("a");
    auto* p = o->addComponent<Probe>();
    p->frameLog = false;
    world.step();
    ObjectRef ref(o);
    world.destroy(o);
    EXPECT_TRUE(ref);  // still there for the rest of the frame
    EXPECT_EQ(world.find("a"), o);
    world.step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.find("a"), nullptr);
    EXPECT_EQ(events(), (Events{"p:create", "p:on", "p:start", "p:off", "p:destroy"}));
}

TEST_F(LifecycleTest, DestroyImmediateTakesChildrenAndHandlesAtOnce) {
    SceneObject* parent = world.createObject("parent");
    SceneObject* child = world.createObject("child", parent);
    auto* p = child->addComponent<Probe>();
    Ref<Probe> pref(p);
    ObjectRef cref(child);
    world.destroyImmediate(parent);
    EXPECT_FALSE(cref);
    EXPECT_FALSE(pref);
    EXPECT_EQ(world.roots().size(), 0u);
}

// Objects of one name leave the name index out of order, some renamed away: every lookup still
// finds the first survivor in scene order, and the world's teardown finds none left dangling.
TEST_F(LifecycleTest, ObjectsOfOneNameLeaveTheIndexInAnyOrder) {
    std::vector<SceneObject*> same;
    for (int i = 0; i < 64; ++i) same.push_back(world.createObject("crate"));
    for (int i : {0, 63, 17, 1, 40}) {
        SCOPED_TRACE(i);
        world.destroyImmediate(same[static_cast<std::size_t>(i)]);
        same[static_cast<std::size_t>(i)] = nullptr;
        world.step();
        auto first = std::find_if(same.begin(), same.end(), [](auto* o) { return o; });
        EXPECT_EQ(world.find("crate"), *first);
    }
    same[2]->setName("barrel");
    EXPECT_EQ(world.find("crate"), same[3]);
    EXPECT_EQ(world.find("barrel"), same[2]);
    same[2]->setName("crate");
    EXPECT_EQ(world.find("crate"), same[2]);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledTime) {
    SceneObject* o = world.createObject("a");
    ObjectRef ref(o);
    world.destroy(o, 0.1f);
    world.run(4);
    EXPECT_TRUE(ref);
    world.run(2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, SceneChangeKeepsSurvivorsAndStartsNewScene) {
    content.write("scenes/Second.yaml", R"(
objects:
  - name: fresh
    components: [{Probe: {label: fresh, frameLog: false}}]
)");
    SceneObject* keep = world.createObject("music");
    world.surviveSceneChange(keep);
    SceneObject* gone = world.createObject("old");
    ObjectRef goneRef(gone), keepRef(keep);
    world.loadScene("Second");
    EXPECT_EQ(world.sceneName(), "");  // not before the frame ends
    world.step();
    EXPECT_EQ(world.sceneName(), "Second");
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(goneRef);
    ASSERT_NE(world.find("fresh"), nullptr);
    world.step();
    EXPECT_EQ(events(), (Events{"fresh:create", "fresh:on", "fresh:start"}));
}

TEST_F(LifecycleTest, MissingSceneDuringPlayIsFatalAndNamesTheScene) {
    LogCapture log;
    world.loadScene("Nowhere");
    world.step();
    EXPECT_NE(world.fatalError().find("Nowhere"), std::string::npos);
}

TEST_F(LifecycleTest, CreatingObjectsInStartStartsThemInTheSamePass) {
    class Spawner : public Component {
      public:
        void onStart() { world().createObject("spawned")->addComponent<Probe>()->frameLog = false; }
    };
    world.createObject("spawner")->addComponent<Spawner>();
    world.step();
    EXPECT_EQ(events(), (Events{"p:create", "p:on", "p:start"}));
}

// Records when it is loaded and created, and whether its reference was resolved by then.
class Preparer : public Component {
  public:
    std::string label;
    ObjectRef lamp;
    void onLoaded() { events().push_back(label + (lamp ? ":loaded lamp" : ":loaded")); }
    void onCreate() { events().push_back(label + ":create"); }
};
IR_COMPONENT(Preparer) {
    c.field("label", &Preparer::label);
    c.field("lamp", &Preparer::lamp);
}

// What makes "prep/pooled" a pooled template.
class PreparerLauncher : public Component {
  public:
    ResourcePath shot;
};
IR_COMPONENT(PreparerLauncher) {
    c.field("shot", &PreparerLauncher::shot).pooled(1);
}

TEST_F(LifecycleTest, LoadedRunsOnceItsTreeIsReadWhetherActiveOrNot) {
    loadText(R"(
objects:
  - name: parent
    active: false
    children:
      - name: car
        components: [{Preparer: {label: car, lamp: {ref: parent/car/lamp}}}]
        children: [{name: lamp}]
)");
    // At load, with its references resolved; creation waits for the first activation.
    EXPECT_EQ(events(), (Events{"car:loaded lamp"}));
    world.findIncludingInactive("parent")->setActive(true);
    EXPECT_EQ(events(), (Events{"car:loaded lamp", "car:create"}));
    // A component added in play is not read from a file: creation only.
    events().clear();
    world.createObject("x")->addComponent<Preparer>()->label = "added";
    EXPECT_EQ(events(), (Events{":create"}));
}

TEST_F(LifecycleTest, LoadedRunsBeforeCreationForEachTemplateInstance) {
    content.write("resources/prep/built.yaml", "components: [{Preparer: {label: built}}]\n");
    content.write("resources/prep/pooled.yaml", "components: [{Preparer: {label: pooled}}]\n");
    loadText(
        "objects:\n  - name: gun\n    components: [{PreparerLauncher: {shot: prep/pooled}}]\n");
    ASSERT_EQ(world.templatePools().made("prep/pooled"), 1u);
    EXPECT_TRUE(events().empty()) << "a pool's instances wait unloaded until handed out";
    for (const char* path : {"prep/built", "prep/pooled", "prep/pooled"}) {
        SCOPED_TRACE(path);
        events().clear();
        SceneObject* o = world.instantiate(path);
        ASSERT_NE(o, nullptr);
        const std::string label = o->getComponent<Preparer>()->label;
        EXPECT_EQ(events(), (Events{label + ":loaded", label + ":create"}));
        world.destroy(o);
        world.step();
    }
}

}  // namespace
}  // namespace ir::test

namespace ir::test {
namespace {

struct CountingSubsystem : Subsystem {
    int* unloads;
    explicit CountingSubsystem(int* u) : unloads(u) {}
    void sceneUnloading(World&) override { ++*unloads; }
    void frameBegin(World&) override {}
};

// Subsystems are often locals declared after their world, so they go first: the world must
// forget them rather than call a destroyed one while it tears down.
TEST(Subsystems, OneDestroyedBeforeItsWorldIsForgottenAndOneAddedElsewhereMoves) {
    int unloads = 0;
    auto world = std::make_unique<World>(WorldConfig{"", 1, 0.02f});
    {
        CountingSubsystem gone(&unloads);
        world->addSubsystem(&gone);
        world->step();
    }
    EXPECT_EQ(world->findSubsystem<CountingSubsystem>(), nullptr);
    world->step();

    CountingSubsystem moving(&unloads);
    world->addSubsystem(&moving);
    World other(WorldConfig{"", 2, 0.02f});
    other.addSubsystem(&moving);
    EXPECT_EQ(world->findSubsystem<CountingSubsystem>(), nullptr);
    EXPECT_EQ(other.findSubsystem<CountingSubsystem>(), &moving);
    world.reset();  // and a world that goes first leaves its subsystems free
}

}  // namespace
}  // namespace ir::test

#include "platform/runtime/LiveList.h"

namespace ir::test {
namespace {

struct Listed : Component {};

// Leaving the list leaves a gap closed at the next look: the order of arrival must survive any
// mix of leaving, coming back and leaving twice.
TEST(LiveLists, KeepTheOrderOfArrivalThroughGapsAndReturns) {
    Listed a, b, c, d, e;
    using List = LiveList<Listed>;
    for (Listed* x : {&a, &b, &c, &d}) List::add(x);
    List::remove(&b);
    List::remove(&d);
    List::add(&b);
    EXPECT_EQ(List::all(), (std::vector<Listed*>{&a, &c, &b}));
    List::remove(&a);
    List::remove(&a);
    EXPECT_EQ(List::first(), &c);
    List::add(&e);
    List::remove(&b);
    List::add(&d);
    EXPECT_EQ(List::all(), (std::vector<Listed*>{&c, &e, &d}));
    for (Listed* x : {&c, &e, &d}) List::remove(x);
    EXPECT_TRUE(List::all().empty());
    EXPECT_EQ(List::first(), nullptr);
}

// Unlooked at (nothing draws in a headless run), a list coming and going must not grow.
TEST(LiveLists, StayAsLongAsWhatIsLiveWhenNothingLooks) {
    Listed a, b;
    using List = LiveList<Listed>;
    List::add(&a);
    for (int i = 0; i < 10000; ++i) {
        List::add(&b);
        List::remove(&b);
    }
    EXPECT_LE(List::all().capacity(), 64u);
    EXPECT_EQ(List::all(), std::vector<Listed*>{&a});
    List::remove(&a);
}

}  // namespace
}  // namespace ir::test
