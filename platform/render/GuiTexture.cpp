/*
 * Draws a tinted picture in each GUI pass, turning the anchor fraction plus pixel offset into a
 * screen rectangle.
 */
#include "platform/render/GuiTexture.h"

#include "platform/input/Input.h"
#include "platform/render/Assets.h"
#include "platform/render/Gui.h"

namespace ir {

IR_COMPONENT(GuiTexture) {
    c.field("texture", &GuiTexture::texture);
    c.field("color", &GuiTexture::color);
    c.field("rect", &GuiTexture::rect);
    c.field("anchor", &GuiTexture::anchor);
    c.field("depth", &GuiTexture::depth);
}

void GuiTexture::onGui() {
    if (!texture) return;
    // On a screen 800 pixels wide, anchor.x 0.5 and rect.x -64 give 400 - 64 = 336.
    const float x = anchor.x * static_cast<float>(Input::screenWidth()) + rect.x;
    const float y = anchor.y * static_cast<float>(Input::screenHeight()) + rect.y;
    const int previous = Gui::depth();
    Gui::setDepth(depth);
    Gui::setColor(color);
    Gui::drawTexture({x, y, rect.z, rect.w}, *texture);
    // The tint goes back to the default, not to an earlier value as the depth does.
    Gui::setColor({});
    Gui::setDepth(previous);
}

}  // namespace ir
