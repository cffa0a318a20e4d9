#pragma once
// The small types 2D frame animation shares: flag sets, winding, and the rectangle frames store.
#include <cstdint>
#include <span>
#include <utility>

namespace ir::anim {

// Triangle winding of the sprite quad; also the index into Animation2D::Faces.
enum class WindingMode : std::int32_t { CCW = 0, CW = 1 };

// Playback flags of an event. Playback honours EVENT_LOOP, EVENT_HIDE_AFTER_STOPPED and
// EVENT_REVERSE; the other bits are carried for whoever asks.
enum class AnimationFlags : std::int32_t {
    EVENT_ONCE = 0,
    EVENT_LOOP = 1,
    EVENT_HIDE_AFTER_STOPPED = 2,
    EVENT_DONT_STOP_WAV = 4,
    EVENT_PING_PONG = 8,
    EVENT_REWIND = 16,
    EVENT_REVERSE = 4096,
};

constexpr AnimationFlags operator|(AnimationFlags a, AnimationFlags b) {
    return static_cast<AnimationFlags>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr bool operator&(AnimationFlags a, AnimationFlags b) {
    return (static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b)) != 0;
}

// Carried with no behaviour attached.
enum class CloneMode : std::uint32_t { Default = 0, TheSameMaterial = 1 };
enum class AnimationType : std::uint32_t { Normal = 0, Atlas = 1 };
enum class ProgressBarFlags : std::int32_t { Horizontal = 1, Vertical = 2, Increment = 4 };

// Per frame: mirrored frames wind counter-clockwise.
enum class FrameFlags : std::int32_t { None = 0, WindingCCW = 1, WindingCW = 2 };

constexpr FrameFlags operator|(FrameFlags a, FrameFlags b) {
    return static_cast<FrameFlags>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr bool operator&(FrameFlags a, FrameFlags b) {
    return (static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b)) != 0;
}

// How an asset was imported; informational.
enum class Animation2DImportSettings : std::int32_t { Simple = 0, UseLocalTransfromation = 1 };

// Two corners stored as given: (x, y) and (xMax, yMax). Width and height follow from them and
// may be negative (a mirrored texture rectangle, a rotated quad's corner vectors).
struct Rect {
    float x = 0, y = 0, xMax = 0, yMax = 0;
    float width() const { return xMax - x; }
    float height() const { return yMax - y; }
    bool operator==(const Rect&) const = default;
};

// Names for scene and asset files.
std::span<const std::pair<const char*, int>> enumNames(WindingMode);
std::span<const std::pair<const char*, int>> enumNames(AnimationFlags);
std::span<const std::pair<const char*, int>> enumNames(Animation2DImportSettings);

}  // namespace ir::anim
