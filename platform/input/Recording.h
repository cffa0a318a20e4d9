#pragma once
// A run as a file (`--record FILE`, `--replay FILE`): what makes it repeat, then what the input
// source reported in each frame. A run is deterministic for its seed, its stored settings and
// its input, so playing the input back frame for frame gives the same run and the same trace.
//
// Recorded at the InputFrame level, so every source (the window, a script, the autoplay)
// records the same way and a replay needs none of them: the autoplay's decisions are in its
// recorded tilt and key presses.
//
// The file (bytes::frame, magic "IRONREC\x1a", format version kRecordingFormat) holds, in its
// body, varints unless said:
//   game version (text), first scene (text), seed, frame seconds (f32), screen width, height,
//   flags (bit 0: --ads ready), the stored settings at start (count, then each: key (text),
//   type (0 int: signed varint, 1 float: f32, 2 string: text)), frames played, and the frames in
//   which something changed (count, then each: frames skipped since the previous one, a mask
//   (bit 0 events follow, bits 1-3 tilt x y z changed, bit 4 tilt gone, bit 5 screen changed,
//   bit 6 acts follow), the event count and events, the changed tilt components (f32), the
//   screen size, the act count and acts (kind byte, target text)).
// An event is a tag byte (type in bits 0-2, down in bit 3, touch phase in bits 4-6) then key,
// button or pad (one byte), or finger (signed varint) and position (two f32).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/input/InputSource.h"

namespace ir {

inline constexpr std::uint16_t kRecordingFormat = 1;
inline constexpr std::uint64_t kMaxRecordingBytes = 32ull << 20;
// What a file may make the reader hold, whatever its size says.
inline constexpr std::size_t kMaxRecordedEvents = 4'000'000;
inline constexpr std::size_t kMaxRecordedSettings = 4096;
inline constexpr std::size_t kMaxRecordedText = 65536;
inline constexpr std::size_t kMaxChangedFrames = 2'000'000;
inline constexpr std::int64_t kMaxRecordedFrames = std::int64_t{1} << 32;

// The version a recording must carry to be replayed by this build.
std::string_view gameVersion();

struct StoredSetting {
    std::string key;
    std::variant<std::int32_t, float, std::string> value;
};

// An act of the source on the world besides input, told by the source (the autoplay presses
// HUD buttons through the touch dispatcher): a kind and a target, meaning what the app gives them.
struct DriverAction {
    std::uint8_t kind = 0;
    std::string target;
};

struct RecordedFrame {
    std::int64_t frame = 0;
    std::vector<InputEvent> events;
    std::vector<DriverAction> actions;  // done during the source's poll, before its events
    bool tiltChanged = false;
    std::optional<Vec3> tilt;
    bool screenChanged = false;
    int screenWidth = 0, screenHeight = 0;
};

struct Recording {
    std::string gameVersion{ir::gameVersion()};
    std::string scene;
    std::uint64_t seed = 1;
    float frameSeconds = 0.02f;
    int screenWidth = 1280, screenHeight = 720;
    bool adsReady = false;
    std::vector<StoredSetting> settings;  // as they were when the run started
    std::int64_t frameCount = 0;          // frames played, changed or not
    std::vector<RecordedFrame> frames;    // the frames where something changed, in order
};

std::string encodeRecording(const Recording& recording);
// "" when `bytes` is a recording of this game version (then in `out`), else what is wrong with
// it ("not a recording file", "recorded by version 1.2 (this is 1.3)", "cut short ...",
// "damaged ...", "bad frame 12 ..."). Safe on any bytes; keeps to the limits above.
std::string decodeRecording(std::string_view bytes, Recording& out);
// A regular file of at most kMaxRecordingBytes, decoded; "PATH: what is wrong" otherwise.
std::string loadRecording(const std::string& path, Recording& out);
// Atomically; "PATH: cannot be written: reason" when it fails.
std::string saveRecording(const std::string& path, const Recording& recording);

// Passes on what `inner` reports and keeps each frame's changes in `into`.
class RecordingSource : public InputSource {
  public:
    RecordingSource(std::unique_ptr<InputSource> inner, Recording& into);
    void poll(std::int64_t frame, InputFrame& out) override;
    InputSource* inner() const { return inner_.get(); }
    // An act of the inner source during its poll, kept with that frame.
    void note(std::uint8_t kind, const std::string& target) { pending_.push_back({kind, target}); }

  private:
    std::unique_ptr<InputSource> inner_;
    Recording& into_;
    std::vector<DriverAction> pending_;
};

// Reports a recording's frames again, frame for frame; `perform` does each frame's acts first.
class ReplaySource : public InputSource {
  public:
    using Performer = std::function<void(const DriverAction&)>;
    explicit ReplaySource(std::vector<RecordedFrame> frames, Performer perform = nullptr);
    void poll(std::int64_t frame, InputFrame& out) override;

  private:
    std::vector<RecordedFrame> frames_;
    Performer perform_;
    std::size_t next_ = 0;
};

}  // namespace ir
