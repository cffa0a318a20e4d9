#pragma once
// The immediate-mode GUI pass: components draw from their onGui hook in screen pixels with the
// origin at the TOP left. What they draw is recorded for this frame and drawn over everything.
// `depth`: lower draws on top (set it before drawing, as a GUI layer number).
#include <string_view>

#include "platform/render/RenderFrame.h"
#include "platform/runtime/Math.h"

namespace ir::Gui {

void setDepth(int depth);
int depth();
void setColor(Color tint);  // multiplies what follows; white by default each frame

void drawTexture(const Rect& rect, const Texture& texture, const Rect& uv = {0, 0, 1, 1});
void box(const Rect& rect, Color fill, Color border = {0, 0, 0, 0}, float borderWidth = 0);
void label(const Rect& rect, std::string_view text, float size = 24,
           TextAnchor anchor = TextAnchor::UpperLeft, bool bold = false);
// A box with a centred label. True in the frame the left mouse button, or touch 0, is released
// inside `rect` (input positions count from the bottom left, GUI rects from the top left).
bool button(const Rect& rect, std::string_view text);
// True when an input position (pixels, bottom-left origin) is over a button of the last finished
// GUI pass or of this one so far: what the player sees drawn. Lets other input ignore clicks
// meant for a control.
bool overControl(Vec2 bottomLeftPixel);

// The recorded items of this frame (the render module copies them into the drawn frame).
const RenderFrame& recorded();
void beginFrame();  // called by the world's GUI phase

}  // namespace ir::Gui
