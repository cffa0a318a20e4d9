#pragma once
// Sound through SDL_mixer: one mixer channel per voice, allocated on demand (16 at first,
// doubling up to 256; past that a new sound is dropped with one log line). Volume is set per
// channel; a pitch other than 1 plays a resampled copy of the clip made once per clip and
// pitch (to 1/100). Only one device can be open at a time (SDL_mixer's own limit).
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/audio/AudioDevice.h"

struct Mix_Chunk;

namespace ir {

class SdlAudioDevice : public AudioDevice {
  public:
    // Opens the default output; null with the reason in `why` when there is no device.
    static std::unique_ptr<SdlAudioDevice> open(std::string* why);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    const char* name() const override { return "sdl"; }
    void start(VoiceId id, const AudioClipPtr& clip, float volume, float pitch, bool loop) override;
    void setVolume(VoiceId id, float volume) override;
    void setPaused(VoiceId id, bool paused) override;
    void stop(VoiceId id) override;
    void release(VoiceId id) override;

    int channelCount() const { return static_cast<int>(owner_.size()); }
    int channelOf(VoiceId id) const;  // -1 when the voice has none
    bool sounding(VoiceId id) const;  // its channel is playing (or paused)

  private:
    SdlAudioDevice() = default;
    struct Chunk {
        Mix_Chunk* chunk = nullptr;
        std::vector<unsigned char> samples;  // owned by us for resampled copies
    };
    Mix_Chunk* chunkFor(const AudioClip& clip, float pitch);
    int freeChannel();

    std::map<std::pair<std::uint64_t, int>, Chunk> chunks_;  // (clip, pitch in 1/100)
    std::unordered_map<VoiceId, int> channels_;
    std::vector<VoiceId> owner_;  // per channel; 0 = free
    int frequency_ = 0;
    int outChannels_ = 0;
    bool sixteenBit_ = false;
    bool warnedFull_ = false;
    bool warnedPitch_ = false;
};

// The device for a window run: SDL_mixer, or the null device with one log line when no sound
// device can be opened.
std::unique_ptr<AudioDevice> openWindowAudioDevice();

}  // namespace ir
