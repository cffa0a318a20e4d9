#pragma once
// The player's options, stored in the settings database and read where they take effect. One
// table names each option, its stored key, its default and its range: the defaults leave the
// game exactly as it plays without an options screen. Every option is stored as a float (a
// switch as 0 or 1); a stored value outside the range reads clamped, a NaN or a value of another
// type reads as the default.
#include <string_view>

namespace ir {

// name, stored key, default, lowest, highest, step on the options screen
#define IR_OPTIONS(X)                                                     \
    X(masterVolume, "optMasterVolume", 1.0f, 0.0f, 1.0f, 0.1f)            \
    X(musicVolume, "optMusicVolume", 1.0f, 0.0f, 1.0f, 0.1f)              \
    X(effectsVolume, "optEffectsVolume", 1.0f, 0.0f, 1.0f, 0.1f)          \
    X(fullscreen, "optFullscreen", 0.0f, 0.0f, 1.0f, 1.0f)                \
    X(vsync, "optVsync", 1.0f, 0.0f, 1.0f, 1.0f)                          \
    /* multiplies tilt and stick steering */                              \
    X(steerSensitivity, "optSteerSensitivity", 1.0f, 0.25f, 3.0f, 0.25f)  \
    /* tilt or stick travel (0..1) below which nothing steers */          \
    X(steerDeadZone, "optSteerDeadZone", 0.0f, 0.0f, 0.5f, 0.05f)         \
    /* the sideways tilt (g) the device or stick reads when held level */ \
    X(tiltCalibration, "optTiltCalibration", 0.0f, -1.0f, 1.0f, 0.0f)     \
    X(invertSteering, "optInvertSteering", 0.0f, 0.0f, 1.0f, 1.0f)        \
    X(screenShake, "optScreenShake", 1.0f, 0.0f, 1.0f, 1.0f)              \
    X(frameOverlay, "optFrameOverlay", 0.0f, 0.0f, 1.0f, 1.0f)            \
    X(rumble, "optRumble", 1.0f, 0.0f, 1.0f, 1.0f)                        \
    X(ghost, "optGhost", 1.0f, 0.0f, 1.0f, 1.0f)

enum class Option {
#define IR_OPTION_ENUM(name, key, def, lo, hi, step) name,
    IR_OPTIONS(IR_OPTION_ENUM)
#undef IR_OPTION_ENUM
        Count
};
constexpr int kOptionCount = static_cast<int>(Option::Count);

struct OptionInfo {
    std::string_view name;
    std::string_view key;
    float defaultValue, lowest, highest, step;
};
const OptionInfo& optionInfo(Option option);
// By the table's name ("masterVolume"); nothing for an unknown name.
const OptionInfo* optionInfo(std::string_view name);

// The stored value, clamped to the range; the default while absent.
float option(Option option);
// A switch: the stored value above half its range.
bool optionOn(Option option);
// Stores `value` clamped to the range (a NaN is refused with a line).
void setOption(Option option, float value);
// Back to the table's default (the stored key is removed).
void resetOption(Option option);

}  // namespace ir
