#pragma once
// The silent device for headless runs and tests, and the fallback when a window run finds no
// sound card. It keeps what a real device would be sounding (clip, final volume, pitch, loop,
// pause) so tests can see what the mixer was asked for, and makes no sound.
#include <utility>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace ir {

class NullAudioDevice : public AudioDevice {
  public:
    struct Voice {
        AudioClipPtr clip;
        float volume = 0;
        float pitch = 1;
        bool loop = false;
        bool paused = false;
    };

    const char* name() const override { return "null"; }
    void start(VoiceId id, const AudioClipPtr& clip, float volume, float pitch, bool loop) override;
    void setVolume(VoiceId id, float volume) override;
    void setPaused(VoiceId id, bool paused) override;
    void stop(VoiceId id) override;
    void release(VoiceId id) override;

    // By id, in order. Kept in a list, not a map: a voice started every few frames allocates
    // nothing once the list has grown.
    const std::vector<std::pair<VoiceId, Voice>>& voices() const { return voices_; }
    const Voice* voice(VoiceId id) const;
    int stopped() const { return stopped_; }    // voices silenced before their end
    int released() const { return released_; }  // voices that ran their length

  private:
    // Takes the voice out; whether there was one.
    bool erase(VoiceId id);
    std::vector<std::pair<VoiceId, Voice>> voices_;
    int stopped_ = 0;
    int released_ = 0;
};

}  // namespace ir
