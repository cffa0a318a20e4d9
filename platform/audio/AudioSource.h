#pragma once
// A component that plays clips: one main clip (play, stop, pause, loop) and any number of
// one-shots layered on top. Whether a sound is playing is measured in unscaled game time
// (frames x frame seconds), never the wall clock: a clip started by play() plays for its
// length / pitch, through time scale 0, and a looping one until stopped. So logic that waits
// for a source to fall quiet runs the same headless and in a window.
//
// The source stops everything when it is deactivated or destroyed. Playing a source that is
// not active and enabled is refused with a log line. A missing clip plays nothing (its loading
// already logged). `playOnAwake` plays the clip at each activation, as pooled objects need.
// A source marked `music` follows the player's music level, every other one the effects level
// (AudioListener).
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/runtime/Component.h"

namespace ir {

class AudioSystem;

class AudioSource : public Component {
  public:
    // Pitch scales the playback rate, read when a sound starts; outside 0.1..3 it is clamped.
    static constexpr float kMinPitch = 0.1f, kMaxPitch = 3.0f;

    AudioClipPtr clip;
    float volume = 1;  // 0..1
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0;  // accepted from scenes; every sound is heard flat
    bool music = false;

    AudioGroup group() const { return music ? AudioGroup::Music : AudioGroup::Effects; }

    void onActivated();
    void onDeactivated();
    void onDestroy();

    // Starts `clip` from its beginning (or resumes it when paused), replacing the main sound.
    void play();
    // Layers `clip` at volume x volumeScale; one-shots never loop and do not touch the main
    // sound. stop() and pause() act on them too.
    void playOneShot(const AudioClipPtr& clip, float volumeScale = 1);
    void stop();
    void pause();
    void unPause();

    bool isPlaying() const;       // the main sound, unpaused and not yet over
    bool isPaused() const;        // the main sound is paused
    int oneShotsPlaying() const;  // one-shots not yet over, paused ones excluded
    // Seconds into the main clip (of the clip's own length, pitch applied; looping wraps);
    // 0 when it is not sounding.
    float time() const;

    // For AudioSystem: ends voices whose time is over, sends volume changes. `master`: what the
    // source's group is multiplied by (AudioListener::groupVolume). False when the source has
    // no voices left.
    bool syncVoices(AudioSystem& system, float master);

  private:
    struct Voice {
        VoiceId id = 0;  // 0 without an audio system
        AudioClipPtr clip;
        double startedAt = 0;  // unscaled seconds, moved on by pauses
        double pausedAt = -1;  // < 0: running
        double duration = 0;   // seconds at the voice's pitch
        float pitch = 1;
        float scale = 1;
        bool loop = false;
        float sentVolume = 0;
    };
    double now() const;
    bool over(const Voice& v, double now) const;
    float finalVolume(const Voice& v, float master) const;
    bool canPlay(const char* what) const;
    Voice startVoice(const AudioClipPtr& clip, float scale, bool loop);
    void stopVoice(Voice& v);

    bool hasMain_ = false;
    Voice main_;
    std::vector<Voice> oneShots_;
};

}  // namespace ir
