#pragma once
// The ears of the scene, usually on the main camera, and the master volume. Sounds are heard
// flat, so the listener's placement does not matter; the master volume multiplies every sound
// at once (applied at the end of the frame it changes in).
#include "platform/runtime/Component.h"

namespace ir {

class AudioListener : public Component {
  public:
    // 0..1; values outside are clamped with a log line. Kept for the whole process.
    static float volume();
    static void setVolume(float volume);
};

}  // namespace ir
