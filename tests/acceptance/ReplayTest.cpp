// Recording and replaying runs with the real executable: a replay's trace is the recorded run's
// line for line (scripted input, and the autoplay from the splash through game overs), a replay
// leaves the player's data as it was, bad recordings are refused with one line, and the ghost of
// the best run changes nothing in the run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/settings/Settings.h"
#include "run/GhostPath.h"
#include "tests/acceptance/GameRun.h"

namespace ir::test {
namespace {

namespace fs = std::filesystem;

struct Scratch {
    fs::path dir;
    // Per process too: the suite may run in two builds at once.
    explicit Scratch(const std::string& name)
        : dir(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
    std::string operator/(const std::string& name) const { return (dir / name).string(); }
};

std::vector<std::string> lines(const std::string& path) {
    std::vector<std::string> out;
    std::istringstream in(slurp(path));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Equal line for line; the first difference is shown, not two walls of JSON.
void expectSameTrace(const std::string& a, const std::string& b, std::size_t atLeast) {
    const std::vector<std::string> x = lines(a), y = lines(b);
    ASSERT_GE(x.size(), atLeast);
    ASSERT_EQ(x.size(), y.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(x[i], y[i]) << "first difference in line " << i + 1;
}

int storedCash(const std::string& dataDir) {
    std::unique_ptr<Settings> s = openSqliteSettings(dataDir + "/settings.db");
    return s->getInt("totalcash", -1);
}

TEST(Replay, AScriptedRunReplaysToItsTraceLineForLine) {
    Scratch t("ironroad-replay-scripted");
    std::ofstream(t / "keys.txt")
        << "250 key left down\n400 key left up\n420 key space down\n"
           "700 key space up\n800 tilt 0.3 0 -0.95\n900 tilt -0.2 0 -0.98\n"
           "1000 key right down\n1100 key right up\n1150 key p down\n"
           "1152 key p up\n1200 key return down\n1202 key return up\n";
    const std::string common = " --data-dir " + (t / "data");
    const GameRun rec =
        runGame("--headless --scene GamePlay --seed 21 --frames 1400 --input " + (t / "keys.txt") +
                " --record " + (t / "run.irrec") + " --trace " + (t / "a.jsonl") + common);
    ASSERT_EQ(rec.exitCode, 0) << rec.output;
    const GameRun rep = runGame("--headless --replay " + (t / "run.irrec") + " --trace " +
                                (t / "b.jsonl") + common);
    ASSERT_EQ(rep.exitCode, 0) << rep.output;
    expectSameTrace(t / "a.jsonl", t / "b.jsonl", 1400);
}

// From the splash through the menus into runs, game overs and restarts, with cash earned and
// spent: the replay starts from the settings the recording started with, not from the folder's
// (which the recorded run changed), and changes nothing there.
TEST(Replay, AnAutoplayRunReplaysToItsTraceAndLeavesThePlayersDataAlone) {
    Scratch t("ironroad-replay-autoplay");
    const std::string data = " --data-dir " + (t / "data");
    const GameRun rec = runGame("--headless --autoplay --seed 8 --frames 6000 --record " +
                                (t / "run.irrec") + " --trace " + (t / "a.jsonl") + data);
    ASSERT_EQ(rec.exitCode, 0) << rec.output;
    const int cash = storedCash(t / "data");
    ASSERT_NE(cash, -1);
    const GameRun rep =
        runGame("--headless --replay " + (t / "run.irrec") + " --trace " + (t / "b.jsonl") + data);
    ASSERT_EQ(rep.exitCode, 0) << rep.output;
    expectSameTrace(t / "a.jsonl", t / "b.jsonl", 6000);
    EXPECT_NE(slurp(t / "a.jsonl").find("\"scene\":\"GamePlay\""), std::string::npos);
    EXPECT_EQ(storedCash(t / "data"), cash);

    // --frames still shortens a replay.
    const GameRun part = runGame("--headless --replay " + (t / "run.irrec") +
                                 " --frames 50 --trace " + (t / "c.jsonl") + data);
    ASSERT_EQ(part.exitCode, 0) << part.output;
    EXPECT_EQ(lines(t / "c.jsonl").size(), 50u);
}

TEST(Replay, BadRecordingsAndUnwritableOnesAreRefusedWithOneLine) {
    Scratch t("ironroad-replay-refusals");
    const std::string file = t / "run.irrec";
    ASSERT_EQ(runGame("--headless --scene GamePlay --seed 3 --frames 20 --record " + file).exitCode,
              0);
    const std::string good = slurp(file);
    ASSERT_GT(good.size(), 30u);
    std::string flipped = good;
    flipped[good.size() - 10] ^= 1;
    struct Case {
        const char* name;
        std::string bytes;
        std::string says;
    } cases[] = {
        {"cut short", good.substr(0, good.size() / 2), ": cut short ("},
        {"damaged", flipped, ": damaged (its checksum does not match)"},
        {"a text file", "0 key left down\n", ": not a recording file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bad = t / "bad.irrec";
        std::ofstream(bad, std::ios::binary | std::ios::trunc) << c.bytes;
        const GameRun r = runGame("--headless --replay " + bad);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.output.rfind("ironroad: --replay " + bad + c.says, 0), 0u) << r.output;
        EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
    }
    const GameRun folder = runGame("--headless --replay " + t.dir.string());
    EXPECT_EQ(folder.exitCode, 2);
    EXPECT_EQ(folder.output, "ironroad: --replay " + t.dir.string() + ": a folder, not a file\n");

    const GameRun unwritable =
        runGame("--headless --scene GamePlay --frames 5 --record " + (t / "none/run.irrec"));
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.output.find("--record " + (t / "none/run.irrec") + " cannot be written"),
              std::string::npos)
        << unwritable.output;
    const GameRun mixed = runGame("--headless --replay " + file + " --seed 4");
    EXPECT_EQ(mixed.exitCode, 2);
    EXPECT_NE(mixed.output.find("--replay plays the recording's own seed"), std::string::npos);
}

// The same run with the ghost shown and with it switched off: the same trace, line for line.
TEST(Replay, TheGhostOfTheBestRunChangesNothingInTheRun) {
    Scratch t("ironroad-replay-ghost");
    GhostPath best;
    for (int i = 0; i < 2000; ++i) best.samples.push_back({{4, 0, -6.0f * i}, 0});
    best.distance = 1e6f;
    std::vector<std::string> traces, outputs;
    for (bool on : {true, false}) {
        const std::string data = t / (on ? "on" : "off");
        fs::create_directories(data);
        ASSERT_EQ(saveGhostPath(ghostFile(data, 0), best), "");
        {
            std::unique_ptr<Settings> s = openSqliteSettings(data + "/settings.db");
            s->setFloat("optGhost", on ? 1.0f : 0.0f);
            s->setInt("selectedtank", 0);
            ASSERT_TRUE(s->save());
        }
        const std::string trace = t / (on ? "on.jsonl" : "off.jsonl");
        const GameRun r = runGame(
            "--headless --scene GamePlay --autoplay --seed 5 --frames 1500 "
            "--verbose --trace " +
            trace + " --data-dir " + data);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        outputs.push_back(r.output);
        traces.push_back(trace);
    }
    EXPECT_NE(outputs[0].find("Ghost of the best run of vehicle 0"), std::string::npos);
    expectSameTrace(traces[0], traces[1], 1500);
}

}  // namespace
}  // namespace ir::test
