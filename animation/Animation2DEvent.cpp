/*
 * Sizes an event's frame list up front, then fills it slot by slot, so the constructor's count
 * limits what SetFrame accepts.
 */
#include "animation/Animation2DEvent.h"

#include <string>

#include "platform/runtime/Log.h"

namespace ir::anim {

Animation2DEvent::Animation2DEvent(float fps, int flags, int framesNo)
    : Fps(fps), Flags(static_cast<AnimationFlags>(flags)) {
    if (framesNo < 0) {
        log::error("Animation2DEvent: a negative frame count (" + std::to_string(framesNo) +
                   ") gives no frames");
        // Fps and Flags are already set here; Frames stays empty, so SetFrame refuses even index
        // 0.
        return;
    }
    Frames.resize(static_cast<std::size_t>(framesNo));
}

void Animation2DEvent::SetFrame(int idx, const Animation2DFrame& frame) {
    // Tested while signed: cast first, -1 would become a huge index. Three slots accept 0 to 2.
    if (idx < 0 || idx >= frameCount()) {
        log::error("Animation2DEvent.SetFrame: no slot " + std::to_string(idx) +
                   " (the event has " + std::to_string(frameCount()) + ")");
        return;
    }
    Frames[static_cast<std::size_t>(idx)] = frame;
}

}  // namespace ir::anim
