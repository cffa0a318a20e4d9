/*
 * Holds templates read ahead on worker threads to what the plain parser gives for the same files:
 * the same tree with the same marks, or the same error text. The first tests drive
 * TemplatePrefetch directly, where request queues a file under a key, take hands over its tree or
 * throws, and stop discards what is left. The later ones load whole scenes through World and
 * compare them with a second World whose SceneLoader is given the scene text directly. Files are
 * often rewritten between two calls, so the text that comes back shows whether it was read before
 * or after the change.
 */
#include "platform/runtime/TemplatePrefetch.h"

#include <chrono>
#include <thread>

#include "Probes.h"

namespace ir::test {
namespace {

// The first difference between two trees, or "" when they are the same to the mark.
std::string difference(const DataNode& a, const DataNode& b, const std::string& at = "/") {
    // The sizes are compared before the loops, which index both nodes with one counter. Marks
    // count as well, so equal values read from different positions are a difference.
    if (a.kind != b.kind || a.scalar != b.scalar || a.quoted != b.quoted ||
        a.mark.str() != b.mark.str() || a.items.size() != b.items.size() ||
        a.entries.size() != b.entries.size())
        return at + ": " + a.mark.str() + " '" + a.scalar + "' against " + b.mark.str() + " '" +
               b.scalar + "'";
    // The path grows by one step per level: if the second child's name differs, the report starts
    // with "/children/1/name/".
    for (std::size_t i = 0; i < a.items.size(); ++i)
        if (auto d = difference(a.items[i], b.items[i], at + std::to_string(i) + "/"); !d.empty())
            return d;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        // Entries are matched by position, so the same keys in another order also differ.
        if (a.entries[i].first != b.entries[i].first) return at + ": key " + a.entries[i].first;
        if (auto d =
                difference(a.entries[i].second, b.entries[i].second, at + a.entries[i].first + "/");
            !d.empty())
            return d;
    }
    return "";
}

// Gives "" when the file parses, so a caller comparing two results must first make sure that one
// of them is an error.
std::string parseError(const std::string& file) {
    try {
        parseDataFile(file);
    } catch (const LoadError& e) {
        return e.what();
    }
    return "";
}

std::string takeError(TemplatePrefetch& prefetch, const std::string& key, const std::string& file) {
    try {
        prefetch.take(key, file);
    } catch (const LoadError& e) {
        return e.what();
    }
    return "";
}

// The number of children cycles through 200, 400, 600 and 800 as n grows (n = 3 gives 800, n = 4
// gives 200 again), so files queued side by side take different times to parse.
std::string blockText(int n) {
    std::string text = "name: block" + std::to_string(n) + "\nchildren:\n";
    for (int i = 0; i < 200 * (n % 4 + 1); ++i)
        text += "  - {template: \"scenery/tree\", name: tree" + std::to_string(i) +
                ", position: [" + std::to_string(i) + ".25, 0, -" + std::to_string(n) +
                "], scale: 1.5}\n";
    return text;
}

// Files taken while queued, while a worker reads them and after it has: each the tree the main
// thread's own parse gives, marks and all.
TEST(TemplatePrefetch, TakesWhatASerialParseGives) {
    TempContent content;
    constexpr int kFiles = 12;
    std::vector<std::string> files;
    for (int i = 0; i < kFiles; ++i) {
        files.push_back(content.path() + "/resources/block" + std::to_string(i) + ".yaml");
        content.write("resources/block" + std::to_string(i) + ".yaml", blockText(i));
    }
    TemplatePrefetch prefetch;
    // All are queued before the first take, so that the takes below meet files in different
    // states.
    for (int i = 0; i < kFiles; ++i) prefetch.request("block" + std::to_string(i), files[i]);
    // The last first (likely still queued), then the first, the rest after the workers ran.
    std::vector<int> order = {kFiles - 1, 0};
    for (int i = 1; i < kFiles - 1; ++i) order.push_back(i);
    for (std::size_t n = 0; n < order.size(); ++n) {
        // The pause comes before the third take only. The expected trees don't depend on it: a
        // file still unread by then must give the same result.
        if (n == 2) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int i = order[n];
        SCOPED_TRACE(files[i]);
        const DataNode taken = prefetch.take("block" + std::to_string(i), files[i]);
        EXPECT_EQ(difference(taken, parseDataFile(files[i])), "");
    }
    // Taken once: a second take reads the file again, as it now stands.
    content.write("resources/block0.yaml", "name: changed\n");
    // block0 was the second file taken in the loop, so its early read is already used up.
    EXPECT_EQ(prefetch.take("block0", files[0]).find("name")->scalar, "changed");
}

// A bad file must not make request throw. The error has to surface in take, on the calling thread,
// with the text parseDataFile gives.
TEST(TemplatePrefetch, ABadOrMissingFileGivesTheErrorASerialParseGives) {
    TempContent content;
    // Each entry is a file name and its text. "missing" is never written, so its text is unused,
    // and "deep" nests seventy lists, which the parser refuses.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"syntax", "name: x\nchildren:\n  - name: [a, b\n"},
        {"duplicate", "name: x\nname: y\n"},
        {"alias", "a: &one 1\nb: *one\n"},
        {"deep", std::string(70, '[') + std::string(70, ']') + "\n"},
        {"missing", ""},
    };
    TemplatePrefetch prefetch;
    for (const auto& [name, text] : cases)
        if (name != "missing") content.write("resources/" + name + ".yaml", text);
    for (const auto& [name, text] : cases)
        prefetch.request(name, content.path() + "/resources/" + name + ".yaml");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        const std::string file = content.path() + "/resources/" + name + ".yaml";
        const std::string serial = parseError(file);
        // Without this, a file that parses would pass the comparison below with two empty
        // messages.
        ASSERT_NE(serial, "");
        EXPECT_EQ(takeError(prefetch, name, file), serial);
        EXPECT_NE(serial.find(name + ".yaml"), std::string::npos) << serial;
    }
}

