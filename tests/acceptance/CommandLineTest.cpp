// Runs the real executable headless, as a player's tools and CI do.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/acceptance/GameRun.h"

namespace {

using ir::test::GameRun;
using ir::test::runGame;
using ir::test::slurp;

// The two runs differ only in the trace file's name, so any difference between the files comes
// from the game itself and not from its options.
TEST(CommandLine, SameSeedGivesTheSameTraceLineForLine) {
    std::string dir = std::filesystem::temp_directory_path().string();
    GameRun a =
        runGame("--headless --scene Sample --frames 150 --seed 9 --trace " + dir + "/ir_a.jsonl");
    GameRun b =
        runGame("--headless --scene Sample --frames 150 --seed 9 --trace " + dir + "/ir_b.jsonl");
    // Stops here if a run failed, because comparing traces that were not fully written would say
    // nothing.
    ASSERT_EQ(a.exitCode, 0) << a.output;
    ASSERT_EQ(b.exitCode, 0) << b.output;
    std::string ta = slurp(dir + "/ir_a.jsonl");
    // One line per frame: 150 frames, 150 line ends.
    EXPECT_EQ(std::count(ta.begin(), ta.end(), '\n'), 150);
    EXPECT_EQ(ta, slurp(dir + "/ir_b.jsonl"));
    // The first line already carries the time after one step, 0.02 s, and not 0.
    EXPECT_NE(ta.find("{\"frame\":0,\"time\":0.0200,\"scene\":\"Sample\""), std::string::npos);
    // The sample scene's template, delayed call and routine all ran.
    EXPECT_NE(a.output.find("Spawned crate(Clone)"), std::string::npos);
    EXPECT_NE(a.output.find("Beacon on"), std::string::npos);
}

// One malformed command line and a part of the message it must produce. The message is searched
// for within the output, so it need not be the full line.
struct BadArgs {
    const char* args;
    const char* message;
};

class MalformedOptions : public ::testing::TestWithParam<BadArgs> {};

TEST_P(MalformedOptions, GiveOneLineAndExitCodeTwo) {
    GameRun r = runGame(GetParam().args);
    // Exit code 2 stands for a wrong command line. Counting exactly one line end makes sure that
    // no usage text or second error comes along.
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(GetParam().message), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
}

// Covers unknown options, missing values and values of the wrong form. "--dt -0.5" and "--seed -3"
// show that a leading minus is read as a value and then refused, not taken for another option.
// "--ads=READY" shows that the form with an equals sign is understood and that capitals matter.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedOptions,
    ::testing::Values(BadArgs{"--bogus", "unknown option '--bogus'"},
                      BadArgs{"--headless --frames", "--frames needs a value"},
                      BadArgs{"--headless --frames ten", "--frames takes a whole number"},
                      BadArgs{"--headless --dt -0.5", "--dt takes seconds"},
                      BadArgs{"--headless --seed -3", "--seed takes a whole number"},
                      BadArgs{"--window 12", "--window takes WIDTHxHEIGHT"},
                      BadArgs{"--vsync maybe", "--vsync takes on or off"},
                      BadArgs{"--ads maybe", "--ads takes ready or none, not 'maybe'"},
                      BadArgs{"--ads=READY", "--ads takes ready or none"},
                      BadArgs{"--headless --ads", "--ads needs a value"}));

// The counterpart to the refused --ads values above: both allowed words must let a short run
// finish.
TEST(CommandLine, AdsTakesReadyOrNone) {
    for (const char* value : {"ready", "none"}) {
        SCOPED_TRACE(value);
        GameRun r = runGame(std::string("--headless --scene Sample --frames 3 --ads ") + value);
        EXPECT_EQ(r.exitCode, 0) << r.output;
    }
    GameRun help = runGame("--help");
    EXPECT_NE(help.output.find("--ads ready|none"), std::string::npos) << help.output;
}

