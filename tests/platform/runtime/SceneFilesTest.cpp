/*
 * Puts scene and template YAML through a world and checks what comes out: objects with their
 * fields, placement and references, or a refusal that says where and why. Scenes go through the
 * fixture's loadText() or refusal(); templates are written to the temporary content folder and
 * spawned by path. Further tests hold the name and tag lookups to scene order while objects are
 * renamed, retagged, switched off and destroyed, and push loads and spawns past their budgets.
 */
#include "Probes.h"

namespace ir::test {
namespace {

class SceneFilesTest : public WorldTest {};

TEST_F(SceneFilesTest, ObjectsFieldsPlacementAndReferences) {
    loadText(R"(
objects:
  - name: GUI
    tag: HUD
    layer: 5
    position: [1, 2, 3]
    rotation: [0, 90, 0]
    children:
      - name: camGUI
        position: [0, 0, 1]
  - name: user
    components:
      - Probe:
          label: u
          speed: 2.5
          numbers: [1, 2, 3]
          pair: [0.5, 2]
          other: {ref: "GUI/camGUI"}
)");
    SceneObject* gui = world.find("GUI");
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->tag(), "HUD");
    EXPECT_EQ(gui->layer(), 5);
    auto* p = world.find("user")->getComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->label, "u");
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->pair, (std::array<float, 2>{0.5f, 2}));
    ASSERT_EQ(p->other.get(), world.find("GUI/camGUI"));
    // A child one unit ahead of a parent turned 90 degrees sits one unit along +x.
    Vec3 w = p->other->position();
    // The parent stands at (1, 2, 3) and the child's offset (0, 0, 1) turns into (1, 0, 0), which
    // makes (2, 2, 3).
    EXPECT_NEAR(w.x, 2, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    EXPECT_NEAR(w.z, 3, 1e-5);
}

TEST_F(SceneFilesTest, TemplatesAreNamedCloneAndRefsStayInside) {
    content.write("resources/prefabs/obstacles/lowdiff.yaml", R"(
name: lowdiff
children:
  - name: body
  - name: brain
    components: [{Probe: {label: brain, other: {ref: "body"}}}]
)");
    SceneObject* a = world.instantiate("prefabs/obstacles/lowdiff", {0, 0, -10}, Quat(1, 0, 0, 0));
    SceneObject* b = world.instantiate("prefabs/obstacles/lowdiff");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->name(), "lowdiff(Clone)");
    EXPECT_FLOAT_EQ(a->position().z, -10.0f);
    auto* brain = a->find("brain")->getComponent<Probe>();
    // The path "body" is looked up inside the instance that holds it. Both clones have a body, so
    // a search of the whole world could tie the second brain to the first clone.
    EXPECT_EQ(brain->other.get(), a->find("body"));
    EXPECT_NE(b->find("brain")->getComponent<Probe>()->other.get(), a->find("body"));
}

TEST_F(SceneFilesTest, BadTemplateDuringPlayIsLoggedAndCreatesNothing) {
    content.write("resources/broken.yaml", "name: x\ncomponents: [{NoSuchThing: {}}]\n");
    LogCapture log;
    std::size_t before = world.objectCount();
    EXPECT_EQ(world.instantiate("broken"), nullptr);
    world.step();
    EXPECT_EQ(world.objectCount(), before);
    // The log gives the place in the template's own file: components stands on its second line.
    EXPECT_TRUE(log.contains("broken.yaml:2:", LogLevel::Error));
    EXPECT_TRUE(log.contains("unknown component 'NoSuchThing'"));
    EXPECT_EQ(world.instantiate("missing/thing"), nullptr);
}

// One refused scene and what its refusal must say. The text is held by pointer only, so strings
// built at run time, as the two deep ones are, have to outlive the test cases; they do so as
// constants at namespace scope.
struct BadFile {
    const char* what;
    const char* yaml;
    const char* where;    // "line:column"
    const char* message;  // fragment of the refusal
};

// Thousands of levels: past yaml-cpp's own limit, whose refusal names no place.
const std::string kDeepFlow = "objects: " + std::string(3000, '[') + std::string(3000, ']');
const std::string kDeepBlock = [] {
    std::string text = "objects:\n";
    for (int i = 1; i < 3000; ++i)
        text += std::string(2 * static_cast<std::size_t>(i), ' ') + "x:\n";
    return text;
}();

