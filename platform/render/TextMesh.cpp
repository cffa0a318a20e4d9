/*
 * Turns a string and its style fields into a text draw. onCreate picks the font, which localBounds
 * measures and submit hands to the frame; until then the bounds are default and nothing is drawn.
 * The fields are read afresh on each call, so edits to them need no rebuild.
 */
#include "platform/render/TextMesh.h"

#include <array>

#include "platform/render/Assets.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

// The numbers must match the row-by-row layout that localBounds splits with % 3 and / 3. The array
// is static so the returned span outlives the call.
std::span<const std::pair<const char*, int>> enumNames(TextAnchor) {
    static const std::array<std::pair<const char*, int>, 9> names = {{
        {"upperLeft", 0},
        {"upperCenter", 1},
        {"upperRight", 2},
        {"middleLeft", 3},
        {"middleCenter", 4},
        {"middleRight", 5},
        {"lowerLeft", 6},
        {"lowerCenter", 7},
        {"lowerRight", 8},
    }};
    return names;
}

std::span<const std::pair<const char*, int>> enumNames(TextAlignment) {
    static const std::array<std::pair<const char*, int>, 3> names = {
        {{"left", 0}, {"center", 1}, {"right", 2}}};
    return names;
}

IR_COMPONENT(TextMesh) {
    c.inherit<Renderer>();
    c.field("text", &TextMesh::text);
    c.field("characterSize", &TextMesh::characterSize);
    c.field("anchor", &TextMesh::anchor);
    c.field("alignment", &TextMesh::alignment);
    c.field("lineSpacing", &TextMesh::lineSpacing);
    c.field("color", &TextMesh::color);
    c.field("bold", &TextMesh::bold);
}

void TextMesh::onCreate() {
    // Non-owning pointer: the font must be kept alive elsewhere.
    font_ = assets::font(bold).get();
}

Bounds TextMesh::localBounds() const {
    if (!font_) return {};
    glm::vec2 size = font_->measure(text, characterSize, lineSpacing);
    // Anchor columns: left, centre, right; rows: upper, middle, lower.
    int a = static_cast<int>(anchor);
    float x0 = (a % 3 == 0) ? 0 : (a % 3 == 1 ? -size.x / 2 : -size.x);
    // y1 is the top edge. For size (4, 2) and anchor 4, x0 = -2 and y1 = 1, so the box runs from
    // (-2, -1) to (2, 1).
    float y1 = (a / 3 == 0) ? 0 : (a / 3 == 1 ? size.y / 2 : size.y);
    return {{x0, y1 - size.y, 0}, {x0 + size.x, y1, 0}};
}

void TextMesh::submit(RenderFrame& frame, const Mat4& world) const {
    if (!font_ || text.empty()) return;
    TextStyle style;
    style.size = characterSize;
    style.anchor = anchor;
    style.alignment = alignment;
    style.lineSpacing = lineSpacing;
    glm::vec4 tint = color.vec();
    // A material, when given, carries the fades (Tween::fadeTo changes its alpha).
    if (const Material* m = drawnMaterial()) tint.a *= m->mainColor().a;
    // The mask keeps the shift within 32 bits; layer 33 would select bit 1.
    frame.addText(*font_, text, world, style, tint, 1u << (object().layer() & 31));
}

}  // namespace ir
