#include "platform/backends/null/NullAudioDevice.h"

namespace ir {

void NullAudioDevice::start(VoiceId id, const AudioClipPtr& clip, float volume, float pitch,
                            bool loop) {
    voices_[id] = Voice{clip, volume, pitch, loop, false};
}

void NullAudioDevice::setVolume(VoiceId id, float volume) {
    if (auto it = voices_.find(id); it != voices_.end()) it->second.volume = volume;
}

void NullAudioDevice::setPaused(VoiceId id, bool paused) {
    if (auto it = voices_.find(id); it != voices_.end()) it->second.paused = paused;
}

void NullAudioDevice::stop(VoiceId id) {
    stopped_ += static_cast<int>(voices_.erase(id));
}

void NullAudioDevice::release(VoiceId id) {
    released_ += static_cast<int>(voices_.erase(id));
}

const NullAudioDevice::Voice* NullAudioDevice::voice(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

}  // namespace ir
