// The crash-safety trial of the stored settings. settings_writer saves as the game does and says
// which values each successful save() covered; this test kills it with SIGKILL at random moments
// and then opens the database as the next run of the game would: the file must pass
// `PRAGMA integrity_check`, and every key must hold a value that was saved, never older than
// the last one acknowledged. The same writer then meets a full disk and a read-only one: the
// game goes on, says once that settings cannot be saved, and keeps what was saved before.
//
// One kill in five is SIGTERM and one SIGINT, which end the writer as the game ends at quit.
// IRONROAD_CRASH_KILLS sets the number of kills (50 by default; scripts/crash-trial.sh: 1,000),
// IRONROAD_CRASH_SEED the seed of the kill moments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/platform/settings/TempDir.h"

namespace ir {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kKeys[] = {"totalcash", "bullets", "bestdistance", "selectedtank"};
constexpr const char* kCannotSave = "Settings cannot be saved";
constexpr int kSkipped = 77;  // a child's exit code: this place cannot be mounted

long envNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::size_t countOf(const std::string& text, const std::string& fragment) {
    std::size_t n = 0;
    for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++n;
    return n;
}

// One run of settings_writer, its stdout read line by line as it comes (so it never waits on a
// full pipe), its stderr kept in a file.
class WriterRun {
  public:
    WriterRun(const std::string& dataDir, unsigned seed, const std::string& errorFile) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            // A shell's background job ignores SIGINT, and the writer would inherit that until
            // it sets its own handler: a SIGINT at its start would then go unnoticed.
            signal(SIGINT, SIG_DFL);
            signal(SIGTERM, SIG_DFL);
            dup2(fds[1], STDOUT_FILENO);
            const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (err >= 0) dup2(err, STDERR_FILENO);
            close(fds[0]);
            const std::string seedText = std::to_string(seed);
            execl(IRONROAD_SETTINGS_WRITER, IRONROAD_SETTINGS_WRITER, dataDir.c_str(),
                  seedText.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }
    ~WriterRun() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        if (out_ >= 0) close(out_);
    }
    WriterRun(const WriterRun&) = delete;
    WriterRun& operator=(const WriterRun&) = delete;

