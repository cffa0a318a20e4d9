/*
 * Starts voices on the audio device and keeps the list of sources that have some. start numbers
 * each voice and lists its source; frameEnd has each listed source bring its voices up to date at
 * the current group volume and drops those whose syncVoices returns false.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cassert>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"

namespace ir {

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioDevice> device)
    : world_(world), device_(std::move(device)) {
    assert(device_ && "an audio system needs a device (the null device when silent)");
    world_.addSubsystem(this);
}

AudioSystem::~AudioSystem() {
    world_.removeSubsystem(this);
}

VoiceId AudioSystem::start(AudioSource& source, const AudioClipPtr& clip, float volume, float pitch,
                           bool loop) {
    const VoiceId id = nextVoice_++;
    device_->start(id, clip, volume, pitch, loop);
    Ref<AudioSource> ref(&source);
    // A source with several voices is listed once, so frameEnd syncs it once a frame.
    if (std::find(sources_.begin(), sources_.end(), ref) == sources_.end()) sources_.push_back(ref);
    return id;
}

void AudioSystem::frameEnd(World&) {
    const float effects = AudioListener::groupVolume(AudioGroup::Effects);
    const float music = AudioListener::groupVolume(AudioGroup::Music);
    // A destroyed source stopped its voices on the way out; only the handle is left here.
    std::erase_if(sources_, [&](const Ref<AudioSource>& ref) {
        AudioSource* s = ref.get();
        return !s || !s->syncVoices(*this, s->music ? music : effects);
    });
}

}  // namespace ir
