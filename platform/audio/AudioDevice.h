#pragma once
// What makes sound: the SDL_mixer device in a window, the null device headless. A device only
// sounds what it is told; whether a sound is still playing is decided above it, on unscaled game
// time (AudioSource), so a run behaves the same with or without a sound card.
//
// A voice is one sounding of a clip; ids are never reused. Calls naming an unknown voice are
// ignored (the voice may have been dropped when the device ran out of channels).
#include <cstdint>

#include "platform/audio/AudioClip.h"

namespace ir {

using VoiceId = std::uint64_t;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual const char* name() const = 0;

    // `volume` is final (source, one-shot scale, mute and master applied), 0..1. `pitch` scales
    // the playback rate (and so shortens or lengthens the sound); it is fixed for the voice.
    virtual void start(VoiceId id, const AudioClipPtr& clip, float volume, float pitch,
                       bool loop) = 0;
    virtual void setVolume(VoiceId id, float volume) = 0;
    virtual void setPaused(VoiceId id, bool paused) = 0;
    // Silences the voice now (stop, pause-then-stop, destroyed source).
    virtual void stop(VoiceId id) = 0;
    // The voice's length has passed in game time: forget it, letting any tail still in the
    // device's buffers play out rather than cutting it.
    virtual void release(VoiceId id) = 0;
};

}  // namespace ir