    // The next line, or nothing at the deadline or once the writer closed its output.
    std::optional<std::string> nextLine(Clock::time_point deadline) {
        for (;;) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            if (eof_) return std::nullopt;
            const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
            if (left.count() < 0) return std::nullopt;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[4096];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0)
                eof_ = true;
            else
                buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    bool eof() const { return eof_ && buffer_.find('\n') == std::string::npos; }
    void kill(int sig) { ::kill(pid_, sig); }
    // The wait status.
    int wait() {
        if (!exited_) {
            waitpid(pid_, &status_, 0);
            exited_ = true;
        }
        return status_;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
    bool eof_ = false;
    bool exited_ = false;
    int status_ = 0;
};

// What the writers said, kept across their runs, and what the database may hold because of it.
class Ledger {
  public:
    void onLine(const std::string& line) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "store") {
            std::string kind;
            in >> kind;
            if (kind != "sqlite") problem("the store fell back to " + kind);
            toLoad_.clear();
            for (const auto& [key, value] : acked_) toLoad_.insert(key);
        } else if (word == "loaded") {
            std::string key, value;
            in >> key >> value;
            if (acked_.count(key) == 0 || acked_[key] != value)
                problem("loaded " + key + "=" + value + ", the database held " +
                        (acked_.count(key) ? acked_[key] : std::string("nothing")));
            toLoad_.erase(key);
        } else if (word == "try") {
            for (const std::string& key : toLoad_) problem(key + " was not loaded");
            toLoad_.clear();
            pending_.clear();
            for (std::string kv; in >> kv;) {
                const auto eq = kv.find('=');
                const std::string key = kv.substr(0, eq), value = kv.substr(eq + 1);
                pending_[key] = value;
                candidates_[key].push_back(value);
            }
            ++tries_;
        } else if (word == "ok") {
            for (const auto& [key, value] : pending_) {
                acked_[key] = value;
                candidates_[key] = {value};
            }
            pending_.clear();
            ++acknowledged_;
        } else if (word == "fail") {
            pending_.clear();
            ++failed_;
        } else {
            problem("the writer said '" + line + "'");
        }
    }

    // Opens the database as the game's next run would and compares it with what was said. The
    // values found become what the next run must load and what a later crash must not lose.
    // The WAL is left as the writer left it (no checkpoint at close), for the next run to meet.
    void check(const std::string& dbPath, bool readOnly = false) {
        std::map<std::string, std::string> found;
        if (fs::exists(dbPath)) read(dbPath, readOnly, found);
        for (const char* key : kKeys) {
            const auto f = found.find(key);
            const auto& options = candidates_[key];
            const bool wasAcked = acked_.count(key) != 0;
            if (f == found.end()) {
                if (wasAcked)
                    lose(std::string(key) + " is gone (acknowledged " + acked_[key] + ")");
                continue;
            }
            if (std::find(options.begin(), options.end(), f->second) == options.end()) {
                if (wasAcked)
                    lose(std::string(key) + "=" + f->second + " is not " + acked_[key] +
                         " nor a value saved after it");
                else
                    problem(std::string(key) + "=" + f->second + " was never saved");
            }
            acked_[key] = f->second;
            candidates_[key] = {f->second};
        }
    }

    const std::vector<std::string>& problems() const { return problems_; }
    int lost() const { return lost_; }
    int damaged() const { return damaged_; }
    long acknowledged() const { return acknowledged_; }
    long failed() const { return failed_; }
    long tries() const { return tries_; }

  private:
    void read(const std::string& dbPath, bool readOnly, std::map<std::string, std::string>& found) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(dbPath.c_str(), &db,
                            readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK) {
            problem(std::string("cannot open the database: ") + sqlite3_errmsg(db));
            sqlite3_close(db);
            return;
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
        const bool row = sqlite3_step(st) == SQLITE_ROW;
        const std::string verdict =
            row ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : sqlite3_errmsg(db);
        sqlite3_finalize(st);
        if (verdict != "ok") {
            problem("integrity_check: " + verdict);
            ++damaged_;
        }
        sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            std::string value;
            if (type == "float") {
                char buf[64];
                std::snprintf(
                    buf, sizeof buf, "%a",
                    static_cast<double>(static_cast<float>(sqlite3_column_double(st, 2))));
                value = buf;
            } else if (type == "int") {
                value = std::to_string(sqlite3_column_int64(st, 2));
            } else {
                value = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            }
            found[key] = value;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }

    void problem(std::string what) {
        if (problems_.size() < 20) problems_.push_back(std::move(what));
    }
    void lose(const std::string& what) {
        ++lost_;
        problem("LOST " + what);
    }

    std::map<std::string, std::string> acked_;  // key → last value known to be on disk
    std::map<std::string, std::vector<std::string>> candidates_;  // that value and later tries
    std::map<std::string, std::string> pending_;
    std::set<std::string> toLoad_;
    std::vector<std::string> problems_;
    int lost_ = 0;
    int damaged_ = 0;
    long acknowledged_ = 0, failed_ = 0, tries_ = 0;
};

std::string problemsText(const Ledger& ledger) {
    std::string s;
    for (const std::string& p : ledger.problems()) s += "\n  " + p;
    return s;
}

// Reads the writer's lines into the ledger until `until` says so, the writer ends, or `wait`
// passes. True when `until` was met.
bool follow(WriterRun& w, Ledger& ledger, milliseconds wait,
            const std::function<bool(const std::string&)>& until = {}) {
    const auto deadline = Clock::now() + wait;
    while (auto line = w.nextLine(deadline)) {
        ledger.onLine(*line);
        if (until && until(*line)) return true;
    }
    return false;
}

void drain(WriterRun& w, Ledger& ledger) {
    follow(w, ledger, milliseconds(10000));
}

