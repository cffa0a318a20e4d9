/*
 * Resolves the store in use, numbers revisions and picks the data folder.
 */
#include "platform/settings/Settings.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/settings/CachedSettings.h"

namespace ir {

namespace {
Settings* g_current = nullptr;

Settings& fallbackStore() {
    static CachedSettings store;
    return store;
}

std::string envValue(const char* name) {
    const char* v = std::getenv(name);
    // Unset and empty variables look the same, so either one falls through to the next choice of
    // folder.
    return v ? std::string(v) : std::string();
}
}  // namespace

Settings& Settings::current() {
    return g_current ? *g_current : fallbackStore();
}

void Settings::setCurrent(Settings* store) {
    g_current = store;
}

std::uint64_t Settings::nextRevision() {
    static std::atomic<std::uint64_t> last{0};
    // One counter serves every store, so no two share a number. Incrementing first makes the first
    // revision 1, which keeps 0 unused.
    return ++last;
}

std::string settingsDataDir(const std::string& override) {
    std::filesystem::path dir;
    if (!override.empty()) {
        dir = override;
    } else if (std::filesystem::path xdg = envValue("XDG_DATA_HOME"); xdg.is_absolute()) {
        // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
        dir = xdg / "ironroad";
    } else if (std::string home = envValue("HOME"); !home.empty()) {
        dir = std::filesystem::path(home) / ".local" / "share" / "ironroad";
    } else {
        dir = "ironroad-data";
    }
    std::error_code ec;
    // This overload reports filesystem errors in `ec` instead of throwing, so the path is returned
    // even when the folder could not be made.
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

}  // namespace ir
