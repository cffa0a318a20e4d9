/*
 * Supplies name-to-number tables for three enums; the unnamed argument only picks the overload,
 * and the static arrays keep the returned spans valid after the call.
 */
#include "animation/Animation2DTypes.h"

#include <array>

namespace ir::anim {

std::span<const std::pair<const char*, int>> enumNames(WindingMode) {
    static constexpr std::array<std::pair<const char*, int>, 2> kNames{{{"CCW", 0}, {"CW", 1}}};
    return kNames;
}

std::span<const std::pair<const char*, int>> enumNames(AnimationFlags) {
    // EVENT_ONCE is 0, so combining it with other flags adds no bit: EVENT_ONCE with EVENT_LOOP is
    // still 1.
    static constexpr std::array<std::pair<const char*, int>, 7> kNames{{
        {"EVENT_ONCE", 0},
        {"EVENT_LOOP", 1},
        {"EVENT_HIDE_AFTER_STOPPED", 2},
        {"EVENT_DONT_STOP_WAV", 4},
        {"EVENT_PING_PONG", 8},
        {"EVENT_REWIND", 16},
        {"EVENT_REVERSE", 4096},
    }};
    return kNames;
}

std::span<const std::pair<const char*, int>> enumNames(Animation2DImportSettings) {
    static constexpr std::array<std::pair<const char*, int>, 2> kNames{
        {{"Simple", 0}, {"UseLocalTransfromation", 1}}};
    return kNames;
}

}  // namespace ir::anim
