// From launch to the road with the keyboard only, headless: the splash, Enter on the menu, the
// vehicle selection, "loading", the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/settings/Settings.h"
#include "tests/acceptance/GameRun.h"

namespace ir::test {
namespace {

// Plays the game headless from scripted key presses and judges it by what it leaves behind: a
// trace with one JSON object a line, and the settings database. The fixture owns one folder for
// script, trace and data. play() writes the script, runs the game to its end and parses the trace;
// storedChoice() reads the database, so it belongs after play(). The launch test needs no script
// and uses the shared settings folder.
struct TraceFrame {
    int frame;
    std::string scene;
    int life;
};

// Cuts the value out of the text without a JSON parser: a quoted value runs to the next quote, any
// other to the next comma or brace, so "life":3, gives 3. An absent name gives an empty string.
std::string member(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    std::size_t at = line.find(key);
    if (at == std::string::npos) return {};
    at += key.size();
    if (line[at] == '"') return line.substr(at + 1, line.find('"', at + 1) - at - 1);
    return line.substr(at, line.find_first_of(",}", at) - at);
}

std::vector<TraceFrame> readTrace(const std::string& path) {
    std::vector<TraceFrame> frames;
    std::istringstream in(slurp(path));
    // std::stoi throws on an empty string, so a line lacking either number fails the test rather
    // than counting as zero.
    for (std::string line; std::getline(in, line);)
        frames.push_back({std::stoi(member(line, "frame")), member(line, "scene"),
                          std::stoi(member(line, "cntPlayerLife"))});
    return frames;
}

// The scenes in the order they were shown, each once.
std::vector<std::string> sceneOrder(const std::vector<TraceFrame>& frames) {
    std::vector<std::string> order;
    // Only neighbouring repeats are folded: a scene shown again later is listed again, so a detour
    // back to the menu would show up in the comparison.
    for (const TraceFrame& f : frames)
        if (order.empty() || order.back() != f.scene) order.push_back(f.scene);
    return order;
}

class MenuFlow : public ::testing::Test {
  protected:
    MenuFlow() {
        // The process id keeps test processes running side by side out of each other's folders.
        const auto base = std::filesystem::temp_directory_path() /
                          ("ironroad-menuflow-" + std::to_string(::getpid()));
        dir_ = base.string();
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base);
    }
    ~MenuFlow() override { std::filesystem::remove_all(dir_); }
    // Plays `keys` (one "FRAME key NAME down|up" a line) from the splash.
    std::vector<TraceFrame> play(const std::string& keys, int frames = 800) {
        const std::string script = dir_ + "/keys.txt", trace = dir_ + "/trace.jsonl";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the game reads it.
        std::ofstream(script) << keys;
        GameRun r =
            runGame("--headless --scene Splash --seed 4 --frames " + std::to_string(frames) +
                    " --input " + script + " --trace " + trace + " --data-dir " + dir_ + "/data");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return readTrace(trace);
    }
    int storedChoice() {
        std::unique_ptr<Settings> s = openSqliteSettings(dir_ + "/data/settings.db");
        // The fallback of -1 tells "nothing stored" from 0, which is itself a vehicle.
        return s->getInt("selectedtank", -1);
    }
    std::string dir_;
};

TEST_F(MenuFlow, EnterOnTheMenuAndOnTheSelectionReachesTheRunWithin15Seconds) {
    const std::vector<TraceFrame> frames =
        play("300 key enter down\n302 key enter up\n360 key enter down\n362 key enter up\n");
    const std::vector<std::string> expected = {"Splash", "MainMenu", "TruckSelection", "loading",
                                               "GamePlay"};
    EXPECT_EQ(sceneOrder(frames), expected);
    // Stays -1 if the run is never reached; without the check against 0 below, that would pass the
    // upper limit.
    int reached = -1;
    for (const TraceFrame& f : frames)
        if (f.scene == "GamePlay" && reached < 0) reached = f.frame;
    EXPECT_GE(reached, 0);
    EXPECT_LE(reached, 750);  // 15 s of 0.02 s frames
    EXPECT_EQ(storedChoice(), 0);
    EXPECT_EQ(frames.back().life, 3);  // SU100
}

TEST_F(MenuFlow, RightTwiceThenEnterStartsTheRunWithThePanther) {
    const std::vector<TraceFrame> frames = play(
        "300 key enter down\n302 key enter up\n340 key right down\n342 key right up\n"
        "350 key right down\n352 key right up\n370 key enter down\n372 key enter up\n");
    ASSERT_EQ(frames.back().scene, "GamePlay");
    EXPECT_EQ(storedChoice(), 2);
    EXPECT_EQ(frames.back().life, 7);
}

TEST_F(MenuFlow, EscapeThenEnterOnTheMenuQuitsAndKeepsTheSettings) {
    const std::string script = dir_ + "/keys.txt", trace = dir_ + "/trace.jsonl";
    std::ofstream(script) << "20 key escape down\n22 key escape up\n30 key enter down\n"
                             "32 key enter up\n";
    GameRun r = runGame("--headless --scene MainMenu --frames 1000 --input " + script +
                        " --trace " + trace + " --data-dir " + dir_ + "/data");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_LT(readTrace(trace).size(), 60u);  // it ended on the question's answer
    // Both reads fall back to -1, so a run that quit without writing these settings fails here.
    std::unique_ptr<Settings> s = openSqliteSettings(dir_ + "/data/settings.db");
    EXPECT_EQ(s->getInt("totalcash", -1), 500);
    EXPECT_EQ(s->getInt("GameSound", -1), 1);
}

TEST(Launch, WithoutASceneTheGameOpensOnTheSplash) {
    const std::string trace =
        (std::filesystem::temp_directory_path() / "ironroad-launch.jsonl").string();
    GameRun r = runGame("--headless --frames 3 --trace " + trace);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The whole file is searched, and the first match is the one in the first traced frame.
    EXPECT_EQ(member(slurp(trace), "scene"), "Splash");
}

}  // namespace
}  // namespace ir::test