// One kill in five is a SIGTERM and one a SIGINT: those end the writer as at quit, with the
// save under way finished and reported, so nothing is left in flight.
TEST(CrashTrial, KillsAtRandomMomentsLoseNoAcknowledgedValue) {
    const long kills = envNumber("IRONROAD_CRASH_KILLS", 50);
    std::mt19937 random(static_cast<unsigned>(envNumber("IRONROAD_CRASH_SEED", 7)));
    test::TempDir dir;
    const std::string errors = dir / "stderr.txt";
    const std::string data = dir / "data";
    Ledger ledger;

    // Where the SIGKILLs landed: opening the store, inside save(), between two saves.
    long inOpen = 0, inSave = 0, between = 0, survived = 0, stopped = 0, sigkills = 0;
    for (long k = 0; k < kills; ++k) {
        const int sig = k % 5 == 3 ? SIGTERM : k % 5 == 4 ? SIGINT : SIGKILL;
        WriterRun w(data, static_cast<unsigned>(k + 1), errors);
        std::string last;
        bool opened = false;  // past "store": its signal handlers are in place
        auto track = [&](const std::string& line) {
            last = line;
            opened = opened || line.rfind("store", 0) == 0;
            return false;
        };
        // A quarter of the kills land while the program starts and opens the store (recovering
        // what the last kill left), the rest over its first few dozen saves, each of which waits
        // for the disk for a millisecond or two. Counted from the open, so a slow start (a
        // sanitizer build) does not move them.
        if (k % 4 != 0)
            follow(w, ledger, milliseconds(20000), [&](const std::string& line) {
                track(line);
                return line.rfind("store", 0) == 0;
            });
        const int spread = k % 4 == 0 ? 40 : 60;
        follow(w, ledger, milliseconds(std::uniform_int_distribution<int>(0, spread)(random)),
               track);
        // Before "store" its handlers may not be set yet: the signal ends it, or (started by
        // a shell in the background, before the fork's child reset it) is ignored.
        const bool handled = opened;
        w.kill(sig);
        follow(w, ledger, milliseconds(10000), track);
        if (!w.eof()) {
            if (handled) ADD_FAILURE() << "the writer did not end on signal " << sig;
            w.kill(SIGKILL);
        }
        const int status = w.wait();
        if (sig != SIGKILL && handled) {
            ++stopped;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "signal " << sig << ", status " << status << "\n"
                << slurp(errors);
            EXPECT_NE(last.rfind("try", 0), 0u) << "a save was left unreported at the stop";
        } else if (sig == SIGKILL) {
            ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself:\n" << slurp(errors);
        }
        if (sig == SIGKILL) {
            ++sigkills;
            if (last.rfind("try", 0) == 0)
                ++inSave;
            else if (last == "ok" || last == "fail")
                ++between;
            else
                ++inOpen;
        }

        const std::size_t before = ledger.problems().size();
        const int lostBefore = ledger.lost();
        ledger.check(data + "/settings.db");
        if (ledger.problems().size() == before && ledger.lost() == lostBefore) ++survived;
    }
    std::printf(
        "crash trial: %ld kills survived of %ld, %d values lost, %d damaged files; %ld SIGKILLs "
        "in open %ld, in save %ld, between saves %ld; %ld stopped by SIGTERM or SIGINT; %ld "
        "saves acknowledged\n",
        survived, kills, ledger.lost(), ledger.damaged(), sigkills, inOpen, inSave, between,
        stopped, ledger.acknowledged());
    EXPECT_EQ(survived, kills) << problemsText(ledger);
    EXPECT_EQ(ledger.lost(), 0);
    EXPECT_EQ(ledger.failed(), 0) << slurp(errors);
    EXPECT_GT(inSave, sigkills / 10) << "too few kills landed inside a save to mean much";
    EXPECT_GT(stopped, 0);
    EXPECT_GT(ledger.acknowledged(), kills);
}

