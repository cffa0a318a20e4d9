// Pooled templates: an instance used, changed and destroyed comes back from its pool exactly as
// a fresh one; the pool grows when it runs dry; destruction in odd orders neither hands out a
// broken instance nor touches one in use.
#include <gtest/gtest.h>

#include "Probes.h"
#include "RuntimeTestSupport.h"
#include "platform/runtime/TemplatePool.h"

namespace ir::test {

// What a gun is to its rounds: the field that makes "shots/round" pooled.
class Launcher : public Component {
  public:
    ResourcePath shot;
};

// A round's own state: fields from the file, state of its own, and a reference into its tree.
class Shot : public Component {
  public:
    int hits = 0;
    std::string label;
    ObjectRef part;
    Ref<Probe> partProbe;
    std::vector<int> numbers;

    void onCreate() { events().push_back(label + ":create"); }
    void onStart() { events().push_back(label + ":start"); }
    void onFrame() { ++frames_; }
    void Tick() { events().push_back(label + ":tick"); }
    Routine Fuse() {
        co_await wait(0.5f);
        events().push_back(label + ":fuse");
    }
    int frames() const { return frames_; }
    void spoil() { frames_ = 1000; }

  private:
    int frames_ = 0;
};

IR_COMPONENT(Launcher) {
    c.field("shot", &Launcher::shot).pooled(2);
}

IR_COMPONENT(Shot) {
    c.field("hits", &Shot::hits);
    c.field("label", &Shot::label);
    c.field("part", &Shot::part);
    c.field("partProbe", &Shot::partProbe);
    c.field("numbers", &Shot::numbers);
    c.op("Tick", &Shot::Tick);
    c.op("Fuse", &Shot::Fuse);
}

class TemplatePoolTest : public WorldTest {
  protected:
    static constexpr const char* kRound = "shots/round";

    TemplatePoolTest() {
        content.write("resources/shots/round.yaml", R"(
name: round
tag: tagBullet
layer: 3
components:
  - Shot: {hits: 3, label: "a long label that does not fit a short string", part: {ref: "glow"},
           partProbe: {ref: "glow"}, numbers: [1, 2, 3]}
children:
  - name: glow
    position: [0, 1, 0]
    components: [{Probe: {label: glow, speed: 2.5, frameLog: false}}]
  - name: spare
    active: false
)");
    }
    void loadRange() {
        loadText("objects:\n  - name: gun\n    components: [{Launcher: {shot: shots/round}}]\n");
    }
    TemplatePools& pools() { return world.templatePools(); }
    SceneObject* fire() { return world.instantiate(kRound, {0, 0, -5}, Quat{1, 0, 0, 0}); }

