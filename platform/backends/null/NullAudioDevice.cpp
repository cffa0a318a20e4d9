/*
 * Keeps a list of voices sorted by id and changes it as the mixer calls, playing nothing. Lookups
 * share one binary search, so start() must insert in id order. Calls for an unknown id change
 * nothing, counters included.
 */
#include "platform/backends/null/NullAudioDevice.h"

#include <algorithm>

namespace ir {

namespace {
// The voice of `id` in a list in id order, or the end.
template <class Voices>
auto voiceAt(Voices& voices, VoiceId id) {
    auto it = std::lower_bound(voices.begin(), voices.end(), id,
                               [](const auto& v, VoiceId key) { return v.first < key; });
    return it != voices.end() && it->first == id ? it : voices.end();
}
}  // namespace

bool NullAudioDevice::erase(VoiceId id) {
    auto it = voiceAt(voices_, id);
    if (it == voices_.end()) return false;
    voices_.erase(it);
    return true;
}

void NullAudioDevice::start(VoiceId id, const AudioClipPtr& clip, float volume, float pitch,
                            bool loop) {
    // A restarted id is overwritten whole, so its earlier pause is cleared too.
    const Voice v{clip, volume, pitch, loop, false};
    if (auto it = voiceAt(voices_, id); it != voices_.end()) {
        it->second = v;
        return;
    }
    // Inserting before the first larger id keeps the order: 5 goes between 3 and 7.
    auto at = std::find_if(voices_.begin(), voices_.end(),
                           [id](const auto& other) { return other.first > id; });
    voices_.insert(at, {id, v});
}

void NullAudioDevice::setVolume(VoiceId id, float volume) {
    if (auto it = voiceAt(voices_, id); it != voices_.end()) it->second.volume = volume;
}

void NullAudioDevice::setPaused(VoiceId id, bool paused) {
    if (auto it = voiceAt(voices_, id); it != voices_.end()) it->second.paused = paused;
}

void NullAudioDevice::stop(VoiceId id) {
    // Differs from release() only in which counter goes up.
    stopped_ += erase(id) ? 1 : 0;
}

void NullAudioDevice::release(VoiceId id) {
    released_ += erase(id) ? 1 : 0;
}

const NullAudioDevice::Voice* NullAudioDevice::voice(VoiceId id) const {
    auto it = voiceAt(voices_, id);
    // The pointer refers into the vector, so a later start, stop or release can invalidate it.
    return it == voices_.end() ? nullptr : &it->second;
}

}  // namespace ir