// Runs `body` in a child process with mounts of its own (gone when it ends), where `mountAt`
// is an empty tmpfs of `size`. Skips the test where that cannot be had (no root, no namespaces).
void withSmallDisk(const std::string& mountAt, const char* size,
                   const std::function<void()>& body) {
    fs::create_directories(mountAt);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", mountAt.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) != 0)
            _exit(kSkipped);
        body();
        std::fflush(stdout);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kSkipped)
        GTEST_SKIP() << "cannot mount a small filesystem here (needs root and mount namespaces)";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a check failed in the child (see above)";
}

// Fills what is left of the filesystem at `path` with one file.
void fillUp(const std::string& file) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    std::vector<char> block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    for (char c = 'x'; write(fd, &c, 1) == 1;) {
    }
    close(fd);
}

// Saves until `n` more are acknowledged.
void saveSome(WriterRun& w, Ledger& ledger, int n) {
    const long target = ledger.acknowledged() + n;
    ASSERT_TRUE(follow(w, ledger, milliseconds(20000), [&](const std::string&) {
        return ledger.acknowledged() >= target;
    })) << problemsText(ledger);
}

// Runs the writer `runs` times, each killed at a random moment after it opened the store, and
// checks the database after each kill. A run whose saves failed said so once; a run killed
// inside a save may have said it before the save could report its failure, never otherwise.
// True when some run saw a save fail.
bool killAtRandomMoments(const std::string& data, const std::string& dir, Ledger& ledger,
                         int runs) {
    std::mt19937 random(11);
    bool sawFailure = false;
    for (int k = 0; k < runs; ++k) {
        const std::string errors = dir + "/stderr-random-" + std::to_string(k) + ".txt";
        WriterRun w(data, static_cast<unsigned>(100 + k), errors);
        const long failedBefore = ledger.failed();
        std::string last;
        const auto track = [&](const std::string& line) {
            last = line;
            return false;
        };
        follow(w, ledger, milliseconds(20000), [&](const std::string& line) {
            track(line);
            return line.rfind("store", 0) == 0;
        });
        follow(w, ledger, milliseconds(std::uniform_int_distribution<int>(0, 40)(random)), track);
        w.kill(SIGKILL);
        follow(w, ledger, milliseconds(10000), track);
        w.wait();
        const bool failed = ledger.failed() > failedBefore;
        sawFailure = sawFailure || failed;
        const std::size_t said = countOf(slurp(errors), kCannotSave);
        if (failed || last.rfind("try", 0) != 0)
            EXPECT_EQ(said, failed ? 1u : 0u) << "last line '" << last << "'\n" << slurp(errors);
        else
            EXPECT_LE(said, 1u) << slurp(errors);
        ledger.check(data + "/settings.db");
    }
    EXPECT_TRUE(ledger.problems().empty()) << problemsText(ledger);
    return sawFailure;
}

// Runs the writer until one of its saves fails, then kills it: on a loaded machine the random
// kills may all land before the first save.
void runUntilASaveFails(const std::string& data, const std::string& dir, Ledger& ledger) {
    const std::string errors = dir + "/stderr-until-failure.txt";
    WriterRun w(data, 200, errors);
    EXPECT_TRUE(follow(w, ledger, milliseconds(20000),
                       [](const std::string& line) { return line == "fail"; }))
        << "no save failed\n"
        << slurp(errors);
    w.kill(SIGKILL);
    drain(w, ledger);
    w.wait();
    EXPECT_EQ(countOf(slurp(errors), kCannotSave), 1u) << slurp(errors);
    ledger.check(data + "/settings.db");
}