    // Everything a fresh round shows, checked on `r`.
    static void expectFresh(SceneObject& r) {
        EXPECT_EQ(r.name(), "round(Clone)");
        EXPECT_EQ(r.tag(), "tagBullet");
        EXPECT_EQ(r.layer(), 3);
        EXPECT_FLOAT_EQ(r.position().z, -5.0f);
        ASSERT_EQ(r.childCount(), 2);
        SceneObject* glow = r.child(0);
        SceneObject* spare = r.child(1);
        EXPECT_EQ(glow->name(), "glow");
        EXPECT_TRUE(glow->activeSelf());
        EXPECT_FLOAT_EQ(glow->localPosition().y, 1.0f);
        EXPECT_FALSE(spare->activeSelf());
        ASSERT_EQ(r.components().size(), 1u);
        auto* shot = r.getComponent<Shot>();
        ASSERT_NE(shot, nullptr);
        EXPECT_TRUE(shot->enabled());
        EXPECT_EQ(shot->hits, 3);
        EXPECT_EQ(shot->label, "a long label that does not fit a short string");
        EXPECT_EQ(shot->part.get(), glow);
        EXPECT_EQ(shot->partProbe.get(), glow->getComponent<Probe>());
        EXPECT_EQ(shot->numbers, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(shot->frames(), 0);
        ASSERT_NE(glow->getComponent<Probe>(), nullptr);
        EXPECT_FLOAT_EQ(glow->getComponent<Probe>()->speed, 2.5f);
        EXPECT_EQ(glow->getComponent<Probe>()->hits, 0);
        EXPECT_EQ(glow->components().size(), 1u);
    }
};

TEST_F(TemplatePoolTest, AReusedRoundComesBackAsAFreshOne) {
    loadRange();
    EXPECT_EQ(pools().made(kRound), 2u);  // warmed at load by the launcher's field
    SceneObject* first = fire();
    ASSERT_NE(first, nullptr);
    expectFresh(*first);
    world.step();

    // Use it hard: rename, move, switch parts, change fields and state, add a component,
    // leave a routine and a delayed call running.
    auto* shot = first->getComponent<Shot>();
    shot->hits = 99;
    shot->label = "spent";
    shot->numbers.push_back(4);
    shot->spoil();
    shot->part = ObjectRef(first);
    first->setName("playerbullet");
    first->setTag("Untagged");
    first->setLayer(0);
    first->child(0)->setLocalPosition({5, 5, 5});
    first->child(0)->getComponent<Probe>()->hits = 12;
    first->child(1)->setActive(true);
    first->child(0)->setActive(false);
    first->addComponent<Probe>()->label = "extra";
    shot->startRoutine(Name("Fuse"));
    shot->invoke(Name("Tick"), 0.2f);
    const ObjectRef oldRound(first);
    const Ref<Shot> oldShot(shot);
    world.destroy(first);
    world.step();
    EXPECT_FALSE(oldRound);
    EXPECT_EQ(pools().waiting(kRound), 2u);

    events().clear();
    SceneObject* again = fire();
    EXPECT_EQ(pools().made(kRound), 2u);  // no new one was made
    ASSERT_NE(again, nullptr);
    expectFresh(*again);
    // What referred to its last use still resolves to nothing.
    EXPECT_FALSE(oldRound);
    EXPECT_FALSE(oldShot);
    EXPECT_EQ(world.find("playerbullet"), nullptr);
    EXPECT_EQ(world.find("round(Clone)"), again);
    // Its hooks run as a new object's, and nothing of the last use is left to run.
    world.run(40);
    const std::string label = again->getComponent<Shot>()->label;
    EXPECT_EQ(events(), (std::vector<std::string>{label + ":create", "glow:create", "glow:on",
                                                  label + ":start", "glow:start"}));
    EXPECT_EQ(again->getComponent<Shot>()->frames(), 40);
    // A component added again in this use is a new one too.
    auto* added = again->addComponent<Probe>();
    EXPECT_EQ(added->label, "p");
    EXPECT_EQ(added->hits, 0);
}

TEST_F(TemplatePoolTest, ARoundWithNoPoolBehindItIsBuiltFromItsFile) {
    content.write("resources/shots/aimed.yaml",
                  "name: aimed\ncomponents: [{Shot: {part: {ref: \"/gun\"}}}]\n");
    loadText("objects:\n  - name: gun\n    components: [{Launcher: {shot: shots/aimed}}]\n");
    // It refers to the scene, which may be different by the time one is fired.
    EXPECT_EQ(pools().made("shots/aimed"), 0u);
    SceneObject* a = world.instantiate("shots/aimed");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getComponent<Shot>()->part.get(), world.find("gun"));
}

TEST_F(TemplatePoolTest, ADryPoolDoublesAndSaysSo) {
    loadRange();
    LogCapture log;
    std::vector<SceneObject*> flying;
    for (int i = 0; i < 5; ++i) flying.push_back(fire());
    EXPECT_EQ(pools().made(kRound), 8u);
    EXPECT_EQ(pools().waiting(kRound), 3u);
    EXPECT_TRUE(log.contains("The pool of \"shots/round\" grew to 4", LogLevel::Debug));
    EXPECT_TRUE(log.contains("The pool of \"shots/round\" grew to 8", LogLevel::Debug));
    for (SceneObject* r : flying) {
        ASSERT_NE(r, nullptr);
        expectFresh(*r);
        world.destroy(r);
    }
    world.step();
    EXPECT_EQ(pools().waiting(kRound), 8u);
}

TEST_F(TemplatePoolTest, ReachingNewPeaksGrowsAPoolOnlyAFewTimes) {
    loadRange();
    LogCapture log;
    // A hundred in flight at once, from the two made at load: not one growth for each record.
    std::vector<SceneObject*> flying;
    for (int i = 0; i < 100; ++i) flying.push_back(fire());
    EXPECT_EQ(pools().made(kRound), 128u);
    int growths = 0;
    for (const auto& line : log.lines())
        if (line.text.find("The pool of \"shots/round\" grew") != std::string::npos) ++growths;
    EXPECT_EQ(growths, 6);  // 4, 8, ... 128
    for (SceneObject* r : flying) world.destroy(r);
    world.step();
    // All back: as many again are handed out without the pool growing.
    for (int i = 0; i < 128; ++i) flying[i % 100] = fire();
    EXPECT_EQ(pools().made(kRound), 128u);
    EXPECT_EQ(pools().waiting(kRound), 0u);
}

TEST_F(TemplatePoolTest, DestructionInOddOrdersNeverHandsOutABrokenOrBusyRound) {
    loadRange();
    struct Case {
        const char* what;
        void (*use)(World&, SceneObject& round);
        bool backInPool;
    };
    const Case cases[] = {
        {"destroyed twice and at once",
         [](World& w, SceneObject& r) {
             w.destroy(&r);
             w.destroy(&r);
             w.destroyImmediate(&r);
             w.destroy(&r);
         },
         true},
        // A part that ends first (an explosion's flash) waits for the rest.
        {"a part destroyed alone first",
         [](World& w, SceneObject& r) {
             w.destroyImmediate(r.child(0));
             w.destroy(&r);
         },
         true},
        {"a part destroyed a frame before the rest",
         [](World& w, SceneObject& r) {
             w.destroy(r.child(1));
             w.step();
             w.destroy(&r);
         },
         true},
        {"a part moved out first",
         [](World& w, SceneObject& r) {
             r.child(1)->setParent(nullptr);
             w.destroy(&r);
         },
         false},
        {"a component of its own removed",
         [](World& w, SceneObject& r) {
             w.destroy(r.getComponent<Shot>());
             w.destroy(&r);
         },
         false},
        {"destroyed with its parent",
         [](World& w, SceneObject& r) {
             SceneObject* holder = w.createObject("holder");
             r.setParent(holder);
             w.destroy(holder);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t waiting = pools().waiting(kRound);
        SceneObject* round = fire();
        ASSERT_NE(round, nullptr);
        c.use(world, *round);
        world.step();
        EXPECT_EQ(pools().waiting(kRound), c.backInPool ? waiting : waiting - 1);
        SceneObject* next = fire();
        ASSERT_NE(next, nullptr);
        expectFresh(*next);
        world.destroy(next);
        world.step();
    }
    // The part moved out lives on as an object of its own.
    EXPECT_NE(world.findIncludingInactive("spare"), nullptr);
}

TEST_F(TemplatePoolTest, ALateDestroyOfAnEarlierUseSparesTheNextOne) {
    loadRange();
    SceneObject* first = fire();
    world.destroy(first, 1.0f);  // its own timer, as AutoDestroy's
    world.destroy(first);        // but it hit something first
    world.step();
    std::vector<SceneObject*> next;
    for (int i = 0; i < 2; ++i) next.push_back(fire());  // one of them in the same storage
    const ObjectRef a(next[0]), b(next[1]);
    world.run(60);
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
}

TEST_F(TemplatePoolTest, AWorldGoesWithRoundsInFlightAndInThePool) {
    auto w = std::make_unique<World>(WorldConfig{content.path(), 7, 0.02f});
    std::vector<SceneObject*> roots;
    SceneLoader loader(*w);
    ASSERT_TRUE(loader.buildSceneText(
        "objects:\n  - name: gun\n    components: [{Launcher: {shot: shots/round}}]\n",
        "range.yaml", roots, nullptr));
    loader.activateScene(roots);
    SceneObject* flying = w->instantiate(kRound);
    SceneObject* spent = w->instantiate(kRound);
    ASSERT_NE(flying, nullptr);
    w->destroy(flying->child(0));  // a part waiting for its round
    w->destroy(spent);
    w->step();
    w.reset();  // the sanitizer's run checks that nothing is freed twice or left
}

}  // namespace ir::test
