#pragma once
// One frame of a 2D animation, already turned from the authoring tool's pixel description into
// the quad geometry and texture rectangle that Animation2D writes into its mesh. Screen units:
// one sprite pixel is 0.1 units, y up; the asset's screen is 48 x 32 units.
#include <string_view>

#include "animation/Animation2DTypes.h"
#include "platform/runtime/Math.h"

namespace ir::anim {

struct Animation2DFrame {
    FrameFlags Flags = FrameFlags::None;
    Vec2 FramePos{0, 0};  // reference point; the object is placed at FramePos - Correct
    Vec2 Correct{0, 0};   // rotated offset from the object's placement to the quad centre
    Rect uvRect;          // normalised texture rectangle, origin bottom left
    Rect ptRect;          // (x, y) and (xMax, yMax): two corner vectors of the rotated quad
    int MaterialIndex = 0;

    Animation2DFrame() = default;
    // A sprite of oryginalWidth x oryginalHeight pixels at (left, top) from the top-left of a
    // frameWidth x frameHeight texture, scaled (negative mirrors), turned clockwise by `angle`
    // degrees about its anchor (pixels from the sprite's top left) and placed with that anchor
    // at (positionX, positionY) pixels from the screen's top left. name, opacity and wavName are
    // accepted and not kept. A texture size of 0 is logged and leaves the texture rectangle
    // empty.
    Animation2DFrame(int materialIdx, std::string_view name, int opacity, float scaleX,
                     float scaleY, float angle, int anchorX, int anchorY, std::string_view wavName,
                     int positionX, int positionY, int frameWidth, int frameHeight,
                     float oryginalWidth, float oryginalHeight, float left, float top);

    bool WindingCCW() const { return Flags & FrameFlags::WindingCCW; }
};

}  // namespace ir::anim
