#pragma once
// A texture drawn in the GUI pass every frame while the component is enabled and active: a
// screen-space picture (a logo, a panel) whose colour tints it, its alpha being the opacity.
//
//   - GuiTexture: {texture: "textures/logo.png", rect: [-64, 20, 128, 128], anchor: [0.5, 0],
//                  color: [1, 1, 1, 0.8], depth: 10}
//
// `rect` is x, y, width, height in pixels, y down, measured from the point `anchor` names as
// fractions of the screen (0, 0 the top left; 0.5, 0.5 the centre), so a rect stays put against
// its edge at any window size. Without a texture nothing is drawn.
#include <memory>

#include "platform/render/Texture.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace ir {

class GuiTexture : public Component {
  public:
    std::shared_ptr<Texture> texture;
    Color color;              // tint and opacity
    Vec4 rect{0, 0, 64, 64};  // pixels: x, y (down), width, height
    Vec2 anchor{0, 0};        // fractions of the screen the rect is measured from
    int depth = 0;            // lower draws on top

    void onGui();
};

}  // namespace ir
