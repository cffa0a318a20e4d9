#include "platform/backends/sqlite/SqliteSettings.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/runtime/Log.h"

namespace ir {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)";
// How long opening, and the last save at quit, wait for another program holding the lock, in
// milliseconds. Saves in play do not wait at all: they fail and a later one retries.
constexpr int kBusyTimeoutMs = 2000;

// ---- statements --------------------------------------------------------------------------

class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // False when preparing failed or the last step gave an error; code() and error() say why.
    bool ok() const { return rc_ == SQLITE_OK || rc_ == SQLITE_ROW || rc_ == SQLITE_DONE; }
    int code() const { return rc_; }
    std::string error() const { return sqlite3_errmsg(db_); }

    bool bindText(int index, std::string_view text) {
        return ok() &&
               (rc_ = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                        SQLITE_TRANSIENT)) == SQLITE_OK;
    }
    void bindValue(int index, const CachedSettings::Value& value) {
        if (!ok()) return;
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            rc_ = sqlite3_bind_int64(stmt_, index, *i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            rc_ = sqlite3_bind_double(stmt_, index, static_cast<double>(*f));
        } else {
            bindText(index, std::get<std::string>(value));
        }
    }
    // True while a row is ready; check ok() afterwards to tell the end from an error.
    bool step() {
        if (!ok()) return false;
        rc_ = sqlite3_step(stmt_);
        return rc_ == SQLITE_ROW;
    }
    // Ready for the next binding, after the rows wanted were read.
    bool reset() {
        if (!ok()) return false;
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return true;
    }
    bool run() {
        step();
        if (rc_ == SQLITE_ROW) rc_ = SQLITE_DONE;
        if (!ok()) return false;
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return true;
    }

    int type(int column) const { return sqlite3_column_type(stmt_, column); }
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    double real(int column) const { return sqlite3_column_double(stmt_, column); }
    std::string text(int column) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// ---- opening -----------------------------------------------------------------------------

enum class Status {
    Ok,
    Damaged,      // not a database, fails its check, or not ours: move it aside
    Busy,         // another program holds it: leave it alone
    Unavailable,  // cannot be opened or created (permissions, missing folder, I/O)
};

Status statusOf(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Status::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Status::Busy;
        default:
            return Status::Unavailable;
    }
}

struct Connection {
    SqliteSettings::Db db;
    Status status = Status::Ok;
    std::string reason;
    CachedSettings::Values values;
    std::vector<std::string> skipped;  // "\"key\" (why)"
    std::string repaired;              // what the check found before the indexes were rebuilt

    Connection fail(Status s, std::string why) {
        status = s;
        reason = std::move(why);
        db.reset();
        return std::move(*this);
    }
    Connection fail(const Statement& st) { return fail(statusOf(st.code()), st.error()); }
};

enum class Mode {
    Writable,
    ReadOnly,   // reads the journal too, but needs to create its shared-memory file
    Immutable,  // the file alone, for a folder where nothing can be created
};

// A path as an SQLite URI: only the characters that URIs give a meaning need escaping.
std::string fileUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri;
}

bool fitsFloat(double d) {
    return !std::isfinite(d) || std::fabs(d) <= FLT_MAX;
}

void decodeRow(Statement& st, Connection& c) {
    std::string key = st.text(0);
    std::string type = st.text(1);
    const int vt = st.type(2);
    auto skip = [&](const std::string& why) {
        c.skipped.push_back('"' + key + "\" (" + why + ')');
    };
    if (type == "int") {
        if (vt != SQLITE_INTEGER) return skip("int value is not an integer");
        const std::int64_t v = st.integer(2);
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            return skip("int value " + std::to_string(v) + " does not fit 32 bits");
        c.values.insert_or_assign(std::move(key), static_cast<std::int32_t>(v));
    } else if (type == "float") {
        if (vt != SQLITE_FLOAT && vt != SQLITE_INTEGER) return skip("float value is not a number");
        const double v = st.real(2);
        if (!fitsFloat(v)) return skip("float value out of range");
        c.values.insert_or_assign(std::move(key), static_cast<float>(v));
    } else if (type == "string") {
        if (vt != SQLITE_TEXT) return skip("string value is not text");
        c.values.insert_or_assign(std::move(key), st.text(2));
    } else {
        skip("unknown type \"" + type + '"');
    }
}

