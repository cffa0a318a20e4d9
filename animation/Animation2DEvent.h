#pragma once
// One animation of a sprite: its frame rate, its playback flags and its frames in playing order.
#include <vector>

#include "animation/Animation2DFrame.h"
#include "animation/Animation2DTypes.h"

namespace ir::anim {

struct Animation2DEvent {
    float Fps = 0;  // frames per second; playback takes 1 / Fps seconds per frame
    AnimationFlags Flags = AnimationFlags::EVENT_ONCE;
    std::vector<Animation2DFrame> Frames;

    Animation2DEvent() = default;
    Animation2DEvent(float fps, AnimationFlags flags, std::vector<Animation2DFrame> frames)
        : Fps(fps), Flags(flags), Frames(std::move(frames)) {}
    // framesNo empty slots, to be filled with SetFrame; a negative count is logged and gives none.
    Animation2DEvent(float fps, int flags, int framesNo);

    // An index outside the slots is logged and nothing is stored.
    void SetFrame(int idx, const Animation2DFrame& frame);

    int frameCount() const { return static_cast<int>(Frames.size()); }
    bool Loop() const { return Flags & AnimationFlags::EVENT_LOOP; }
    bool HideAfterStop() const { return Flags & AnimationFlags::EVENT_HIDE_AFTER_STOPPED; }
    bool DontStopWav() const { return Flags & AnimationFlags::EVENT_DONT_STOP_WAV; }
};

}  // namespace ir::anim
