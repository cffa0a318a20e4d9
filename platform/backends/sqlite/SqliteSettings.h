#pragma once
// The SQLite backend of the stored-settings store. One database file holds a table of
// (key, type, value) rows. Values live in the cache of CachedSettings; changed keys are written
// behind in one transaction, in WAL mode with synchronous=FULL, so a kill at any moment loses at
// most the unsaved changes and leaves the file intact. A set key is written as it is; an added
// counter as the value on disk plus the change since the last save, read inside the same
// transaction, so copies of the game sharing the file keep each other's additions.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/settings/CachedSettings.h"

struct sqlite3;

namespace ir {

class SqliteSettings final : public CachedSettings {
  public:
    // Opens the database at `path`, creating its folders. A damaged, foreign or unopenable file
    // is moved aside (one plain log line) and a fresh database started; a file that can only be
    // read is loaded and its saves fail. Null, with one error line, when there is no database
    // to be had at all (folder cannot be created, file in use, cannot be moved aside).
    static std::unique_ptr<SqliteSettings> open(const std::string& path);

    // Writes what is unsaved (quit), waiting a little for another program holding the file.
    ~SqliteSettings() override;
    SqliteSettings(const SqliteSettings&) = delete;
    SqliteSettings& operator=(const SqliteSettings&) = delete;

    bool save() override;
    void tick(double realSeconds) override;

    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    using Db = std::unique_ptr<sqlite3, DbCloser>;

  private:
    struct FileId {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const FileId&) const = default;
    };

    explicit SqliteSettings(std::string path) : path_(std::move(path)) {}

    void keyChanged(std::string_view key) override;
    void keyAdded(std::string_view key, std::int32_t delta) override;
    void allDeleted() override;
    void markDirty();
    bool dirty() const {
        return fullWrite_ || allDeleted_ || !dirtyKeys_.empty() || !addedKeys_.empty();
    }

    // busyMs: how long to wait for another program's lock (0 in play: a frame never waits).
    bool save(int busyMs);
    void adopt(Db db);
    bool connectionCurrent() const;
    bool reconnect(std::string& reason, int busyMs);
    bool writeChanges(std::string& reason, int& code);
    bool saveFailed(const std::string& reason, int code);

    static std::optional<FileId> fileId(const std::string& path);

    std::string path_;
    Db db_;
    std::optional<FileId> openedFile_;

    std::set<std::string, std::less<>> dirtyKeys_;
    // Counters changed only by addInt since the last save, and by how much (an int64 holds any
    // number of 32-bit additions a session makes; the sum is saturated when written).
    std::map<std::string, std::int64_t, std::less<>> addedKeys_;
    bool allDeleted_ = false;
    // The file on disk is not the one the cache came from (it vanished or was replaced): the
    // next save writes every value, not only the changed ones.
    bool fullWrite_ = false;
    bool saveErrorLogged_ = false;
    bool busyLogged_ = false;

    std::optional<double> lastTick_;
    std::optional<double> dirtySince_;
};

}  // namespace ir