// A run's own settings folder, so that parallel tests never share (and lock) one database.
std::string freshDataDir() {
    // mkdtemp replaces the six X characters inside this very string, so dir holds the finished
    // name afterwards. The result is empty if the folder could not be made.
    std::string dir = (std::filesystem::temp_directory_path() / "ironroad-log-XXXXXX").string();
    return mkdtemp(dir.data()) ? dir : std::string();
}

// Per-shot and per-contact chatter is debug: a player's console stays quiet for a whole
// autoplay minute, while --verbose or IRONROAD_LOG=debug brings the lines back.
TEST(CommandLine, DebugLinesShowOnlyWhenAskedFor) {
    // Seed 1 brings a hit on the player within the minute (a round's collision line).
    const std::string run = "--headless --scene GamePlay --autoplay --seed 1 --frames 3000 ";
    // At 0.02 s per frame, 3000 frames make the 60 seconds of play. Seed and frame count must stay
    // the same for the runs below, or they would no longer show that these events really happen
    // here.
    GameRun quiet = runGame(run + "--data-dir " + freshDataDir());
    ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("sent message to fire left"), std::string::npos) << quiet.output;
    EXPECT_EQ(quiet.output.find("Collision Enter"), std::string::npos) << quiet.output;
    EXPECT_EQ(quiet.output.find("countResistance"), std::string::npos) << quiet.output;
    // A few ordinary lines, up to four, are allowed; the limit catches new chatter that the three
    // searches above do not name.
    EXPECT_LT(std::count(quiet.output.begin(), quiet.output.end(), '\n'), 5) << quiet.output;

    // One way of asking for debug lines: by option or by environment variable. The space at the
    // end of args keeps the option apart from the --data-dir that follows it.
    struct Asked {
        const char* how;
        std::string args, env;
    };
    for (const Asked& a : {Asked{"--verbose", "--verbose ", ""},
                           Asked{"IRONROAD_LOG=debug", "", "IRONROAD_LOG=debug "}}) {
        SCOPED_TRACE(a.how);
        GameRun loud = runGame(run + a.args + "--data-dir " + freshDataDir(), a.env);
        ASSERT_EQ(loud.exitCode, 0) << loud.output;
        // The same run now has to contain the three kinds of line that the quiet one lacked, which
        // proves they were held back and not merely never reached.
        EXPECT_NE(loud.output.find("sent message to fire left"), std::string::npos);
        EXPECT_NE(loud.output.find("Collision Enter = "), std::string::npos);
        EXPECT_NE(loud.output.find("countResistance: "), std::string::npos);
    }

    // An unknown value in the variable is reported but does not stop the game, unlike a malformed
    // option, which ends with code 2.
    GameRun odd = runGame("--headless --scene Sample --frames 1", "IRONROAD_LOG=loud ");
    EXPECT_EQ(odd.exitCode, 0);
    EXPECT_NE(odd.output.find("IRONROAD_LOG takes 'debug', not 'loud'"), std::string::npos)
        << odd.output;
}

TEST(CommandLine, MissingSceneIsNamedAndFails) {
    GameRun r = runGame("--headless --scene NoSuchScene --frames 1");
    // Only a failure is required, not a certain code, along with the scene's name in the output.
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("NoSuchScene"), std::string::npos) << r.output;
}

TEST(CommandLine, BadSceneFileNamesFileLineAndColumn) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "ironroad-cli-content";
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "resources");
    // The stream is a temporary, so the file is closed and written out at the end of this
    // statement, before the game starts.
    std::ofstream(root / "scenes" / "Broken.yaml")
        << "objects:\n  - name: a\n    components: [Nope]\n";
    // popen reads only standard output, so 2>&1 is needed to catch the error message too.
    std::string cmd = std::string(IRONROAD_BINARY) + " --headless --content " + root.string() +
                      " --data-dir " + root.string() + " --scene Broken --frames 1 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[512] = {};
    std::string out;
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    // pclose gives a wait status and not the exit code itself; WEXITSTATUS takes the code out of
    // it.
    int status = pclose(p);
    EXPECT_NE(WEXITSTATUS(status), 0);
    // The position points at the component's name: it is on the third line, after four spaces,
    // "components:", a space and the bracket, 17 characters, so it starts in column 18.
    EXPECT_NE(out.find("Broken.yaml:3:18: unknown component 'Nope'"), std::string::npos) << out;
}

