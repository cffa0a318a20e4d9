#pragma once
// The stored-settings store: 32-bit ints, 32-bit floats and strings under string keys, kept
// between runs. A key holds one type at a time: setting another type replaces the value, and a
// get of the wrong type returns the fallback (logged once per key), as does a get of an absent
// key. Reads come from memory; a persistent store writes changes behind, in one transaction, on
// save(), on tick() once the write-behind interval has passed, and when it is destroyed.
//
// Two kinds of write: a set replaces the stored value (the last save wins), an add (addInt)
// changes a counter by an amount. Several copies of the game may share one store: a save adds
// each counter's change since the last save to the value then on disk, so what another copy
// earned in the meantime is kept. Counters the game adds to (cash, runs played) must use addInt.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ir {

class Settings {
  public:
    // Unsaved changes older than this are written by tick(), in seconds of real time.
    static constexpr double kWriteBehindSeconds = 1.0;

    virtual ~Settings() = default;

    virtual int getInt(std::string_view key, int fallback = 0) const = 0;
    virtual float getFloat(std::string_view key, float fallback = 0.0f) const = 0;
    virtual std::string getString(std::string_view key, std::string_view fallback = {}) const = 0;

    virtual void setInt(std::string_view key, int value) = 0;
    // Adds `delta` to an int, saturating at the int range; an absent key (or one holding another
    // type, logged) counts from 0. After a save the value includes other copies' additions.
    virtual void addInt(std::string_view key, int delta) = 0;
    // A NaN is refused with an error line (it has no stored form); infinities are kept.
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;

    virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void deleteAll() = 0;

    // Writes every pending change in one transaction. True when everything is on disk. On
    // failure the values stay in memory, the game goes on with them and a later save retries.
    // Never waits for another program holding the file: a save then fails and a later one
    // retries (only the last save, when the store is destroyed, waits a little).
    virtual bool save() = 0;
    // Called once per game frame with real (unscaled) seconds since start; flushes when the
    // write-behind interval has passed since the first unsaved change.
    virtual void tick(double realSeconds) = 0;

    // The store game code uses. Never null: an in-memory store until one is installed. The
    // installed store is not owned and must outlive its installation.
    static Settings& current();
    static void setCurrent(Settings* store);  // nullptr restores the in-memory fallback

    // Changes whenever a stored value does (a set, an add, a removal, values read back from the
    // file) and is never the same in two stores: a value read from a store is good while the
    // store's revision is what it was when read. Never 0.
    std::uint64_t revision() const { return revision_; }

  protected:
    void changed() { revision_ = nextRevision(); }

  private:
    static std::uint64_t nextRevision();
    std::uint64_t revision_ = nextRevision();
};

// Values in memory only (headless runs, tests): save() keeps nothing past exit and returns true.
std::unique_ptr<Settings> makeMemorySettings();

// The SQLite store at `path`, creating missing folders. A damaged or foreign file there is moved
// aside (one log line) and a fresh one started; when nothing can be opened at all the values are
// kept in memory (one error line). Never null.
std::unique_ptr<Settings> openSqliteSettings(const std::string& path);

// The data folder: `override` when not empty, else $XDG_DATA_HOME/ironroad (when absolute), else
// $HOME/.local/share/ironroad, else ./ironroad-data. Creates it if missing; a folder that cannot
// be created is reported when the store is opened there.
std::string settingsDataDir(const std::string& override);

}  // namespace ir
