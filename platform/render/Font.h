#pragma once
// A TrueType font rasterised once into a glyph atlas (FreeType). The atlas is white with the
// glyph coverage in alpha, so any "texture x colour" shader draws it. Text is laid out in a
// y-up plane: `size` is the font's pixel height (ascender to descender) in whatever unit the
// caller draws in (world units for 3D text, pixels for the GUI). Covers printable ASCII and
// Latin-1; other characters show as '?'. '\n' breaks lines. Input is UTF-8.
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ir {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class TextAlignment { Left, Center, Right };

struct TextStyle {
    float size = 1.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    float lineSpacing = 1.0f;  // multiple of the font's line advance
};

// One glyph: a rectangle in layout units (y up, origin at the anchor point) and its atlas uvs.
struct GlyphQuad {
    glm::vec2 min, max;
    glm::vec2 uvMin, uvMax;
};

class Font {
  public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // A missing, unreadable or damaged font logs one error naming the path and returns null
    // (callers then draw no text). bakePixels: glyph height in the atlas; larger is sharper
    // when drawn big.
    static std::shared_ptr<Font> load(const std::string& ttfPath, int bakePixels = 48);
    // The same from the file's bytes; `name` names it in the log.
    static std::shared_ptr<Font> fromMemory(std::string_view bytes, const std::string& name,
                                            int bakePixels = 48);

    const std::string& name() const { return name_; }
    const std::shared_ptr<Texture>& atlas() const { return atlas_; }
    // Distance between baselines at `size`, before line spacing.
    float lineAdvance(float size) const { return lineAdvance_ * size; }
    float ascent(float size) const { return ascent_ * size; }
    float descent(float size) const { return descent_ * size; }  // negative: below baseline

    // Width of the longest line and height of the block, as layout() places it.
    glm::vec2 measure(std::string_view text, float size, float lineSpacing = 1.0f) const;
    // Appends one quad per visible glyph to `out` (cleared first).
    void layout(std::string_view text, const TextStyle& style, std::vector<GlyphQuad>& out) const;
    // Rewrites `out` as the text's quads in the xy plane, readable by a camera looking along +z
    // (clockwise front faces towards -z), uvs into atlas(), vertex colour `color`.
    void buildMesh(std::string_view text, const TextStyle& style, glm::vec4 color, Mesh& out) const;

  private:
    struct Glyph {
        glm::vec2 min{0}, max{0};  // per unit size, y up from the baseline
        glm::vec2 uvMin{0}, uvMax{0};
        float advance = 0;
        bool visible = false;
    };
    const Glyph& glyph(std::uint32_t codepoint) const;
    float kerning(std::uint32_t a, std::uint32_t b) const;
    float lineWidth(std::string_view line) const;  // per unit size

    std::string name_;
    std::shared_ptr<Texture> atlas_;
    std::array<Glyph, 256> glyphs_{};  // by Latin-1 codepoint
    std::vector<float> kern_;          // 95 x 95 printable-ASCII pairs, per unit size
    float ascent_ = 0.8f, descent_ = -0.2f, lineAdvance_ = 1.2f;
};

}  // namespace ir
