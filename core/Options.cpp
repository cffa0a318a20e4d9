/*
 * Serves the player's options from the settings store, with the last value read of each kept in
 * memory. The table and that cache are both indexed by the Option enum; IR_OPTIONS generates enum
 * and table alike, so their order agrees. Writes and resets go to the store alone, and option()
 * reads again once the store's revision differs from the one it kept.
 */
#include "core/Options.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/runtime/Log.h"
#include "platform/settings/Settings.h"

namespace ir {

namespace {
constexpr std::array<OptionInfo, kOptionCount> kOptions{{
#define IR_OPTION_INFO(name, key, def, lo, hi, step) {#name, key, def, lo, hi, step},
    IR_OPTIONS(IR_OPTION_INFO)
#undef IR_OPTION_INFO
}};

float clampTo(const OptionInfo& info, float v) {
    return std::clamp(v, info.lowest, info.highest);
}

// Each option as last read and the store's revision then: steering, the camera and the window
// read options every frame, each a search by key.
struct Read {
    std::uint64_t revision = 0;  // never a store's
    float value = 0;
};
std::array<Read, kOptionCount> g_read;
}  // namespace

// Option::Count is no valid argument: it would index one past the table's end.
const OptionInfo& optionInfo(Option option) {
    return kOptions[static_cast<std::size_t>(option)];
}

const OptionInfo* optionInfo(std::string_view name) {
    for (const OptionInfo& info : kOptions)
        if (info.name == name) return &info;
    return nullptr;
}

float option(Option o) {
    const Settings& store = Settings::current();
    Read& read = g_read[static_cast<std::size_t>(o)];
    if (read.revision != store.revision()) {
        const OptionInfo& info = optionInfo(o);
        const float v = store.getFloat(info.key, info.defaultValue);
        // NaN is replaced before clamping, because its comparisons are all false and it would pass
        // through. A stored steerSensitivity of 5 reads as 3.
        read = {store.revision(), std::isnan(v) ? info.defaultValue : clampTo(info, v)};
    }
    return read.value;
}

bool optionOn(Option o) {
    const OptionInfo& info = optionInfo(o);
    // Strictly above the middle: for a 0 to 1 switch, exactly 0.5 reads as off.
    return option(o) > (info.lowest + info.highest) * 0.5f;
}

void setOption(Option o, float value) {
    const OptionInfo& info = optionInfo(o);
    if (std::isnan(value)) {
        log::error("Option \"" + std::string(info.name) + "\" cannot be NaN; kept as it was");
        return;
    }
    Settings::current().setFloat(info.key, clampTo(info, value));
}

void resetOption(Option o) {
    Settings::current().deleteKey(optionInfo(o).key);
}

}  // namespace ir
