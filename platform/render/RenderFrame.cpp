/*
 * Gathers one frame's drawing work into flat lists that a render device reads afterwards. Entries
 * keep the addresses of meshes, materials, fonts and textures, not copies, while characters are
 * copied into textPool and found again by offset and length. Particles join the batch begun last,
 * so beginParticles() has to come before addParticle().
 */
#include "platform/render/RenderFrame.h"

#include "platform/runtime/Log.h"

namespace ir {

// Batches and text entries index into particles and textPool, so the lists are emptied together;
// keeping some would leave stale offsets.
void RenderFrame::clear() {
    cameras.clear();
    items.clear();
    particles.clear();
    particleBatches.clear();
    texts.clear();
    gui.clear();
    textPool.clear();
}

DrawItem& RenderFrame::addDraw(const Mesh& mesh, const Material& material, const glm::mat4& world,
                               std::uint32_t layerBit) {
    // The returned reference holds only until the next item is added, because a growing vector
    // moves its elements. Callers set extra fields such as the colour straight away.
    DrawItem& d = items.emplace_back();
    d.mesh = &mesh;
    d.material = &material;
    d.world = world;
    d.layerBit = layerBit;
    return d;
}

ParticleBatch& RenderFrame::beginParticles(const Material& material, std::uint32_t layerBit) {
    ParticleBatch& b = particleBatches.emplace_back();
    b.material = &material;
    b.layerBit = layerBit;
    // The batch begins where the list ends now: with 10 particles stored, first is 10 and count
    // grows from 0 as addParticle() appends.
    b.first = static_cast<std::uint32_t>(particles.size());
    return b;
}

void RenderFrame::addParticle(glm::vec3 position, float size, glm::vec4 color) {
    if (particleBatches.empty()) {
        log::error("RenderFrame::addParticle: no batch begun; particle dropped");
        return;
    }
    particles.push_back({position, size, color});
    ++particleBatches.back().count;
}

std::uint32_t RenderFrame::pushText(std::string_view text) {
    // An offset stays right when append() moves the pool's storage, which a pointer would not.
    // After a two-character text the next one starts at 2.
    const auto offset = static_cast<std::uint32_t>(textPool.size());
    textPool.append(text);
    return offset;
}

TextItem& RenderFrame::addText(const Font& font, std::string_view text, const glm::mat4& world,
                               const TextStyle& style, glm::vec4 color, std::uint32_t layerBit) {
    TextItem& t = texts.emplace_back();
    t.font = &font;
    t.textOffset = pushText(text);
    t.textLength = static_cast<std::uint32_t>(text.size());
    t.world = world;
    t.style = style;
    t.color = color;
    t.layerBit = layerBit;
    return t;
}

GuiItem& RenderFrame::addGuiTexture(const Texture& texture, Rect rect, glm::vec4 color, Rect uv,
                                    int depth) {
    GuiItem& g = gui.emplace_back();
    g.kind = GuiKind::Texture;
    g.depth = depth;
    g.rect = rect;
    g.color = color;
    g.texture = &texture;
    g.uv = uv;
    return g;
}

GuiItem& RenderFrame::addGuiBox(Rect rect, glm::vec4 fill, glm::vec4 border, float borderWidth,
                                int depth) {
    GuiItem& g = gui.emplace_back();
    g.kind = GuiKind::Box;
    g.depth = depth;
    g.rect = rect;
    g.color = fill;
    g.borderColor = border;
    g.borderWidth = borderWidth;
    return g;
}

GuiItem& RenderFrame::addGuiText(const Font& font, std::string_view text, Rect rect,
                                 const TextStyle& style, glm::vec4 color, int depth) {
    GuiItem& g = gui.emplace_back();
    g.kind = GuiKind::Text;
    g.depth = depth;
    g.rect = rect;
    g.color = color;
    g.font = &font;
    g.textOffset = pushText(text);
    g.textLength = static_cast<std::uint32_t>(text.size());
    g.style = style;
    return g;
}

std::string_view RenderFrame::text(std::uint32_t offset, std::uint32_t length) const {
    // Comparing length with what remains avoids adding two 32-bit numbers that could wrap. In a
    // pool of 10, offset 8 allows a length of up to 2; anything longer gives an empty view.
    if (offset > textPool.size() || length > textPool.size() - offset) return {};
    return std::string_view(textPool).substr(offset, length);
}

}  // namespace ir