class BadFiles : public SceneFilesTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFiles, AreRefusedWithFileLineColumnAndWhatWasExpected) {
    const BadFile& b = GetParam();
    std::string error = refusal(b.yaml);
    // The place is matched as the start of what follows the file name, so a case may give only
    // "3:" and leave the column open.
    EXPECT_NE(error.find(std::string("bad.yaml:") + b.where), std::string::npos) << error;
    EXPECT_NE(error.find(b.message), std::string::npos) << error;
    EXPECT_EQ(world.objectCount(), 0u);  // nothing of a refused file stays behind
}

INSTANTIATE_TEST_SUITE_P(
    Loader, BadFiles,
    ::testing::Values(
        BadFile{"syntax", "objects:\n  - name: [unclosed\n", "3:", "end of sequence"},
        BadFile{"unknown component", "objects:\n  - name: a\n    components: [Nope]\n", "3:18",
                "unknown component 'Nope'"},
        BadFile{"unknown field",
                "objects:\n  - name: a\n    components:\n      - Probe: {spede: 1}\n", "4:24",
                "Probe has no field 'spede'"},
        BadFile{"wrong type",
                "objects:\n  - name: a\n    components:\n      - Probe: {speed: fast}\n", "4:24",
                "expected a number, found 'fast'"},
        BadFile{"fixed list of another length",
                "objects:\n  - name: a\n    components:\n      - Probe: {pair: [1]}\n", "4:23",
                "expected a list of 2, found 1 items"},
        BadFile{"dangling reference",
                "objects:\n  - name: a\n    components:\n      - Probe: {other: {ref: GUI/x}}\n",
                "4:30", "no object at 'GUI/x'"},
        BadFile{"unknown object key", "objects:\n  - name: a\n    positon: [0, 0, 0]\n", "3:14",
                "unknown key 'positon'"},
        BadFile{"missing name", "objects:\n  - tag: x\n", "2:5", "an object needs a name"},
        BadFile{"alias", "objects:\n  - &a {name: a}\n  - *a\n", "3:5", "aliases"},
        BadFile{"not a scene", "- 1\n- 2\n", "1:1", "expected a scene"},
        BadFile{"deep flow nesting", kDeepFlow.c_str(), "1:73", "nesting deeper than 64 levels"},
        BadFile{"deep block nesting", kDeepBlock.c_str(), "65:129",
                "nesting deeper than 64 levels"}),
    [](const ::testing::TestParamInfo<BadFile>& info) {
        std::string n = info.param.what;
        // Test names take only letters, digits and underscores, so "wrong type" becomes
        // "wrong_type"; two cases must not end up with the same name. The cast is there because
        // isalnum is undefined for negative char values.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(SceneFilesTest, PlacementConversionsRoundTrip) {
    SceneObject* parent = world.createObject("parent");
    parent->setPosition({10, 0, 0});
    parent->setEulerAngles({0, 180, 0});
    parent->setLocalScale({2, 2, 2});
    SceneObject* child = world.createObject("child", parent);
    child->setLocalPosition({0, 0, 1});
    // The local z of 1 is doubled by the parent's scale and turned round by its 180 degrees,
    // giving -2; the parent's x of 10 plays no part in z.
    EXPECT_NEAR(child->position().z, -2.0f, 1e-5);  // turned around and scaled
    child->setParent(nullptr);                      // keeps its world placement
    EXPECT_NEAR(child->position().z, -2.0f, 1e-5);
    EXPECT_NEAR(child->eulerAngles().y, 180.0f, 1e-3);
    child->translate({0, 0, 1});  // own axes: forward is -z now
    // The step of 1 is turned but not scaled, so -2 goes to -3; the same step along the world's
    // axes then brings it back to -2.
    EXPECT_NEAR(child->position().z, -3.0f, 1e-5);
    child->translate({0, 0, 1}, Space::World);
    EXPECT_NEAR(child->position().z, -2.0f, 1e-5);
    // One rotation can be written as several sets of Euler angles, such as a yaw of -180 for 180.
    // Comparing the angles themselves holds the conversion to this particular set.
    Vec3 e = eulerFromQuat(quatFromEuler({18, 180, 0}));
    EXPECT_NEAR(e.x, 18, 1e-3);
    EXPECT_NEAR(e.y, 180, 1e-3);
    // A positive pitch tips the forward axis down.
    EXPECT_LT((quatFromEuler({18, 0, 0}) * Vec3(0, 0, 1)).y, 0.0f);
}

TEST_F(SceneFilesTest, ParentingUnderOwnDescendantIsRefused) {
    SceneObject* a = world.createObject("a");
    SceneObject* b = world.createObject("b", a);
    LogCapture log;
    a->setParent(b);
    // The refused call leaves the old parent, here none. Had it gone through, a and b would be
    // each other's parent and a walk upwards would never end.
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_TRUE(log.contains("its own descendant"));
}

}  // namespace
}  // namespace ir::test

