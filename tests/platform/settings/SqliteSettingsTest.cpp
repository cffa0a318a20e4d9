/*
 * Exercises the SQLite store on real files: when changes reach the disk, what becomes of damaged,
 * locked or unwritable files, and how two stores share one database. The usual pattern is to
 * change values through one store and then open another on the same path, since the newcomer can
 * know only what the file holds. Log lines are captured and often counted, because a lasting
 * problem must be reported once and not on every save. Raw SQLite connections play the part of
 * other programs. Forked children are used where a test needs reduced privileges or a writer that
 * can be killed.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <variant>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/settings/CachedSettings.h"
#include "platform/settings/Settings.h"
#include "tests/platform/settings/TempDir.h"

namespace ir {
namespace {

namespace fs = std::filesystem;
using Value = CachedSettings::Value;

// The helpers are public because the kDamages functions call them from outside the class.
class SqliteSettingsTest : public ::testing::Test {
  public:
    std::string path() const { return dir / "settings.db"; }
    // Each call opens a separate store on the same file. In `open()->setInt(...)` the store is a
    // temporary, so it closes, and thereby writes, at the end of that statement.
    std::unique_ptr<Settings> open() const { return openSqliteSettings(path()); }

    // Files beside the database whose names start with `prefix`.
    std::vector<std::string> filesNamed(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().starts_with(prefix)) found.push_back(e.path());
        std::sort(found.begin(), found.end());  // a file before its own journals
        return found;
    }

    // Runs SQL on the database file directly, as another program would.
    void sql(const std::string& text) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        // sqlite3_exec allocates the message; on success the pointer is null, which sqlite3_free
        // accepts.
        sqlite3_free(error);
        sqlite3_close(db);
    }

    test::TempDir dir;
};

// Calls the setter that matches the type held in the variant. The last branch assumes a string;
// std::get would throw on anything else.
void set(Settings& s, const std::string& key, const Value& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) {
        s.setInt(key, *i);
    } else if (const auto* f = std::get_if<float>(&v)) {
        s.setFloat(key, *f);
    } else {
        s.setString(key, std::get<std::string>(v));
    }
}

// Reads back with a fallback that no entry of kValues holds, so a value lost or stored under
// another type can't pass by accident. An empty string, for instance, must come back as "" and not
// as "absent". Floats are compared by their bits, because == would accept 0.0f where -0.0f was
// saved.
void expectHolds(const Settings& s, const std::string& key, const Value& v) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(s.hasKey(key));
    if (const auto* i = std::get_if<std::int32_t>(&v)) {
        EXPECT_EQ(s.getInt(key, -1), *i);
    } else if (const auto* f = std::get_if<float>(&v)) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(s.getFloat(key, -1.0f)),
                  std::bit_cast<std::uint32_t>(*f));
    } else {
        EXPECT_EQ(s.getString(key, "absent"), std::get<std::string>(v));
    }
}

// Values that are easily lost on the way to the file: the limits of int and float, negative zero,
// text with quotes that would break SQL put together from strings, and a NUL inside a string. That
// last one is given its length, 3, since a plain literal would end at the NUL and store just "a".
const std::vector<std::pair<std::string, Value>> kValues = {
    {"totalcash", 1250},
    {"negative", -42},
    {"intmin", INT_MIN},
    {"intmax", INT_MAX},
    {"highscore", 0.1f},
    {"negativezero", -0.0f},
    {"denormal", std::numeric_limits<float>::denorm_min()},
    {"floatmax", std::numeric_limits<float>::max()},
    {"infinity", -std::numeric_limits<float>::infinity()},
    {"selectedtank", "it's \"quoted\"'); DROP TABLE settings;--"},
    {"unicode", "Größe 坦克 🚀"},
    {"empty", ""},
    {"embedded-nul", std::string("a\0b", 3)},
    {"key with 'quotes'; and ünïcode", 7},
};

TEST_F(SqliteSettingsTest, SavedValuesAreOnDiskBeforeTheStoreCloses) {
    auto store = open();
    for (const auto& [key, v] : kValues) set(*store, key, v);
    ASSERT_TRUE(store->save());

    auto reader = open();  // a second connection sees only what reached the file
    for (const auto& [key, v] : kValues) expectHolds(*reader, key, v);
}

TEST_F(SqliteSettingsTest, UnsavedValuesAndDeletionsAreWrittenWhenTheStoreCloses) {
    {
        auto store = open();
        store->setInt("bullets", 5);
        store->setInt("GameSound", 1);
        store->setFloat("negativezero", 0.0f);  // -0.0 below equals it but must still be written
        // Puts "bullets" in the file, so that the later deletion has a saved row to remove.
        ASSERT_TRUE(store->save());
        for (const auto& [key, v] : kValues) set(*store, key, v);
        store->deleteKey("bullets");
    }
    auto reopened = open();
    for (const auto& [key, v] : kValues) expectHolds(*reopened, key, v);
    EXPECT_FALSE(reopened->hasKey("bullets"));
    EXPECT_EQ(reopened->getInt("GameSound"), 1);

    // The order of pending changes matters: the deletion clears what was saved, but must not take
    // the highscore set after it.
    reopened->deleteAll();
    reopened->setFloat("highscore", 9.5f);
    reopened.reset();
    auto cleared = open();
    EXPECT_FALSE(cleared->hasKey("GameSound"));
    EXPECT_FALSE(cleared->hasKey("totalcash"));
    EXPECT_EQ(cleared->getFloat("highscore"), 9.5f);
}

// The time is passed in by the caller, so the test needs no sleeping. Each check opens another
// store while the first is still open, which rules out the write made on closing.
TEST_F(SqliteSettingsTest, TickWritesOnlyOnceTheIntervalHasPassed) {
    auto store = open();
    store->tick(10.0);
    store->setInt("totalcash", 99);
    store->tick(10.5);
    store->tick(10.0 + Settings::kWriteBehindSeconds * 0.99);
    EXPECT_FALSE(open()->hasKey("totalcash"));

    // The interval counts from the write-free tick at 10.0. Had it started at 10.5, the first tick
    // after the change, this tick would come half a second too early to write.
    store->tick(10.0 + Settings::kWriteBehindSeconds);
    EXPECT_EQ(open()->getInt("totalcash"), 99);
}

// One way to spoil the file at `path` before a store opens it. The fixture is passed along for
// those that need its sql(); the name becomes part of the test name.
struct Damage {
    const char* name;
    std::function<void(const SqliteSettingsTest&, const std::string& path)> make;
};

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Stores 300 strings of 200 bytes, 60000 bytes in all, which is more than 14 pages of 4096 bytes.
// The damage done below at pages 3 and 5 therefore falls inside the data. The store closes on
// return, before the caller touches the file.
void fillDatabase(const std::string& path) {
    auto store = openSqliteSettings(path);
    for (int i = 0; i < 300; ++i)
        store->setString("key" + std::to_string(i), std::string(200, 'v'));
}

// The kinds range from bytes that are no database at all to sound databases with the wrong
// contents, since each may be noticed at a different step of opening.
const Damage kDamages[] = {
    {"Garbage",
     [](const SqliteSettingsTest&, const std::string& p) {
         std::string text;
         for (int i = 0; i < 200; ++i) text += "totalcash=1000000 ";
         writeFile(p, text);
         writeFile(p + "-wal", "stale journal");
     }},
    {"Truncated",
     [](const SqliteSettingsTest&, const std::string& p) {
         fillDatabase(p);
         // Keeps the first 12288 bytes: the header is still that of a database, but pages it
         // counts on are gone.
         fs::resize_file(p, std::uintmax_t{3} * 4096);
     }},
    {"OverwrittenPage",
     [](const SqliteSettingsTest&, const std::string& p) {
         fillDatabase(p);
         // Opening for both reading and writing keeps the existing contents; writing alone would
         // empty the file first.
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         // With 4096-byte pages this is byte 100 of the sixth page. The 2000 bytes written end at
         // byte 2100 of it, so the header and the neighbouring pages stay intact.
         f.seekp(5 * 4096 + 100);
         f << std::string(2000, '\xff');
     }},
    {"ForeignDatabase",
     [](const SqliteSettingsTest& t, const std::string&) {
         // A sound database without a settings table.
         t.sql("CREATE TABLE scores(name TEXT, points INTEGER)");
     }},
    {"WrongColumns",
     [](const SqliteSettingsTest& t, const std::string&) {
         // The table has the right name but other columns, so finding the name alone is not enough
         // to accept the file.
         t.sql("CREATE TABLE settings(name TEXT PRIMARY KEY, val)");
     }},
    {"NotAFile", [](const SqliteSettingsTest&, const std::string& p) { fs::create_directory(p); }},
};

class DamagedSettings : public SqliteSettingsTest, public ::testing::WithParamInterface<Damage> {};

// The damage is done before the log is captured, so nothing logged while making it is counted.
TEST_P(DamagedSettings, IsMovedAsideWithOneLineAndAFreshStoreWorks) {
    GetParam().make(*this, path());
    {
        LogCapture log;
        auto store = open();
        const auto moved = filesNamed("settings.db.damaged-");
        ASSERT_EQ(log.lines().size(), 1u);
        ASSERT_FALSE(moved.empty());
        const LogLine& line = log.lines()[0];
        EXPECT_EQ(line.level, LogLevel::Plain);
        EXPECT_NE(line.text.find("Settings file " + path() + " is damaged"), std::string::npos);
        // filesNamed sorts a name before longer names that begin with it, so the first entry is
        // the database itself and not a journal moved with it.
        EXPECT_NE(line.text.find("moved it to " + moved[0]), std::string::npos) << line.text;
        EXPECT_FALSE(store->hasKey("totalcash"));
        store->setInt("totalcash", 40);
        EXPECT_TRUE(store->save());
    }
    LogCapture log;
    // The second opening must be silent and find the 40: the replacement is a proper file and is
    // not moved aside again.
    EXPECT_EQ(open()->getInt("totalcash"), 40);
    EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedSettings, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each round writes different bytes, so an overwritten file would show up as a missing one.
// Sorting by contents keeps the check free of how the moved files are named, and the comparison
// also demands that there are exactly two.
TEST_F(SqliteSettingsTest, ALaterDamagedFileDoesNotReplaceOneMovedAsideBefore) {
    const std::string garbage(4096, 'g');
    for (const char* round : {"first", "second"}) {
        writeFile(path(), round + garbage);
        LogCapture log;
        open();
    }
    std::vector<std::string> contents;
    for (const std::string& p : filesNamed("settings.db.damaged-")) contents.push_back(readFile(p));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first" + garbage, "second" + garbage}));
}

TEST_F(SqliteSettingsTest, UnreadableRowsAreSkippedWithOneLineAndTheRestLoads) {
    // The temporary store closes here, so the table exists before the raw insert.
    open()->setInt("totalcash", 5);
    // Each row fails in its own way: a type the store doesn't know, 5000000000 above the int limit
    // of 2147483647, a fraction marked as int, 1e300 beyond the largest float of about 3.4e38, and
    // a number marked as string.
    sql("INSERT INTO settings VALUES('future', 'bool', 1), ('huge', 'int', 5000000000),"
        " ('fraction', 'int', 2.5), ('far', 'float', 1e300), ('number', 'string', 42)");
    LogCapture log;
    auto store = open();
    EXPECT_EQ(store->getInt("totalcash"), 5);
    ASSERT_EQ(log.lines().size(), 1u);
    for (const char* key : {"future", "huge", "fraction", "far", "number"}) {
        EXPECT_FALSE(store->hasKey(key)) << key;
        EXPECT_NE(log.lines()[0].text.find('"' + std::string(key) + '"'), std::string::npos) << key;
    }
    // Single bad rows don't make the whole file count as damaged.
    EXPECT_TRUE(filesNamed("settings.db.damaged-").empty());
}

// The single "cannot be saved" line, which must name the path.
void expectOneSaveError(const LogCapture& log, const std::string& path) {
    ASSERT_EQ(log.count("Settings cannot be saved: "), 1u);
    for (const LogLine& line : log.lines()) {
        // Other lines are passed over, so a test may cause unrelated messages as well.
        if (line.text.find("Settings cannot be saved: ") == std::string::npos) continue;
        EXPECT_EQ(line.level, LogLevel::Error);
        EXPECT_NE(line.text.find(path), std::string::npos) << line.text;
    }
}

TEST_F(SqliteSettingsTest, AVanishedFolderFailsSavesUntilItIsBack) {
    const std::string folder = dir / "data";
    const std::string file = folder + "/settings.db";
    auto store = openSqliteSettings(file);
    store->setInt("totalcash", 300);
    ASSERT_TRUE(store->save());

    // The store still has its file open, and on Linux writes to a removed file can succeed
    // although nobody will find them again. A save must notice that the path is gone and return
    // false.
    fs::remove_all(folder);
    LogCapture log;
    store->setInt("bullets", 12);
    EXPECT_FALSE(store->save());
    EXPECT_FALSE(store->save());
    // Two ticks more than one interval apart make the timed write fail too, and it must not add a
    // second error line.
    store->tick(100.0);
    store->tick(100.0 + 2 * Settings::kWriteBehindSeconds);
    EXPECT_FALSE(store->save());
    expectOneSaveError(log, file);
    EXPECT_EQ(store->getInt("totalcash"), 300);
    EXPECT_EQ(store->getInt("bullets"), 12);

    fs::create_directory(folder);
    // The new file starts empty, so this save has to write every value. "totalcash" was saved
    // before the folder vanished and would be missing if only the later change to "bullets" were
    // written.
    EXPECT_TRUE(store->save());
    auto reopened = openSqliteSettings(file);
    EXPECT_EQ(reopened->getInt("totalcash"), 300);
    EXPECT_EQ(reopened->getInt("bullets"), 12);
}

// Runs `body` in a child process that file permissions apply to (root drops to nobody), so a
// read-only file or folder really refuses writes there. gtest failures in the child fail the test.
void runWithoutPrivileges(const std::string& folder, const std::function<void()>& body) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The order matters: the folder is handed over while still root, and groups and gid are
        // dropped before the uid, because a process that has given up root may no longer change
        // them.
        constexpr uid_t kNobody = 65534;
        if (geteuid() == 0 &&
            (chown(folder.c_str(), kNobody, kNobody) != 0 || setgroups(0, nullptr) != 0 ||
             setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(2);
        body();
        // _exit skips destructors and exit handlers, so the child doesn't clean up the folder the
        // parent still uses. Failures recorded in the child stay in its own memory, hence the exit
        // status that reports them.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a check failed in the child, 2: cannot drop root";
}

TEST_F(SqliteSettingsTest, ReadOnlyPlacesKeepValuesReadableAndLogOneSaveError) {
    struct Case {
        const char* name;
        bool folder;
        bool file;
    };
    for (const Case c : {Case{"folder", true, false}, Case{"file", false, true},
                         Case{"folder and file", true, true}}) {
        SCOPED_TRACE(c.name);
        test::TempDir place;
        const std::string file = place / "settings.db";
        runWithoutPrivileges(place.path(), [&] {
            // The file is created inside the child so that the child's user owns it; otherwise the
            // chmod calls would be refused.
            openSqliteSettings(file)->setInt("totalcash", 500);
            if (c.file) chmod(file.c_str(), 0444);
            if (c.folder) chmod(place.path().c_str(), 0555);
            {
                LogCapture log;
                auto store = openSqliteSettings(file);
                EXPECT_EQ(store->getInt("totalcash"), 500);
                store->setInt("totalcash", 700);
                // Three failed saves, but one error line.
                for (int i = 0; i < 3; ++i) EXPECT_FALSE(store->save());
                expectOneSaveError(log, file);
                EXPECT_EQ(store->getInt("totalcash"), 700);

                // SQLite gave the journal files the database file's permissions.
                chmod(place.path().c_str(), 0755);
                for (const char* suffix : {"", "-wal", "-shm"})
                    chmod((file + suffix).c_str(), 0644);
                // The same store recovers once writing is allowed, without being reopened.
                EXPECT_TRUE(store->save());
            }
            EXPECT_EQ(openSqliteSettings(file)->getInt("totalcash"), 700);
        });
    }
}

TEST_F(SqliteSettingsTest, AFolderThatCannotBeMadeFallsBackToMemoryWithOneError) {
    // A plain file can't be a parent folder, not even for root, so this case needs no child
    // process.
    writeFile(dir / "plainfile", "x");
    const std::string file = dir / "plainfile/sub/settings.db";
    LogCapture log;
    auto store = openSqliteSettings(file);
    store->setInt("totalcash", 8);
    EXPECT_EQ(store->getInt("totalcash"), 8);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find("Settings cannot be opened: "), std::string::npos);
    EXPECT_NE(log.lines()[0].text.find(file), std::string::npos);
}

TEST_F(SqliteSettingsTest, ADatabaseLockedByAnotherProgramIsLeftAlone) {
    open()->setInt("totalcash", 77);
    // In WAL mode readers get past a writer's lock. With a rollback journal, BEGIN EXCLUSIVE shuts
    // out readers as well, so the store can't even load.
    sql("PRAGMA journal_mode=DELETE");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        // Being locked out must not be taken for damage: the file is neither moved nor replaced,
        // as the checks after the rollback show.
        open();
        EXPECT_TRUE(log.contains("Settings cannot be opened: ", LogLevel::Error));
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(filesNamed("settings.db.damaged-").empty());
    EXPECT_EQ(open()->getInt("totalcash"), 77);
}

// Two copies of the game on one data folder, each with its own store: what each adds to a
// counter survives the other's saves, in any order; a set key is simply the last one saved.
TEST_F(SqliteSettingsTest, TwoStoresOnOneFileKeepEachOthersAdditions) {
    {
        auto seed = open();
        seed->setInt("totalcash", 1000);
        seed->setInt("bullets", 50);
    }
    auto a = open();
    auto b = open();
    ASSERT_EQ(a->getInt("totalcash"), 1000);
    ASSERT_EQ(b->getInt("totalcash"), 1000);
    // A fixed seed repeats the same amounts and save points on each run.
    std::mt19937 random(3);
    int earnedA = 0, earnedB = 0;
    for (int i = 0; i < 200; ++i) {
        // b takes the turns divisible by 3, the last being i = 198, and a takes the others up to
        // 199. Saves come at about one turn in four, so additions of both stores are often pending
        // together.
        Settings& s = i % 3 == 0 ? *b : *a;
        const int pickup = std::uniform_int_distribution<int>(1, 50)(random);
        s.addInt("totalcash", pickup);
        (&s == a.get() ? earnedA : earnedB) += pickup;
        s.setInt("bullets", i);
        if (random() % 4 == 0) {
            ASSERT_TRUE(s.save());
        }
    }
    a->addInt("totalcash", -100);  // spending merges the same way
    ASSERT_TRUE(a->save());
    // b saves after a, so its total must include everything a has added and spent.
    ASSERT_TRUE(b->save());
    EXPECT_EQ(b->getInt("totalcash"), 1000 + earnedA + earnedB - 100)
        << "a save brings in the other copy's additions";
    a.reset();
    b.reset();
    auto after = open();
    EXPECT_EQ(after->getInt("totalcash"), 1000 + earnedA + earnedB - 100);
    EXPECT_EQ(after->getInt("bullets"), 198) << "b's last set, saved last";
}

TEST_F(SqliteSettingsTest, ASetAfterAnAddIsAPlainSet) {
    open()->setInt("totalcash", 500);
    auto a = open();
    auto b = open();
    a->addInt("totalcash", 20);
    a->setInt("totalcash", 0);  // e.g. a reset of the counter: the set wins
    b->addInt("totalcash", 7);
    // b's save makes the file 507. a's save must then write 0 itself: merged as a difference from
    // the 500 it loaded, the reset would leave 7.
    ASSERT_TRUE(b->save());
    ASSERT_TRUE(a->save());
    a.reset();
    b.reset();
    EXPECT_EQ(open()->getInt("totalcash"), 0);
}

// Another program (a second copy of the game, a backup tool) holds the write lock: a save in
// play gives up at once, says so once, and a later flush writes everything once it is free.
TEST_F(SqliteSettingsTest, ALockHeldByAnotherProgramNeverStallsASave) {
    auto store = open();
    store->setInt("totalcash", 10);
    ASSERT_TRUE(store->save());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
    // Takes the write lock at once, without changing anything, and holds it until the COMMIT
    // below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    store->addInt("totalcash", 5);
    store->setInt("bullets", 3);
    double slowest = 0;
    for (int frame = 0; frame < 200; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        // Saves come at frames 0, 50, 100 and 150. The ticks in between cover 3.98 seconds, so
        // timed writes meet the lock too.
        if (frame % 50 == 0) {
            EXPECT_FALSE(store->save());
        }
        store->tick(frame * 0.02);
        slowest = std::max(
            slowest,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Far below the 2 s a waiting save took; the bound only catches a wait.
    EXPECT_LT(slowest, 0.2);
    std::printf("settings: slowest frame flush with the lock held elsewhere %.3f ms\n",
                slowest * 1000);
    EXPECT_EQ(log.count("is in use by another program"), 1u);
    EXPECT_EQ(store->getInt("totalcash"), 15);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // No save() is called here, so it is a tick that must write. The addition has to be still
    // pending after the failed attempts and to count once: 10 + 5 = 15.
    for (int frame = 200; frame < 300; ++frame) store->tick(frame * 0.02);
    auto after = open();  // while the first is open: the flush wrote it, not the close
    EXPECT_EQ(after->getInt("totalcash"), 15);
    EXPECT_EQ(after->getInt("bullets"), 3);
}

// A child saves one number in three keys over and over and reports each finished save through a
// pipe, until the parent kills it. The file must then hold the last reported save or a later one,
// with all three keys from the same save.
TEST_F(SqliteSettingsTest, AKillAtAnyMomentKeepsEverySavedChangeWhole) {
    std::mt19937 random(7);
    int next = 1;
    for (int round = 0; round < 10; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // No store is open in the parent at this point: an SQLite connection must not be carried
        // across a fork, so the child opens its own.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            auto store = open();
            for (int i = next;; ++i) {
                store->setInt("bullets", i);
                // The length follows from i, so the string can be checked against the number: i =
                // 1000 gives 1000 % 997 = 3 characters. It also varies the size of what is
                // written.
                store->setString("selectedtank",
                                 std::string(static_cast<std::size_t>(i % 997), 't'));
                store->setInt("totalcash", i);
                // Reports i only after its save has succeeded, so each number the parent reads is
                // a promise about the file.
                if (store->save() && write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
            }
        }
        // The parent must give up its copy of the write end, or the reads below would never see
        // the end of the pipe and would hang.
        close(fds[1]);
        int acked = 0;
        int n = 0;
        // Lets the child run for 3 reports in the first round and up to 48 in the last.
        for (int k = 0; k < 3 + round * 5 && read(fds[0], &n, sizeof n) == sizeof n; ++k) acked = n;
        // Without a pause the kill always lands just after an acknowledgement; spread it over
        // the save cycle, which lasts a few milliseconds (each commit waits for the disk).
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 4000)(random)));
        kill(pid, SIGKILL);
        int status = 0;
        // Once the child is gone no more reports can arrive, so the next loop collects those still
        // in the pipe and then ends.
        waitpid(pid, &status, 0);
        while (read(fds[0], &n, sizeof n) == sizeof n) acked = n;
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
        ASSERT_GT(acked, 0);

        LogCapture log;
        auto store = open();
        EXPECT_TRUE(log.lines().empty());
        const int cash = store->getInt("totalcash");
        // May be greater than acked: if 42 was committed but the kill came before its report,
        // acked is 41 and the file rightly holds 42.
        EXPECT_GE(cash, acked);
        EXPECT_EQ(store->getInt("bullets"), cash);
        EXPECT_EQ(store->getString("selectedtank").size(), static_cast<std::size_t>(cash % 997));
        // Numbering goes on from what survived, so values left over from an earlier round can't
        // satisfy the checks of the next.
        next = cash + 1;
    }
}

}  // namespace
}  // namespace ir
