#include "platform/audio/AudioListener.h"

#include <string>

#include "platform/runtime/Log.h"

namespace ir {

IR_COMPONENT(AudioListener) {}

namespace {
float g_masterVolume = 1.0f;
}

float AudioListener::volume() {
    return g_masterVolume;
}

void AudioListener::setVolume(float volume) {
    if (!(volume >= 0.0f && volume <= 1.0f)) {
        log::error("AudioListener volume " + std::to_string(volume) + " is outside 0..1");
        volume = volume > 1.0f ? 1.0f : 0.0f;  // NaN lands on silence
    }
    g_masterVolume = volume;
}

}  // namespace ir