namespace ir::test {
namespace {

// These two classes are registered inside the test below, which has to control the order.
class LateBase : public Component {
  public:
    float power = 1;
    void Boost() { power *= 2; }
};
class EarlyDerived : public LateBase {
  public:
    int extra = 0;
};

TEST(ComponentClasses, DerivedRegisteredBeforeItsBaseStillSeesTheBaseTable) {
    // Static initialisers run in no set order across files: the derived class may come first.
    registerComponent<EarlyDerived>("EarlyDerived", [](ClassBuilder<EarlyDerived>& c) {
        // LateBase has no table yet at this point, so what is inherited can't be settled before
        // its own registration below.
        c.inherit<LateBase>();
        c.field("extra", &EarlyDerived::extra);
    });
    registerComponent<LateBase>("LateBase", [](ClassBuilder<LateBase>& c) {
        c.field("power", &LateBase::power);
        c.op("Boost", &LateBase::Boost);
        c.startOrder(-3);
    });
    const ComponentClass& d = ComponentClass::of<EarlyDerived>();
    EXPECT_NE(d.field("power"), nullptr);
    EXPECT_NE(d.field("extra"), nullptr);
    EXPECT_NE(d.op(Name("Boost")), nullptr);
    // The derived class sets no start order, so the base's -3 carries over.
    EXPECT_EQ(d.startOrder(), -3);
    EXPECT_EQ(ComponentClass::find("LateBase"), &ComponentClass::of<LateBase>());
    // The inherited power and its own extra; operations such as Boost are not counted among the
    // fields.
    EXPECT_EQ(d.fields().size(), 2u);
}

}  // namespace
}  // namespace ir::test

namespace ir::test {
namespace {

class RefHolder : public Component {
  public:
    Ref<Probe> probe;
    std::vector<Ref<Probe>> probes;
};

class ComponentRefs : public WorldTest {
  protected:
    void SetUp() override {
        // SetUp runs before each test of the fixture, but the class needs registering only once in
        // the process.
        static bool done = false;
        if (!done) {
            registerComponent<RefHolder>("RefHolder", [](ClassBuilder<RefHolder>& c) {
                c.field("probe", &RefHolder::probe);
                c.field("probes", &RefHolder::probes);
            });
            done = true;
        }
    }
};

TEST_F(ComponentRefs, AreTheNamedObjectsComponentOrARefusal) {
    // The holder comes before a and b, so its references point at objects further down the text
    // and can be resolved only once those exist.
    loadText(R"(
objects:
  - name: holder
    components: [{RefHolder: {probe: {ref: a}, probes: [{ref: a}, {ref: b}]}}]
  - name: a
    components: [{Probe: {label: first}}]
  - name: b
    components: [{EarlyProbe: {label: second}}]
)");
    auto* h = world.find("holder")->getComponent<RefHolder>();
    ASSERT_TRUE(h->probe);
    EXPECT_EQ(h->probe->label, "first");
    ASSERT_EQ(h->probes.size(), 2u);
    EXPECT_EQ(h->probes[1]->label, "second");  // a derived class counts
    // The object h exists, but its one component is a RefHolder. A reference to a component needs
    // the right class on the object, not just a path that leads somewhere.
    std::string e =
        refusal("objects:\n  - name: h\n    components: [{RefHolder: {probe: {ref: h}}}]\n");
    EXPECT_NE(e.find("'h' has no Probe"), std::string::npos) << e;
}

}  // namespace
}  // namespace ir::test

