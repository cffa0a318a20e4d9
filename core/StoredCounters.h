#pragma once
// The counters the game keeps in the stored settings and adds to: cash and runs played. They
// change by an amount (Settings::addInt), never by reading, adding and setting the total: a
// save then adds the change to the value on disk, so two copies of the game on one data folder
// keep each other's earnings, and a sum past the int range stops at its end instead of wrapping.
#include <string>

#include "core/SettingsKeys.h"
#include "platform/runtime/Log.h"
#include "platform/settings/Settings.h"

namespace ir::counters {

inline void add(const char* key, int delta) {
    Settings::current().addInt(key, delta);
}

// The player's cash, never negative: a negative stored value (a damaged file, or two copies
// spending the same cash at once) reads as 0 and is stored as 0, with one line.
inline int cash() {
    Settings& s = Settings::current();
    const int stored = s.getInt(keys::totalcash);
    if (stored >= 0) return stored;
    log::error("Settings: stored \"totalcash\" " + std::to_string(stored) +
               " is negative; it counts as 0");
    s.setInt(keys::totalcash, 0);
    return 0;
}

}  // namespace ir::counters
