#include "platform/render/Gui.h"

#include <cstdint>
#include <vector>

#include "platform/input/Input.h"
#include "platform/render/Assets.h"
#include "platform/runtime/World.h"

namespace ir::Gui {

namespace {
struct State {
    RenderFrame frame;  // only its GUI list and text pool are used
    int depth = 0;
    Color tint;
    std::vector<Rect> controls, shownControls;  // button rects of this pass and the last one
    // The world frame the recording belongs to.
    std::uint64_t worldOf = 0;
    std::int64_t frameOf = -1;
};
std::uint64_t currentWorld() {
    const World* w = World::currentOrNull();
    return w ? w->serial() : 0;
}
std::int64_t currentFrame() {
    const World* w = World::currentOrNull();
    return w ? w->frameCount() : -1;
}
void restart(State& s, std::int64_t frame) {
    s.worldOf = currentWorld();
    s.frame.clear();
    s.depth = 0;
    s.tint = Color();
    s.shownControls.swap(s.controls);
    s.controls.clear();
    s.frameOf = frame;
}
State& stored() {
    static State s;
    return s;
}
// The recording, begun afresh in a new world frame even where no render system begins it
// (headless runs), so it never grows from frame to frame.
State& state() {
    State& s = stored();
    const std::int64_t frame = currentFrame();
    if (frame >= 0 && (frame != s.frameOf || currentWorld() != s.worldOf)) restart(s, frame);
    return s;
}
bool contains(const Rect& r, Vec2 bottomLeftPixel) {
    const float x = bottomLeftPixel.x;
    const float y = static_cast<float>(Input::screenHeight()) - bottomLeftPixel.y;
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}
glm::vec4 tinted(const Color& c) {
    const Color& t = state().tint;
    return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
}
}  // namespace

void beginFrame() {
    State& s = stored();
    const std::int64_t frame = currentFrame();
    if (frame < 0 || frame != s.frameOf || currentWorld() != s.worldOf)
        restart(s, frame);  // once per world frame
}

// Read between frames too (tests, the window loop): what the last pass recorded, never reset.
const RenderFrame& recorded() {
    return stored().frame;
}
void setDepth(int d) {
    state().depth = d;
}
int depth() {
    return state().depth;
}
void setColor(Color tint) {
    state().tint = tint;
}

void drawTexture(const Rect& rect, const Texture& texture, const Rect& uv) {
    state().frame.addGuiTexture(texture, rect, tinted(Color()), uv, state().depth);
}

void box(const Rect& rect, Color fill, Color border, float borderWidth) {
    state().frame.addGuiBox(rect, tinted(fill), tinted(border), borderWidth, state().depth);
}

void label(const Rect& rect, std::string_view text, float size, TextAnchor anchor, bool bold) {
    const Font* font = assets::font(bold).get();
    if (!font) return;
    TextStyle style;
    style.size = size;
    style.anchor = anchor;
    state().frame.addGuiText(*font, text, rect, style, tinted(Color()), state().depth);
}

bool button(const Rect& rect, std::string_view text) {
    box(rect, {0.15f, 0.15f, 0.15f, 0.8f}, {0.9f, 0.9f, 0.9f, 1}, 2);
    label(rect, text, 20, TextAnchor::MiddleCenter);
    state().controls.push_back(rect);
    if (Input::getMouseButtonUp(0) && contains(rect, Input::mousePosition())) return true;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::touch(i);
        if (t.fingerId == 0 && t.phase == TouchPhase::Ended && contains(rect, t.position))
            return true;
    }
    return false;
}

bool overControl(Vec2 bottomLeftPixel) {
    const State& s = state();
    for (const Rect& r : s.controls)
        if (contains(r, bottomLeftPixel)) return true;
    for (const Rect& r : s.shownControls)
        if (contains(r, bottomLeftPixel)) return true;
    return false;
}

}  // namespace ir::Gui