// Quits as the player would (the store saves once more while it closes).
void quit(WriterRun& w, Ledger& ledger) {
    w.kill(SIGTERM);
    drain(w, ledger);
    const int status = w.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST(CrashTrial, AFullDiskStopsSavesWithOneMessageAndLosesNothingSaved) {
    test::TempDir dir;
    const std::string disk = dir / "disk";
    const std::string data = disk + "/data";
    const std::string errors = dir / "stderr.txt";
    withSmallDisk(disk, "1m", [&] {
        Ledger ledger;
        {
            // Fills up in play. The store goes on saving into the room its journal already
            // holds; a save that needs more fails, with one message, and they work again once
            // there is room. Either way no acknowledged value may be lost.
            WriterRun w(data, 1, errors);
            saveSome(w, ledger, 20);
            fillUp(disk + "/filler");
            // The game goes on: it keeps changing and saving its values.
            const long tries = ledger.tries();
            ASSERT_TRUE(follow(w, ledger, milliseconds(20000),
                               [&](const std::string&) { return ledger.tries() >= tries + 200; }));
            fs::remove(disk + "/filler");
            saveSome(w, ledger, 20);
            quit(w, ledger);
            // Counted once the writer has ended: while it runs, a failing save may have logged
            // its line before it reports the failure.
            EXPECT_EQ(countOf(slurp(errors), kCannotSave), ledger.failed() > 0 ? 1u : 0u)
                << slurp(errors);
        }
        ledger.check(data + "/settings.db");
        EXPECT_TRUE(ledger.problems().empty()) << problemsText(ledger);

        // Full from the start: what was saved loads, saves fail with one message, the game
        // goes on; killed there at random moments, nothing saved before is lost.
        fillUp(disk + "/filler");
        if (!killAtRandomMoments(data, dir.path(), ledger, 10))
            runUntilASaveFails(data, dir.path(), ledger);
        fs::remove(disk + "/filler");
        {
            // With room again, the next run loads the same values and saves.
            WriterRun w(data, 3, dir / "stderr3.txt");
            saveSome(w, ledger, 10);
            w.kill(SIGKILL);
            drain(w, ledger);
        }
        ledger.check(data + "/settings.db");
        EXPECT_TRUE(ledger.problems().empty()) << problemsText(ledger);
        EXPECT_EQ(ledger.lost(), 0);
        std::printf("full disk: %ld saves acknowledged, %ld failed, %d values lost\n",
                    ledger.acknowledged(), ledger.failed(), ledger.lost());
    });
}

// The store's own journal must not fill a small disk: left unchecked it grows past 1 MB before
// its first checkpoint, and every save after that fails.
TEST(CrashTrial, ASmallDiskTakesManySavesWithoutFillingUp) {
    test::TempDir dir;
    const std::string disk = dir / "disk";
    withSmallDisk(disk, "1m", [&] {
        Ledger ledger;
        WriterRun w(disk + "/data", 5, dir / "stderr.txt");
        saveSome(w, ledger, 2000);
        EXPECT_EQ(ledger.failed(), 0) << slurp(dir / "stderr.txt");
        quit(w, ledger);
        ledger.check(disk + "/data/settings.db");
        EXPECT_TRUE(ledger.problems().empty()) << problemsText(ledger);
    });
}

TEST(CrashTrial, AReadOnlyDiskStopsSavesWithOneMessageAndLosesNothingSaved) {
    test::TempDir dir;
    const std::string disk = dir / "disk";
    const std::string data = disk + "/data";
    withSmallDisk(disk, "4m", [&] {
        Ledger ledger;
        {
            WriterRun w(data, 1, dir / "stderr1.txt");
            saveSome(w, ledger, 30);
            w.kill(SIGKILL);  // leaves its last saves in the WAL, for the read-only run to see
            drain(w, ledger);
        }
        ledger.check(data + "/settings.db");
        ASSERT_EQ(mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
            << "remounting read-only: " << std::strerror(errno);
        {
            const std::string errors = dir / "stderr2.txt";
            WriterRun w(data, 2, errors);
            const long failedBefore = ledger.failed();
            ASSERT_TRUE(follow(w, ledger, milliseconds(20000), [&](const std::string&) {
                return ledger.failed() >= failedBefore + 30;
            })) << problemsText(ledger);
            quit(w, ledger);
            EXPECT_EQ(countOf(slurp(errors), kCannotSave), 1u) << slurp(errors);
        }
        ledger.check(data + "/settings.db", true);
        killAtRandomMoments(data, dir.path(), ledger, 10);
        ASSERT_EQ(mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT, nullptr), 0)
            << "remounting writable: " << std::strerror(errno);
        {
            WriterRun w(data, 3, dir / "stderr3.txt");
            saveSome(w, ledger, 10);
            w.kill(SIGKILL);
            drain(w, ledger);
        }
        ledger.check(data + "/settings.db");
        EXPECT_TRUE(ledger.problems().empty()) << problemsText(ledger);
        EXPECT_EQ(ledger.lost(), 0);
        std::printf("read-only disk: %ld saves acknowledged, %ld failed, %d values lost\n",
                    ledger.acknowledged(), ledger.failed(), ledger.lost());
    });
}

// Runs a program to its end with stdout captured (small: it fits the pipe until it is read).
class Child {
  public:
    explicit Child(std::vector<std::string> argv) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            std::vector<char*> args;
            for (std::string& a : argv) args.push_back(a.data());
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }
    ~Child() {
        if (out_ >= 0) close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Waits for the end; the wait status and everything written.
    int finish(std::string& output) {
        char chunk[4096];
        for (ssize_t n; (n = read(out_, chunk, sizeof chunk)) > 0;)
            output.append(chunk, static_cast<std::size_t>(n));
        int status = 0;
        waitpid(pid_, &status, 0);
        return status;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
};

long long numberAfter(const std::string& text, const std::string& word) {
    const auto at = text.find(word + " ");
    return at == std::string::npos ? -1
                                   : std::strtoll(text.c_str() + at + word.size() + 1, nullptr, 10);
}

// Two copies of the game on one data folder, both started from 1,000 cash, earn and spend at
// once, each flushing as the game does; when both have quit the folder holds 1,000 plus what
// both earned. (Each keeping its total in memory, the last save won and one's earnings were lost.)
TEST(CrashTrial, TwoCopiesOnOneDataFolderLoseNoEarnedCash) {
    const long runs = envNumber("IRONROAD_TWO_COPY_RUNS", 20);
    long lostRuns = 0;
    long long lostCash = 0, earnedTotal = 0;
    for (long run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        test::TempDir dir;
        const std::string db = dir / "settings.db";
        {
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(raw,
                                   "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type TEXT "
                                   "NOT NULL, value); INSERT INTO settings VALUES('totalcash', "
                                   "'int', 1000)",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(raw);
        }
        const std::string seedA = std::to_string(2 * run + 1), seedB = std::to_string(2 * run + 2);
        Child a({IRONROAD_CASH_EARNER, dir.path(), seedA, "300"});
        Child b({IRONROAD_CASH_EARNER, dir.path(), seedB, "250"});
        std::string outA, outB;
        const int statusA = a.finish(outA), statusB = b.finish(outB);
        ASSERT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0) << outA;
        ASSERT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0) << outB;
        // A slow start may find the other's first saves already there.
        EXPECT_GE(numberAfter(outA, "start"), 1000) << outA;
        const long long earnedA = numberAfter(outA, "earned"),
                        earnedB = numberAfter(outB, "earned");
        ASSERT_GT(earnedA, 0) << outA;
        ASSERT_GT(earnedB, 0) << outB;

        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "SELECT value FROM settings WHERE key = 'totalcash'", -1, &st,
                           nullptr);
        const long long stored = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        sqlite3_close(raw);
        const long long expected = 1000 + earnedA + earnedB;
        EXPECT_EQ(stored, expected) << "earned " << earnedA << " and " << earnedB;
        earnedTotal += earnedA + earnedB;
        if (stored != expected) {
            ++lostRuns;
            lostCash += expected - stored;
        }
    }
    std::printf("two copies: %ld runs, %ld lost cash, %lld cash lost of %lld earned\n", runs,
                lostRuns, lostCash, earnedTotal);
}

}  // namespace
}  // namespace ir