// Files named on the command line or by the content that cannot serve: refused with one line
// naming the file, never read as empty, read for ever or waited on, never a silent exit 0.
TEST(CommandLine, UnusableFilesAreRefusedWithALineNamingThem) {
    namespace fs = std::filesystem;
    // One folder per process: suites of other checkouts run beside this one.
    const fs::path root =
        fs::temp_directory_path() / ("ironroad-cli-files-" + std::to_string(getpid()));
    // Clears what an earlier process with the same number may have left; mkfifo fails on a path
    // that already exists.
    fs::remove_all(root);
    // A folder with a scene file's name, for the case where opening the scene finds no file.
    fs::create_directories(root / "scenes" / "Folder.yaml");
    fs::create_directories(root / "resources");
    // /dev/zero never reaches an end, so a game that read the scene to its end would not return.
    fs::create_symlink("/dev/zero", root / "scenes" / "Zero.yaml");
    const std::string fifo = (root / "input.fifo").string();
    // Opening a pipe for reading waits until someone writes, and nobody does here. A game that
    // just opened it would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((root / "scenes" / "Fifo.yaml").c_str(), 0644), 0);
    const std::string dir = root.string();
    const std::string content = " --content " + dir;
    // oneLine is set where the refusal must be the only output; the other cases may print more
    // lines around it.
    struct Case {
        std::string args;
        int exitCode;
        std::string message;
        bool oneLine;
    };
    const std::string sample = "--headless --scene Sample --frames 5 ";
    // An unusable input script gives code 2; the other cases give 1. /dev/full can be opened but
    // refuses the data, so that error shows up only when the trace is written and not at the check
    // on start.
    const Case cases[] = {
        {sample + "--trace /nonexistent-dir/t.jsonl", 1,
         "--trace /nonexistent-dir/t.jsonl cannot be written", true},
        {sample + "--trace " + dir, 1, "--trace " + dir + " cannot be written: it is a folder",
         true},
        {"--headless --scene Sample --frames 300 --trace /dev/full", 1,
         "cannot write the trace file /dev/full (No space left on device)", false},
        {"--scene Sample --screenshot /nonexistent-dir/s.png", 1,
         "--screenshot /nonexistent-dir/s.png cannot be written", true},
        {sample + "--input " + dir, 2, dir + ": cannot read the input script (a folder", true},
        {sample + "--input /dev/zero", 2,
         "/dev/zero: cannot read the input script (not a regular file)", true},
        {sample + "--input " + fifo, 2, fifo + ": cannot read the input script (not a regular",
         true},
        {"--headless --frames 1 --content " + dir + "/gone", 1,
         "--content " + dir + "/gone: no such folder", true},
        {"--headless --frames 1 --content " + dir + "/resources", 1,
         "--content " + dir + "/resources: the folder has no scenes/ folder", true},
        {"--headless --scene Zero --frames 1" + content, 1, "Zero.yaml", false},
        {"--headless --scene Fifo --frames 1" + content, 1, "Fifo.yaml", false},
        {"--headless --scene Folder --frames 1" + content, 1, "Folder.yaml", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The settings go into the same root, so the clean-up at the end removes them as well.
        GameRun r = runGame("--data-dir " + dir + "/data " + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        if (c.oneLine) {
            EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        }
    }
    // Removes the link to /dev/zero itself and not its target, since remove_all does not follow
    // symbolic links.
    fs::remove_all(root);
}

}  // namespace