TEST(TemplatePrefetch, StopDropsWhatWasNotTaken) {
    TempContent content;
    content.write("resources/a.yaml", blockText(3));
    const std::string file = content.path() + "/resources/a.yaml";
    TemplatePrefetch prefetch;
    prefetch.request("a", file);
    prefetch.stop();
    // A result kept across stop would give the name "block3" here instead of "later".
    content.write("resources/a.yaml", "name: later\n");
    EXPECT_EQ(prefetch.take("a", file).find("name")->scalar, "later");
    prefetch.request("a", file);  // works again after a stop
    EXPECT_EQ(prefetch.take("a", file).find("name")->scalar, "later");
}

// Creates nothing itself; its class says it does, as the road's spawner does.
class Maker : public Component {};

IR_COMPONENT(Maker) {
    c.creates({"made/big", "b/one"});
}

TEST(TemplatePrefetch, UsedAreWhatComponentsCreateThenTheNamedInFileOrder) {
    const DataNode tree = parseData(R"(
objects:
  - template: "b/one"
    children:
      - {template: "a/two", name: x}
      - {template: "b/one", name: y}
  - name: plain
    components: [{Probe: {label: template}}, Maker]
    children: [{template: "c/three", components: [{Maker: {}}]}]
)",
                                    "paths.yaml");
    // Maker's two declared paths come first. "b/one" is then named twice in the tree but stays
    // listed once, and the probe's label, whose value is the word template, adds nothing because
    // it is not a template key.
    EXPECT_EQ(templatesUsed(tree),
              (std::vector<std::string>{"made/big", "b/one", "a/two", "c/three"}));
}

// Asks for templates to be read ahead as it is created, and uses none of them.
class ReadAhead : public Component {
  public:
    std::vector<std::string> paths;
    void onCreate() {
        // Each path is passed in a call of its own, in list order.
        for (const std::string& p : paths) World::current().prefetchTemplates({p});
    }
};

IR_COMPONENT(ReadAhead) {
    c.field("paths", &ReadAhead::paths);
}

// Writes one line per object, indented two spaces per level, with its name, local x and z, and the
// probe's label if it has one. The y coordinate is left out, so a difference there would not show.
std::string dump(const SceneObject& o, int depth = 0) {
    std::string s = std::string(depth * 2, ' ') + o.name() + " " +
                    std::to_string(o.localPosition().x) + "," + std::to_string(o.localPosition().z);
    if (auto* p = o.getComponent<Probe>()) s += " probe:" + p->label;
    s += "\n";
    for (const SceneObject* c : o.children()) s += dump(*c, depth + 1);
    return s;
}

