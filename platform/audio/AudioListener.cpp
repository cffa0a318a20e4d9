/*
 * Keeps the volume levels in variables shared by the whole process, so they belong to no single
 * listener component. Setters pass through one range check before they store, and the group volume
 * is multiplied afresh at each call, so a change shows in the next read.
 */
#include "platform/audio/AudioListener.h"

#include <string>

#include "platform/runtime/Log.h"

namespace ir {

IR_COMPONENT(AudioListener) {}

namespace {
float g_masterVolume = 1.0f;
float g_mixLevel = 1.0f;
// One starting level per group; a group added without a value here would start at 0, which is
// silence.
float g_groupLevels[static_cast<int>(AudioGroup::Count)] = {1.0f, 1.0f};

float checked(const char* what, float level) {
    if (level >= 0.0f && level <= 1.0f) return level;
    log::error(std::string("AudioListener ") + what + " " + std::to_string(level) +
               " is outside 0..1");
    return level > 1.0f ? 1.0f : 0.0f;  // NaN lands on silence
}

float& groupSlot(AudioGroup group) {
    const int i = static_cast<int>(group);
    // A value outside the array, Count included, falls back to slot 0, the Effects level.
    return g_groupLevels[i >= 0 && i < static_cast<int>(AudioGroup::Count) ? i : 0];
}
}  // namespace

float AudioListener::volume() {
    return g_masterVolume;
}

void AudioListener::setVolume(float volume) {
    g_masterVolume = checked("volume", volume);
}

float AudioListener::mixLevel() {
    return g_mixLevel;
}

void AudioListener::setMixLevel(float level) {
    g_mixLevel = checked("mix level", level);
}

float AudioListener::groupLevel(AudioGroup group) {
    return groupSlot(group);
}

void AudioListener::setGroupLevel(AudioGroup group, float level) {
    groupSlot(group) = checked("group level", level);
}

float AudioListener::groupVolume(AudioGroup group) {
    return g_masterVolume * g_mixLevel * groupSlot(group);
}

}  // namespace ir
