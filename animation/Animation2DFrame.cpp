/*
 * Turns a sprite's pixel measures into a quad and a texture rectangle once, in the constructor, so
 * that later users only read fields. Offsets are scaled and switched from y down to y up first,
 * then rotated; the texture rectangle is worked out separately and has its left and right edges
 * exchanged when the scaled width is negative.
 */
#include "animation/Animation2DFrame.h"

#include <cmath>

#include "platform/runtime/Log.h"

namespace ir::anim {

namespace {
constexpr float kScale = 0.1f;          // screen units per sprite pixel, both axes
constexpr float kScreenHeight = 32.0f;  // positions come y down; frames store y up
constexpr float kPi = 3.1415927f;
}  // namespace

Animation2DFrame::Animation2DFrame(int materialIdx, std::string_view /*name*/, int /*opacity*/,
                                   float scaleX, float scaleY, float angle, int anchorX,
                                   int anchorY, std::string_view /*wavName*/, int positionX,
                                   int positionY, int frameWidth, int frameHeight,
                                   float oryginalWidth, float oryginalHeight, float left, float top)
    : MaterialIndex(materialIdx) {
    const float theta = angle * kPi / 180.0f;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    // The rotation by -angle: the sprite turns clockwise on screen.
    auto rotate = [c, s](float u, float v) { return Vec2{u * c + v * s, v * c - u * s}; };

    const float w = scaleX * oryginalWidth * kScale;
    const float h = scaleY * oryginalHeight * kScale;
    const float cx = (oryginalWidth / 2 - static_cast<float>(anchorX)) * scaleX * kScale;
    const float cy = (static_cast<float>(anchorY) - oryginalHeight / 2) * scaleY * kScale;
    // The offset from anchor to quad centre, y already up: a 32 x 32 sprite at scale 1 with anchor
    // (0, 0) gives (1.6, -1.6) before rotation.
    Correct = rotate(cx, cy);
    FramePos.x =
        static_cast<float>(positionX) * kScale + Correct.x - static_cast<float>(anchorX) * kScale;
    FramePos.y = kScreenHeight - (static_cast<float>(positionY) * kScale - Correct.y -
                                  static_cast<float>(anchorY) * kScale);

    if (frameWidth == 0 || frameHeight == 0) {
        log::error("Animation2DFrame: the texture size is 0; the frame has no texture rectangle");
    } else {
        const float fw = static_cast<float>(frameWidth);
        const float fh = static_cast<float>(frameHeight);
        uvRect.x = left / fw;
        // Flips the vertical origin: a 32-pixel sprite at top 0 of a 128-pixel texture gets y 0.75
        // and yMax 1.
        uvRect.y = 1 - oryginalHeight / fh - top / fh;
        uvRect.xMax = uvRect.x + oryginalWidth / fw;
        uvRect.yMax = uvRect.y + oryginalHeight / fh;
    }
    if (w < 0) {
        const float right = uvRect.xMax;
        uvRect.xMax = uvRect.x;
        uvRect.x = right;
        Flags = Flags | FrameFlags::WindingCCW;
    } else {
        Flags = Flags | FrameFlags::WindingCW;
    }

    // Both corners are relative to the quad's centre, so the opposite two are their negatives; a
    // 3.2 x 3.2 quad at angle 0 stores (-1.6, -1.6) and (1.6, -1.6).
    const Vec2 a = rotate(-w / 2, -h / 2);
    const Vec2 b = rotate(w / 2, -h / 2);
    ptRect = {a.x, a.y, b.x, b.y};
}

}  // namespace ir::anim
