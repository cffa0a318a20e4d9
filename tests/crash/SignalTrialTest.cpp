// The stop trial of the game itself: headless autoplay runs stopped at random moments by SIGTERM
// or SIGINT, or by their standard output closing (a `| head -1` reader gone), end as at quit:
// the exit status says why, the trace ends with a whole line, and the settings on disk hold the
// cash of that last line, so nothing the run reported is lost. Runs share one data folder, as a
// player's runs do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/settings/TempDir.h"

namespace ir {
namespace {

using Clock = std::chrono::steady_clock;

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The int under `key` in the database (0 when absent, as the game reads it; -1: unreadable).
long long storedInt(const std::string& db, const char* key) {
    sqlite3* raw = nullptr;
    long long v = -1;
    if (sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
        if (rc == SQLITE_DONE) v = 0;
        sqlite3_finalize(st);
    }
    sqlite3_close(raw);
    return v;
}

// The number after "KEY": in a trace line, or -1.
long long field(const std::string& line, const std::string& key) {
    const auto at = line.find("\"" + key + "\":");
    return at == std::string::npos ? -1
                                   : std::strtoll(line.c_str() + at + key.size() + 3, nullptr, 10);
}

enum class Stop { Term, Int, ClosedStdout };

struct StopCase {
    const char* name;
    Stop stop;
    int exitCode;
};

const StopCase kStops[] = {
    {"SIGTERM", Stop::Term, 143},
    {"SIGINT", Stop::Int, 130},
    {"closed standard output", Stop::ClosedStdout, 141},
};

class StopTrial : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopTrial, EndsSavedWithAWholeTraceAndItsExitStatus) {
    const StopCase& c = GetParam();
    test::TempDir dir;
    const std::string data = dir / "data";
    const std::string trace = dir / "trace.jsonl";
    const std::string errors = dir / "stderr.txt";
    std::mt19937 random(5);
    const int runs = 6;
    long long lastCash = 0;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // The last run's trace would show cash before this run even started (and set up its
        // signal handlers) on a slow machine.
        std::remove(trace.c_str());
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) dup2(err, STDERR_FILENO);
            const std::string seed = std::to_string(run + 1);
            // A run writes to stdout only at a game over, which a paid save-me puts off past
            // the trial's patience on a slow build; debug lines write at every shot.
            std::vector<const char*> args = {IRONROAD_BINARY,     "--headless",  "--scene",
                                             "GamePlay",          "--autoplay",  "--content",
                                             IRONROAD_SOURCE_DIR, "--data-dir",  data.c_str(),
                                             "--trace",           trace.c_str(), "--seed",
                                             seed.c_str()};
            if (c.stop == Stop::ClosedStdout) args.push_back("--verbose");
            args.push_back(nullptr);
            execv(IRONROAD_BINARY, const_cast<char* const*>(args.data()));
            _exit(127);
        }
        close(fds[1]);
        // Reads what the game says, for `ms` or until it ends.
        std::string said;
        auto readFor = [&](int ms) {
            const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
            for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
                pollfd p{fds[0], POLLIN, 0};
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
                if (poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
                char chunk[4096];
                const ssize_t n = read(fds[0], chunk, sizeof chunk);
                if (n <= 0) return;
                said.append(chunk, static_cast<std::size_t>(n));
            }
        };
        // Into the run, once cash was picked up (a slow build gets there later), and then a
        // random moment more.
        for (auto until = Clock::now() + std::chrono::seconds(60);
             Clock::now() < until &&
             !std::regex_search(slurp(trace), std::regex("\"totalcash\":[1-9]"));)
            readFor(50);
        readFor(std::uniform_int_distribution<int>(0, 1500)(random));
        if (c.stop == Stop::ClosedStdout) {
            close(fds[0]);
            fds[0] = -1;
        } else {
            ::kill(pid, c.stop == Stop::Term ? SIGTERM : SIGINT);
            readFor(30000);
        }
        int status = 0;
        for (auto deadline = Clock::now() + std::chrono::seconds(60);
             waitpid(pid, &status, WNOHANG) == 0;) {
            if (Clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                FAIL() << "the game did not end";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (fds[0] >= 0) close(fds[0]);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << slurp(errors);

        const std::string t = slurp(trace);
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(t.back(), '\n') << "the trace ends mid-line";
        const std::size_t start = t.rfind('\n', t.size() - 2);
        const std::string last = t.substr(start == std::string::npos ? 0 : start + 1);
        EXPECT_TRUE(last.front() == '{' && last.find("}\n") == last.size() - 2) << last;
        const long long cash = field(last, "totalcash");
        ASSERT_GE(cash, 0) << last;
        EXPECT_EQ(storedInt(data + "/settings.db", "totalcash"), cash)
            << "the cash of the last frame was not saved";
        // Autoplay starts a new run after each game over.
        EXPECT_GE(storedInt(data + "/settings.db", "totalfights"), run + 1);
        if (c.stop == Stop::ClosedStdout) {
            EXPECT_NE(slurp(errors).find("standard output cannot be written"), std::string::npos)
                << slurp(errors);
        }
        lastCash = cash;
    }
    std::printf("stop trial (%s): %d runs, cash saved at the end %lld\n", c.name, runs, lastCash);
    EXPECT_GT(lastCash, 0) << "no run got as far as picking up cash";
}

INSTANTIATE_TEST_SUITE_P(Stops, StopTrial, ::testing::ValuesIn(kStops), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

}  // namespace
}  // namespace ir