// The scene names the car and the wheel, but the seat only appears inside the car template, so the
// need for it is known only once the car has been read.
class PrefetchedScenes : public WorldTest {
  protected:
    void writeTemplates() {
        content.write("resources/parts/wheel.yaml",
                      "components: [{Probe: {label: wheel}}]\nchildren: [{name: hub}]\n");
        content.write("resources/parts/car.yaml", R"(
name: car
children:
  - {template: "parts/wheel", name: front, position: [0, 0, 1]}
  - {template: "parts/wheel", name: back, position: [0, 0, -1]}
  - {template: "parts/seat", name: seat}
)");
        content.write("resources/parts/seat.yaml", "components: [{Probe: {label: seat}}]\n");
    }
    static constexpr const char* kScene = R"(
objects:
  - template: "parts/car"
    position: [3, 0, 0]
  - name: garage
    children:
      - {template: "parts/car", name: spare, position: [-3, 0, 2]}
      - {template: "parts/wheel", name: loose}
)";
};

TEST_F(PrefetchedScenes, BuildTheTreeASerialLoadBuilds) {
    writeTemplates();
    content.write("scenes/Cars.yaml", kScene);
    ASSERT_TRUE(world.loadSceneNow("Cars"));
    std::string prefetched;
    for (const SceneObject* r : world.roots()) prefetched += dump(*r);

    World serial(WorldConfig{content.path(), 7, 0.02f});
    std::vector<SceneObject*> roots;
    std::string error;
    // buildSceneText fills roots and activateScene then takes them, so the two must run in this
    // order before the tree is dumped.
    SceneLoader loader(serial);
    ASSERT_TRUE(loader.buildSceneText(kScene, "Cars.yaml", roots, &error)) << error;
    loader.activateScene(roots);
    std::string expected;
    for (const SceneObject* r : serial.roots()) expected += dump(*r);
    EXPECT_EQ(prefetched, expected);
    // Guards against two dumps that are equal but wrong. The two leading spaces show that front is
    // a child of the car.
    EXPECT_NE(prefetched.find("  front 0.000000,1.000000 probe:wheel"), std::string::npos)
        << prefetched;
}

TEST_F(PrefetchedScenes, ABadNestedTemplateIsRefusedAsASerialLoadRefusesIt) {
    writeTemplates();
    // The list opened with [ is closed with } on the second line, which is where the error below
    // must point.
    content.write("resources/parts/seat.yaml", "components:\n  - Probe: {label: [seat}\n");
    content.write("scenes/Cars.yaml", kScene);
    std::string prefetched;
    EXPECT_FALSE(world.loadSceneNow("Cars", &prefetched));
    EXPECT_EQ(world.roots().size(), 0u);

    World serial(WorldConfig{content.path(), 7, 0.02f});
    std::vector<SceneObject*> roots;
    std::string expected;
    // The full path is passed as the name here, since the two error texts are compared and must
    // name the scene alike.
    EXPECT_FALSE(SceneLoader(serial).buildSceneText(kScene, content.path() + "/scenes/Cars.yaml",
                                                    roots, &expected));
    EXPECT_EQ(prefetched, expected);
    EXPECT_NE(prefetched.find("parts/seat.yaml:2:"), std::string::npos) << prefetched;
    EXPECT_NE(prefetched.find("cannot use template 'parts/seat'"), std::string::npos) << prefetched;

    // The seat is mended first, so that the missing wheel is the only error left to report.
    content.write("resources/parts/seat.yaml", "components: [{Probe: {label: seat}}]\n");
    std::filesystem::remove(content.path() + "/resources/parts/wheel.yaml");
    World fresh(WorldConfig{content.path(), 7, 0.02f});  // this one keeps the wheel it read
    EXPECT_FALSE(fresh.loadSceneNow("Cars", &prefetched));
    EXPECT_NE(prefetched.find("parts/wheel.yaml: cannot read file"), std::string::npos)
        << prefetched;
}

// What a load read ahead and never used is not kept: a later use reads the file as it then is.
TEST_F(PrefetchedScenes, WhatALoadReadAheadAndDidNotUseIsReadAgainLater) {
    content.write("resources/later.yaml", "components: [{Probe: {label: before}}]\n");
    content.write("scenes/Ahead.yaml", R"(
objects:
  - name: ahead
    components: [{ReadAhead: {paths: [later, "../outside", ""]}}]
)");
    // The paths "../outside" and "" are in the list too, and must not make the load fail.
    ASSERT_TRUE(world.loadSceneNow("Ahead"));
    content.write("resources/later.yaml", "components: [{Probe: {label: after}}]\n");
    SceneObject* later = world.instantiate("later");
    ASSERT_NE(later, nullptr);
    // "before" here would mean that the text read during the scene load had been kept.
    EXPECT_EQ(later->getComponent<Probe>()->label, "after");
}

}  // namespace
}  // namespace ir::test
