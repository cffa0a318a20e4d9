#pragma once
// The ears of the scene, usually on the main camera, and the master volume. Sounds are heard
// flat, so the listener's placement does not matter; the master volume multiplies every sound
// at once (applied at the end of the frame it changes in).
//
// Beside the master volume, which the game switches (sound off, the pause, a full-screen ad),
// stands the player's mix: one level for every sound and one per group. A sound plays at its own
// volume x the master volume x the mix level x its group's level, so switching the sound off
// and on again never loses the player's levels.
#include <cstdint>

#include "platform/runtime/Component.h"

namespace ir {

enum class AudioGroup : std::uint8_t { Effects, Music, Count };

class AudioListener : public Component {
  public:
    // 0..1; values outside are clamped with a log line. Kept for the whole process.
    static float volume();
    static void setVolume(float volume);

    // The player's levels, 0..1, clamped as setVolume clamps. Kept for the whole process.
    static float mixLevel();
    static void setMixLevel(float level);
    static float groupLevel(AudioGroup group);
    static void setGroupLevel(AudioGroup group, float level);
    // What a sound of `group` is multiplied by: master volume x mix level x group level.
    static float groupVolume(AudioGroup group);
};

}  // namespace ir
