/*
 * Plays sounds by keeping a record of each voice and working out from the world's unscaled clock
 * whether it is still going. Starting a sound makes a record and, if the world has an audio
 * system, a device voice with an id. Pausing stores the time and resuming shifts the start, so no
 * timer has to be advanced per frame. Regular calls to syncVoices drop finished voices and pass on
 * volume changes; isPlaying and time work from the clock and do not wait for them.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(AudioSource) {
    c.field("clip", &AudioSource::clip);
    c.field("volume", &AudioSource::volume);
    c.field("pitch", &AudioSource::pitch);
    c.field("loop", &AudioSource::loop);
    c.field("playOnAwake", &AudioSource::playOnAwake);
    c.field("mute", &AudioSource::mute);
    c.field("spatialBlend", &AudioSource::spatialBlend);
    c.field("music", &AudioSource::music);
    c.op("Play", &AudioSource::play);
    c.op("Stop", &AudioSource::stop);
    c.op("Pause", &AudioSource::pause);
    c.op("UnPause", &AudioSource::unPause);
}

namespace {
// Game time is a sum of float frame steps; a sound due to end "at" a frame ends in it.
constexpr double kEpsilon = 1e-6;
}  // namespace

void AudioSource::onActivated() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDeactivated() {
    stop();
}

// A source already stopped by deactivation has no voices left here, so the second stop sends
// nothing to the device.
void AudioSource::onDestroy() {
    stop();
}

// --- playing ---

void AudioSource::play() {
    if (!canPlay("play")) return;
    // Resuming goes through unPause, so one-shots that were paused continue too.
    if (isPaused()) {
        unPause();
        return;
    }
    // The old voice ends before the clip is checked, so play() with no clip set still silences the
    // main sound.
    if (hasMain_) stopVoice(main_);
    hasMain_ = false;
    if (!clip) return;
    main_ = startVoice(clip, 1.0f, loop);
    hasMain_ = true;
}

void AudioSource::playOneShot(const AudioClipPtr& shot, float volumeScale) {
    if (!canPlay("play a one-shot") || !shot) return;
    // Written as a negated comparison so that NaN is refused along with negative values.
    if (!(volumeScale >= 0.0f)) {
        log::error("AudioSource on '" + object().name() + "': one-shot volume scale " +
                   std::to_string(volumeScale) + " is negative");
        return;
    }
    // Without an audio system nothing else would ever drop finished one-shots.
    const double t = now();
    std::erase_if(oneShots_, [&](const Voice& v) { return v.id == 0 && over(v, t); });
    oneShots_.push_back(startVoice(shot, volumeScale, false));
}

void AudioSource::stop() {
    if (hasMain_) stopVoice(main_);
    hasMain_ = false;
    for (Voice& v : oneShots_) stopVoice(v);
    oneShots_.clear();
}

void AudioSource::pause() {
    const double t = now();
    AudioSystem* system = AudioSystem::of(world());
    auto hold = [&](Voice& v) {
        // A voice already paused keeps its first pause time, since a later one would count the
        // silence as played. A finished voice is left for syncVoices to remove.
        if (v.pausedAt >= 0 || over(v, t)) return;
        v.pausedAt = t;
        if (system && v.id) system->device().setPaused(v.id, true);
    };
    if (hasMain_) hold(main_);
    for (Voice& v : oneShots_) hold(v);
}

void AudioSource::unPause() {
    const double t = now();
    AudioSystem* system = AudioSystem::of(world());
    auto resume = [&](Voice& v) {
        if (v.pausedAt < 0) return;
        // Started at 10, paused at 12 and resumed at 15, a voice gets a start of 13, so 2 seconds
        // have been played, as before the pause.
        v.startedAt += t - v.pausedAt;
        v.pausedAt = -1;
        if (system && v.id) system->device().setPaused(v.id, false);
    };
    if (hasMain_) resume(main_);
    for (Voice& v : oneShots_) resume(v);
}

// --- state ---

bool AudioSource::isPlaying() const {
    return hasMain_ && main_.pausedAt < 0 && !over(main_, now());
}

bool AudioSource::isPaused() const {
    return hasMain_ && main_.pausedAt >= 0;
}

int AudioSource::oneShotsPlaying() const {
    const double t = now();
    return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(), [&](const Voice& v) {
        return v.pausedAt < 0 && !over(v, t);
    }));
}

float AudioSource::time() const {
    if (!hasMain_) return 0;
    const double t = now();
    if (over(main_, t)) return 0;
    const double elapsed = (main_.pausedAt >= 0 ? main_.pausedAt : t) - main_.startedAt;
    // Clock seconds become clip seconds: 3 seconds at pitch 2 is position 6, which in a looping
    // clip of 4 seconds wraps to 2. The length test avoids a division by zero in fmod.
    double position = elapsed * main_.pitch;
    if (main_.loop && main_.clip->length() > 0)
        position = std::fmod(position, main_.clip->length());
    return static_cast<float>(position);
}

bool AudioSource::syncVoices(AudioSystem& system, float master) {
    const double t = now();
    AudioDevice& device = system.device();
    auto sync = [&](Voice& v) {
        if (v.pausedAt < 0 && over(v, t)) {
            // Release and not stop, so the end of the sound is not cut. Returning false makes the
            // caller below drop the record.
            if (v.id) device.release(v.id);
            return false;
        }
        const float wanted = finalVolume(v, master);
        // Compares with the volume last sent, so an unchanged level costs no device call on each
        // sync.
        if (v.id && std::fabs(wanted - v.sentVolume) > 1e-4f) {
            device.setVolume(v.id, wanted);
            v.sentVolume = wanted;
        }
        return true;
    };
    if (hasMain_ && !sync(main_)) hasMain_ = false;
    std::erase_if(oneShots_, [&](Voice& v) { return !sync(v); });
    return hasMain_ || !oneShots_.empty();
}

// --- voices ---

double AudioSource::now() const {
    return world().unscaledTime();
}

bool AudioSource::over(const Voice& v, double t) const {
    // A looping voice of zero duration is not exempt, so an empty clip ends at once and does not
    // count as playing for ever.
    if (v.loop && v.duration > 0) return false;
    const double at = v.pausedAt >= 0 ? v.pausedAt : t;
    return at - v.startedAt >= v.duration - kEpsilon;
}

float AudioSource::finalVolume(const Voice& v, float master) const {
    if (mute) return 0;
    const float source = std::clamp(volume, 0.0f, 1.0f);
    // The source and one-shot scale are capped before the master is applied: volume 0.8 with scale
    // 2 gives 1, and a master of 0.5 then gives 0.5. Capping last would let a large scale cancel
    // the master.
    return std::clamp(source * v.scale, 0.0f, 1.0f) * master;
}

bool AudioSource::canPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    log::error("AudioSource on '" + object().name() + "': cannot " + what +
               " while inactive or disabled");
    return false;
}

AudioSource::Voice AudioSource::startVoice(const AudioClipPtr& c, float scale, bool looping) {
    Voice v;
    v.clip = c;
    v.startedAt = now();
    // Clamping would let NaN through, so a pitch that is not finite becomes 1. The lower limit
    // also keeps the division below away from zero: 2 seconds at pitch 0.5 last 4.
    v.pitch = std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
    v.duration = c->length() / v.pitch;
    v.scale = scale;
    v.loop = looping;
    if (AudioSystem* system = AudioSystem::of(world())) {
        // Recorded as sent because the device starts with this volume, so the next sync stays
        // silent unless something changed.
        v.sentVolume = finalVolume(v, AudioListener::groupVolume(group()));
        v.id = system->start(*this, c, v.sentVolume, v.pitch, looping);
    }
    return v;
}

void AudioSource::stopVoice(Voice& v) {
    if (!v.id) return;
    if (AudioSystem* system = AudioSystem::of(world())) system->device().stop(v.id);
    // Clearing the id keeps a second call from stopping the same voice again.
    v.id = 0;
}

}  // namespace ir