// Opens, configures, checks and reads the database at `path`.
Connection connect(const std::string& path, Mode mode, int busyMs = kBusyTimeoutMs) {
    Connection c;
    sqlite3* raw = nullptr;
    const std::string name = mode == Mode::Writable   ? path
                             : mode == Mode::ReadOnly ? fileUri(path) + "?mode=ro"
                                                      : fileUri(path) + "?mode=ro&immutable=1";
    const int flags = mode == Mode::Writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                             : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    c.db.reset(raw);
    if (rc != SQLITE_OK) return c.fail(statusOf(rc), raw ? sqlite3_errmsg(raw) : "out of memory");
    sqlite3_busy_timeout(raw, busyMs);

    if (mode == Mode::Writable) {
        // The journal is checkpointed and cut back often: left to the defaults it grows to 4 MB
        // before its first checkpoint, which alone fills a small or nearly full disk.
        for (const char* pragma :
             {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA wal_autocheckpoint=16",
              "PRAGMA journal_size_limit=65536"}) {
            Statement st(raw, pragma);
            if (!st.run()) return c.fail(st);
        }
    }
    // The full check, not quick_check: the file is a few pages, and quick_check passes an index
    // that disagrees with its table, after which a save adds a second row for a key instead of
    // replacing it. Indexes are rebuilt from the table once; the rows themselves are kept.
    for (bool rebuilt = false;; rebuilt = true) {
        Statement st(raw, "PRAGMA integrity_check");
        const bool row = st.step();
        if (!st.ok()) return c.fail(st);
        if (!row) return c.fail(Status::Damaged, "integrity check gave no answer");
        const std::string verdict = st.text(0);
        if (verdict == "ok") break;
        if (rebuilt || mode != Mode::Writable ||
            sqlite3_exec(raw, "REINDEX", nullptr, nullptr, nullptr) != SQLITE_OK)
            return c.fail(Status::Damaged, "integrity check failed: " + verdict.substr(0, 200));
        c.repaired = verdict.substr(0, 200);
    }
    {
        Statement st(raw, "SELECT type FROM sqlite_master WHERE name = 'settings'");
        const bool found = st.step();
        if (!st.ok()) return c.fail(st);
        if (found && st.text(0) != "table") return c.fail(Status::Damaged, "wrong schema");
        if (!found) {
            Statement any(raw, "SELECT count(*) FROM sqlite_master");
            any.step();
            if (!any.ok()) return c.fail(any);
            if (any.integer(0) != 0) return c.fail(Status::Damaged, "not a settings database");
            if (sqlite3_db_readonly(raw, "main") == 1) return c;  // empty and read-only
            Statement create(raw, kCreateTable);
            if (!create.run()) return c.fail(create);
        }
    }
    {
        static constexpr const char* kColumns[] = {"key", "type", "value"};
        Statement st(raw, "PRAGMA table_info(settings)");
        int n = 0;
        bool match = true;
        while (st.step()) {
            const bool isKey = n == 0;
            match = match && n < 3 && st.text(1) == kColumns[n] && (st.integer(5) != 0) == isKey;
            ++n;
        }
        if (!st.ok()) return c.fail(st);
        if (!match || n != 3) return c.fail(Status::Damaged, "wrong schema");
    }
    Statement rows(raw, "SELECT key, type, value FROM settings");
    while (rows.step()) decodeRow(rows, c);
    if (!rows.ok()) return c.fail(rows);
    return c;
}

