/*
 * Registers the component's fields and, on submit, turns its mesh, material and optional colour
 * into one draw item of the frame.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/Assets.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

IR_COMPONENT(MeshRenderer) {
    c.inherit<Renderer>();
    c.field("mesh", &MeshRenderer::mesh);
    c.field("useColor", &MeshRenderer::useColor);
    c.field("color", &MeshRenderer::color);
}

void MeshRenderer::submit(RenderFrame& frame, const Mat4& world) const {
    const Material* m = drawnMaterial();
    if (!mesh || !m) return;
    // The mask keeps the shift within 32 bits: layer 33 lands on bit 1.
    DrawItem& item = frame.addDraw(*mesh, *m, world, 1u << (object().layer() & 31));
    if (useColor) {
        item.hasColor = true;
        item.color = color.vec();
    }
}

}  // namespace ir
