#pragma once
// A sound read from resources/PATH.wav: its format and length, so the length is known without an
// audio device. Only the header is kept; a device that plays the clip reads the file again with
// readFile(…, bytes), and decodes those bytes from memory once they pass the same checks.
//
// Clips are cached per file for the whole process, failures included: a missing or unreadable
// file logs one error naming it and yields null every time after, and the game skips the sound.
// A scene field of type AudioClipPtr is set with `clip: "sounds/explosion"`; a path with no
// readable WAV file there refuses the scene file at that node.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/FieldCodec.h"

namespace ir {

class World;

class AudioClip {
  public:
    // Integer PCM of 8, 16, 24 or 32 bits, or 32-bit float.
    enum class Encoding { Pcm, Float };

    // resources/PATH.wav of `world` (the running world when not given).
    static std::shared_ptr<const AudioClip> load(std::string_view resourcePath);
    static std::shared_ptr<const AudioClip> load(const World& world, std::string_view resourcePath);
    // As load, but says why instead of logging; for readers that refuse a file themselves.
    static std::shared_ptr<const AudioClip> tryLoad(const World& world,
                                                    std::string_view resourcePath,
                                                    std::string* why);
    // Reads a WAV header from any regular file of at most 64 MB, uncached. Null with the reason
    // in `why`. With `bytes`, a clip's file is left there as it was read and checked.
    static std::shared_ptr<const AudioClip> readFile(const std::string& filePath,
                                                     std::string* why = nullptr,
                                                     std::string* bytes = nullptr);
    // The same checks on bytes in memory; `filePath` names them in the refusal.
    static std::shared_ptr<const AudioClip> parse(std::string_view bytes,
                                                  const std::string& filePath,
                                                  std::string* why = nullptr);
    // The same samples in the same format (what a device relies on when it reads the file
    // again).
    bool sameSound(const AudioClip& other) const {
        return sampleRate_ == other.sampleRate_ && channels_ == other.channels_ &&
               bits_ == other.bits_ && encoding_ == other.encoding_ && frames_ == other.frames_;
    }

    const std::string& name() const { return name_; }  // the resource path, or the file path
    const std::string& filePath() const { return filePath_; }
    double length() const { return length_; }  // seconds at pitch 1
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    int bitsPerSample() const { return bits_; }
    Encoding encoding() const { return encoding_; }
    std::int64_t frames() const { return frames_; }  // samples per channel
    std::uint64_t id() const { return id_; }         // unique for the process

  private:
    AudioClip() = default;
    std::string name_;
    std::string filePath_;
    double length_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
    int bits_ = 0;
    Encoding encoding_ = Encoding::Pcm;
    std::int64_t frames_ = 0;
    std::uint64_t id_ = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// `"sounds/explosion"` or `{resource: "sounds/explosion"}`; null for no clip.
template <>
struct FieldCodec<AudioClipPtr> {
    static void decode(const DataNode& n, AudioClipPtr& v, LoadContext& ctx);
};

}  // namespace ir