bool pathExists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Renames the file, and the journal files that belong to it, to PATH.damaged-YYYYMMDD-HHMMSS
// (with -2, -3, ... when that is taken). Sets `dest`, or `error` on failure.
bool moveAside(const std::string& path, std::string& dest, std::string& error) {
    static constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;
    dest = base;
    for (int n = 2; pathExists(dest); ++n) dest = base + '-' + std::to_string(n);

    std::error_code ec;
    fs::rename(path, dest, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const char* suffix : kCompanions) {
        const std::string from = path + suffix;
        if (!pathExists(from)) continue;
        fs::rename(from, dest + suffix, ec);
        // A journal left beside the fresh file would be replayed into it.
        if (ec && !fs::remove(from, ec)) {
            error = "cannot move " + from + ": " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace

// ---- the store ---------------------------------------------------------------------------

void SqliteSettings::DbCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

std::unique_ptr<SqliteSettings> SqliteSettings::open(const std::string& path) {
    auto unavailable = [&](const std::string& reason) {
        log::error("Settings cannot be opened: " + reason + ": " + path +
                   "; this run keeps them in memory only");
        return nullptr;
    };
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        if (ec) return unavailable(ec.message());
    }

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    Connection c = connect(path, Mode::Writable);
    // Two copies starting at once can meet a lock the busy handler does not wait for (one
    // switching the journal mode, or recovering the journal, while the other reads).
    while (c.status == Status::Busy && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        c = connect(path, Mode::Writable);
    }
    // Maybe only writing is refused (read-only folder): keep the player's values readable.
    for (Mode mode : {Mode::ReadOnly, Mode::Immutable}) {
        if (c.status != Status::Unavailable || !pathExists(path)) break;
        Connection readOnly = connect(path, mode);
        if (readOnly.status == Status::Ok || readOnly.status == Status::Damaged)
            c = std::move(readOnly);
    }
    if (c.status == Status::Busy) return unavailable(c.reason);
    if (c.status != Status::Ok) {
        if (!pathExists(path)) return unavailable(c.reason);
        std::string dest;
        std::string error;
        if (!moveAside(path, dest, error))
            return unavailable(c.reason + "; moving it aside failed: " + error);
        log::plain("Settings file " + path + " is damaged (" + c.reason + "); moved it to " + dest +
                   " and started a fresh one");
        c = connect(path, Mode::Writable);
        if (c.status != Status::Ok) return unavailable(c.reason);
    }

    if (!c.repaired.empty())
        log::plain("Settings file " + path + " had a damaged index (" + c.repaired +
                   "); rebuilt it from the stored values");
    std::unique_ptr<SqliteSettings> store(new SqliteSettings(path));
    for (auto& [key, value] : c.values) store->load(key, std::move(value));
    if (!c.skipped.empty()) {
        std::string list;
        for (std::size_t i = 0; i < c.skipped.size() && i < 5; ++i)
            list += (i ? ", " : "") + c.skipped[i];
        if (c.skipped.size() > 5) list += ", ...";
        log::plain("Settings: skipped " + std::to_string(c.skipped.size()) +
                   " unreadable entries in " + path + ": " + list);
    }
    store->adopt(std::move(c.db));
    return store;
}

SqliteSettings::~SqliteSettings() {
    try {
        save(kBusyTimeoutMs);
    } catch (...) {
        // Out of memory while quitting: the file still holds the last saved state.
    }
}

void SqliteSettings::adopt(Db db) {
    db_ = std::move(db);
    openedFile_ = fileId(path_);
}

std::optional<SqliteSettings::FileId> SqliteSettings::fileId(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

void SqliteSettings::keyChanged(std::string_view key) {
    if (!dirtyKeys_.contains(key)) dirtyKeys_.emplace(key);
    if (auto it = addedKeys_.find(key); it != addedKeys_.end()) addedKeys_.erase(it);
    markDirty();
}

void SqliteSettings::keyAdded(std::string_view key, std::int32_t delta) {
    // Set since the last save: the set wins, and the cache already holds the sum.
    if (!dirtyKeys_.contains(key)) {
        auto it = addedKeys_.find(key);
        if (it == addedKeys_.end()) it = addedKeys_.emplace(std::string(key), 0).first;
        it->second += delta;
    }
    markDirty();
}

void SqliteSettings::allDeleted() {
    dirtyKeys_.clear();
    addedKeys_.clear();
    allDeleted_ = true;
    markDirty();
}

void SqliteSettings::markDirty() {
    // The change happened after the last tick, so counting from there never waits too long.
    if (!dirtySince_) dirtySince_ = lastTick_;
}

// The open connection still writes to the file at path_: an open descriptor keeps writing to a
// deleted or replaced file, and those writes would be lost without any error.
bool SqliteSettings::connectionCurrent() const {
    return db_ && openedFile_ && fileId(path_) == openedFile_;
}

bool SqliteSettings::reconnect(std::string& reason, int busyMs) {
    db_.reset();
    const fs::path parent = fs::path(path_).parent_path();
    std::error_code ec;
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        reason = "its folder no longer exists";
        return false;
    }
    Connection c = connect(path_, Mode::Writable, busyMs);
    if (c.status != Status::Ok) {
        reason = c.reason;
        return false;
    }
    adopt(std::move(c.db));
    fullWrite_ = true;
    return true;
}

bool SqliteSettings::save() {
    return save(0);
}

bool SqliteSettings::save(int busyMs) {
    const bool current = connectionCurrent();
    if (current && !dirty()) return true;
    if (!current) fullWrite_ = true;

    std::string reason;
    const bool writable = current && sqlite3_db_readonly(db_.get(), "main") == 0;
    if (!writable && !reconnect(reason, busyMs)) return saveFailed(reason, SQLITE_CANTOPEN);
    sqlite3_busy_timeout(db_.get(), busyMs);
    int code = SQLITE_OK;
    if (!writeChanges(reason, code)) {
        // A full disk may have room once the journal is folded into the file and cut back.
        if ((code & 0xff) != SQLITE_FULL) return saveFailed(reason, code);
        sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (!writeChanges(reason, code)) return saveFailed(reason, code);
    }

    dirtyKeys_.clear();
    addedKeys_.clear();
    allDeleted_ = false;
    fullWrite_ = false;
    busyLogged_ = false;
    dirtySince_.reset();
    return true;
}

bool SqliteSettings::writeChanges(std::string& reason, int& code) {
    sqlite3* db = db_.get();
    auto failed = [&](const Statement& st) {
        reason = st.error();
        code = st.code();
        if (sqlite3_get_autocommit(db) == 0)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    Statement begin(db, "BEGIN IMMEDIATE");
    if (!begin.run()) return failed(begin);
    if (fullWrite_ || allDeleted_) {
        Statement clear(db, "DELETE FROM settings");
        if (!clear.run()) return failed(clear);
    }
    Statement put(db, "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)");
    Statement remove(db, "DELETE FROM settings WHERE key = ?1");
    auto write = [&](std::string_view key, const Value* value) {
        if (!value) return remove.bindText(1, key) && remove.run();
        static constexpr const char* kTypeNames[] = {"int", "float", "string"};
        put.bindText(1, key);
        put.bindText(2, kTypeNames[value->index()]);
        put.bindValue(3, *value);
        return put.run();
    };
    bool ok = true;
    // The counters as merged with the file, for the cache once the transaction holds.
    std::vector<std::pair<std::string_view, std::int32_t>> merged;
    if (fullWrite_) {
        // The file is not the one the counters were read from: the cache is all there is.
        for (const auto& [key, value] : values()) ok = ok && write(key, &value);
    } else {
        for (const std::string& key : dirtyKeys_) ok = ok && write(key, find(key));
        Statement read(db, "SELECT type, value FROM settings WHERE key = ?1");
        for (const auto& [key, delta] : addedKeys_) {
            if (!ok) break;
            // Another type, or a value no int holds, on disk: the counter starts from 0 there,
            // as it does when such a row is skipped at open.
            std::int64_t onDisk = 0;
            read.bindText(1, key);
            if (read.step() && read.text(0) == "int" && read.type(1) == SQLITE_INTEGER &&
                read.integer(1) == saturated(read.integer(1)))
                onDisk = read.integer(1);
            if (!read.reset()) return failed(read);
            const Value sum = saturated(onDisk + delta);
            merged.emplace_back(key, std::get<std::int32_t>(sum));
            ok = write(key, &sum);
        }
    }
    if (!ok) return failed(put.ok() ? remove : put);
    Statement commit(db, "COMMIT");
    if (!commit.run()) return failed(commit);
    for (const auto& [key, value] : merged) load(std::string(key), value);
    return true;
}

bool SqliteSettings::saveFailed(const std::string& reason, int code) {
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) {
        // Another copy of the game (or a tool) is writing: the values wait for the next save.
        if (!busyLogged_)
            log::plain("Settings file " + path_ +
                       " is in use by another program; saving again in a moment");
        busyLogged_ = true;
        return false;
    }
    if (!saveErrorLogged_) {
        log::error("Settings cannot be saved: " + reason + ": " + path_);
        saveErrorLogged_ = true;
    }
    return false;
}

void SqliteSettings::tick(double realSeconds) {
    if (dirty()) {
        if (!dirtySince_) dirtySince_ = realSeconds;
        // After a failure, retry one interval later rather than every frame.
        if (realSeconds - *dirtySince_ >= kWriteBehindSeconds && !save()) dirtySince_ = realSeconds;
    }
    lastTick_ = realSeconds;
}

// ---- factory -----------------------------------------------------------------------------

std::unique_ptr<Settings> openSqliteSettings(const std::string& path) {
    if (auto store = SqliteSettings::open(path)) return store;
    return makeMemorySettings();
}

}  // namespace ir