namespace ir::test {
namespace {

TEST_F(SceneFilesTest, AbsolutePathsInTemplatesReachSceneObjects) {
    loadText("objects:\n  - name: Main Camera\n    children:\n      - name: rain\n");
    // The leading slash makes the path start at the scene's roots instead of inside the template.
    // The file also does without a name, which an object written directly in a scene may not.
    content.write("resources/bridge.yaml",
                  "components: [{Probe: {other: {ref: \"/Main Camera/rain\"}}}]\n");
    SceneObject* b = world.instantiate("bridge");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getComponent<Probe>()->other.get(), world.find("Main Camera/rain"));
    content.write("resources/lost.yaml", "components: [{Probe: {other: {ref: \"/Nowhere\"}}}]\n");
    LogCapture log;
    // A path that leads nowhere refuses the whole template; the reference is not just left empty.
    EXPECT_EQ(world.instantiate("lost"), nullptr);
    EXPECT_TRUE(log.contains("no object at '/Nowhere'"));
}

}  // namespace
}  // namespace ir::test

namespace ir::test {
namespace {

// Finding by name is indexed; it must still give the first object in scene order that is
// active, follow renames, and forget what was destroyed.
TEST_F(SceneFilesTest, FindByNameTakesTheFirstActiveInSceneOrderAndFollowsChanges) {
    loadText(R"(objects:
  - name: a
    children:
      - name: x
        active: false
      - name: b
        children: [{name: x, tag: deep}]
  - name: x
    tag: second
  - name: hidden
    active: false
    children: [{name: y}]
)");
    SceneObject* deep = world.find("a/b/x");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(world.find("x"), deep) << "the inactive first x is passed over, the nested one wins";
    // Once inactive objects count, the candidates are a/x, a/b/x and the root x, and the root wins
    // although it comes last in the text.
    EXPECT_EQ(world.findIncludingInactive("x")->tag(), "second") << "a root of the name first";
    // y itself is not switched off, but its parent is, and that hides it from the plain search.
    EXPECT_EQ(world.find("y"), nullptr);
    ASSERT_NE(world.findIncludingInactive("y"), nullptr);

    deep->setName("renamed");
    EXPECT_EQ(world.find("x")->tag(), "second");
    EXPECT_EQ(world.find("renamed"), deep);
    world.destroyImmediate(world.find("x"));
    // Checked before the step: an object destroyed at once must leave the index at once.
    EXPECT_EQ(world.find("x"), nullptr);
    world.step();
    SceneObject* made = world.createObject("x");
    EXPECT_EQ(world.find("x"), made);
}

// Several tags at once give each list what its own query would: hierarchy order, active objects
// only, and a list holding last frame's objects emptied first.
TEST_F(SceneFilesTest, TagQueriesFollowTheSceneOrderAndItsChanges) {
    loadText(R"(objects:
  - name: a
    tag: cash
    children:
      - {name: a1, tag: rock}
      - {name: a2, tag: cash, active: false, children: [{name: a21, tag: cash}]}
      - {name: a3, tag: cash}
  - {name: b, tag: rock}
  - {name: c, tag: ammo}
)");
    // The list starts out holding b, which is tagged rock, so a query that only appended would
    // show up in the comparison below.
    std::vector<SceneObject*> cash{world.find("b")}, rock, none;
    const World::TagQuery queries[] = {{"cash", &cash}, {"rock", &rock}, {"none", &none}};
    world.findAllWithTags(queries);
    for (const auto& q : queries) {
        SCOPED_TRACE(std::string(q.tag));
        EXPECT_EQ(*q.out, world.findAllWithTag(q.tag));
    }
    // a2 is inactive and takes its child a21 with it, although that child is tagged cash and is
    // not switched off itself.
    EXPECT_EQ(cash, (std::vector<SceneObject*>{world.find("a"), world.find("a/a3")}));
    EXPECT_EQ(rock, (std::vector<SceneObject*>{world.find("a/a1"), world.find("b")}));
    EXPECT_TRUE(none.empty());

    // The tags are indexed: the lists must follow tag changes, activation and destruction.
    SceneObject* b = world.find("b");
    b->setTag("cash");
    world.find("c")->setTag("rock");
    world.findAllWithTags(queries);
    // b joins at its place in the hierarchy, behind a's children. The same queries are used again
    // with full lists, so nothing from the first round may remain.
    EXPECT_EQ(cash, (std::vector<SceneObject*>{world.find("a"), world.find("a/a3"), b}));
    EXPECT_EQ(rock, (std::vector<SceneObject*>{world.find("a/a1"), world.find("c")}));
    EXPECT_EQ(world.findWithTag("rock"), world.find("a/a1"));
    world.find("a")->setActive(false);
    // Switching off a hides a, a1 and a3 together, which leaves only b for cash and only c for
    // rock.
    EXPECT_EQ(world.findAllWithTag("cash"), std::vector<SceneObject*>{b});
    EXPECT_EQ(world.findWithTag("rock"), world.find("c"));
    world.destroyImmediate(b);
    EXPECT_TRUE(world.findAllWithTag("cash").empty());
    world.step();
    SceneObject* made = world.createObject("d", world.find("c"));
    made->setTag("cash");
    EXPECT_EQ(world.findAllWithTag("cash"), std::vector<SceneObject*>{made});
    // c was the only ammo and has been a rock since the change above.
    EXPECT_EQ(world.findWithTag("ammo"), nullptr);
}

// Seven templates of ten includes each would make ten million objects.
TEST_F(SceneFilesTest, ALoadPastTheObjectBudgetIsRefusedNamingThePlace) {
    // t0 to t5 each hold ten of the next template and t6 holds none. Built in full that is 1 + 10
    // + 100 and so on up to 1000000, or 1111111 objects, well past the budget of 200000.
    for (int k = 0; k < 7; ++k) {
        std::string text = "name: t" + std::to_string(k) + "\n";
        if (k < 6) {
            text += "children:\n";
            for (int i = 0; i < 10; ++i) text += "  - template: t" + std::to_string(k + 1) + "\n";
        }
        content.write("resources/t" + std::to_string(k) + ".yaml", text);
    }
    const std::string error = refusal("objects:\n  - template: t0\n");
    // The refusal names the template in which the count ran over, not the scene that asked for t0.
    EXPECT_NE(error.find("t6.yaml:1:1: more than 200000 objects from one file and its templates"),
              std::string::npos)
        << error;
    EXPECT_EQ(world.objectCount(), 0u);
    LogCapture log;
    EXPECT_EQ(world.instantiate("t0"), nullptr);
    EXPECT_TRUE(log.contains("more than 200000 objects", LogLevel::Error));
    EXPECT_EQ(world.objectCount(), 0u);
}

// Spawns `path` `copies` times as it is created.
class EchoSpawner : public Component {
  public:
    std::string path;
    int copies = 1;
    void onCreate() {
        // This runs while the outer instantiate() is still at work, so a template that names
        // itself nests one call deeper with each copy.
        for (int i = 0; i < copies; ++i) World::current().instantiate(path);
    }
};

IR_COMPONENT(EchoSpawner) {
    c.field("path", &EchoSpawner::path);
    c.field("copies", &EchoSpawner::copies);
}

// A template that spawns itself as it is created grew without end.
TEST_F(SceneFilesTest, SpawnsStopAtTheNestingAndFrameBudgets) {
    content.write("resources/self.yaml", "name: self\ncomponents: [{EchoSpawner: {path: self}}]\n");
    content.write("resources/twice.yaml",
                  "name: twice\ncomponents: [{EchoSpawner: {path: twice, copies: 2}}]\n");
    {
        LogCapture log;
        // Only the innermost spawn is refused. The 64 objects made before it stay, and the
        // outermost call still returns its own.
        EXPECT_NE(world.instantiate("self"), nullptr);
        EXPECT_EQ(world.objectCount(), 64u);
        EXPECT_TRUE(log.contains("Cannot create \"self\": spawns nested 64 deep", LogLevel::Error));
    }
    // Starts a new frame, so the 64 spawned above don't count against the budget measured next.
    world.step();
    {
        LogCapture log;
        const std::size_t before = world.objectCount();
        EXPECT_NE(world.instantiate("twice"), nullptr);
        // With two copies each, 64 levels would allow 2^64 - 1 objects, so the nesting limit alone
        // is no help here; the frame's budget stops it at exactly 200000.
        EXPECT_EQ(world.objectCount() - before, 200000u);
        EXPECT_TRUE(log.contains("objects spawned in frame 1", LogLevel::Error));
    }
    world.step();
    EXPECT_NE(world.instantiate("self"), nullptr);  // a new frame, a new budget
}

}  // namespace
}  // namespace ir::test
