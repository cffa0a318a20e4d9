#include "platform/render/Font.h"

#include "platform/runtime/Log.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace ir {

namespace {

constexpr int kFirstAscii = 32, kLastAscii = 126, kAsciiCount = kLastAscii - kFirstAscii + 1;
constexpr int kFirstLatin1 = 160, kLatin1Count = 96;

// Decodes one UTF-8 sequence at text[i], advancing i; malformed input yields '?'.
std::uint32_t nextCodepoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i++);
    if (b0 < 0x80) return b0;
    int extra = 0;
    std::uint32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1Fu;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0Fu;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07u;
    } else {
        return '?';
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (byte(i++) & 0x3Fu);
    }
    return cp;
}

template <class F>
void forEachLine(std::string_view text, F&& f) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            f(text.substr(start));
            return;
        }
        f(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

std::shared_ptr<Font> Font::load(const std::string& ttfPath, int bakePixels) {
    std::ifstream in(ttfPath, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    const int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
        log::error("font " + ttfPath + ": " +
                   (data.empty() ? "cannot read the file" : "not a TrueType font"));
        return nullptr;
    }
    const int bake = std::clamp(bakePixels, 8, 256);
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(bake));
    const float perUnit = 1.0f / static_cast<float>(bake);

    auto font = std::shared_ptr<Font>(new Font());
    font->name_ = ttfPath;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    font->ascent_ = static_cast<float>(ascent) * scale * perUnit;
    font->descent_ = static_cast<float>(descent) * scale * perUnit;
    font->lineAdvance_ = static_cast<float>(ascent - descent + gap) * scale * perUnit;

    std::vector<stbtt_packedchar> ascii(kAsciiCount), latin1(kLatin1Count);
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = static_cast<float>(bake);
    ranges[0].first_unicode_codepoint_in_range = kFirstAscii;
    ranges[0].num_chars = kAsciiCount;
    ranges[0].chardata_for_range = ascii.data();
    ranges[1].font_size = static_cast<float>(bake);
    ranges[1].first_unicode_codepoint_in_range = kFirstLatin1;
    ranges[1].num_chars = kLatin1Count;
    ranges[1].chardata_for_range = latin1.data();

    // Grow the atlas until every glyph fits; padding keeps mipmaps from bleeding neighbours.
    int w = 256, h = 256;
    std::vector<unsigned char> coverage;
    for (;;) {
        coverage.assign(static_cast<std::size_t>(w) * h, 0);
        stbtt_pack_context pack;
        bool ok = stbtt_PackBegin(&pack, coverage.data(), w, h, 0, 4, nullptr) != 0;
        if (ok) {
            ok = stbtt_PackFontRanges(&pack, data.data(), offset, ranges, 2) != 0;
            stbtt_PackEnd(&pack);
        }
        if (ok) break;
        if (w >= 4096) {
            log::error("font " + ttfPath + ": glyphs do not fit a 4096 atlas");
            return nullptr;
        }
        (w <= h ? w : h) *= 2;
    }

    font->atlas_ = std::make_shared<Texture>(w, h, glm::vec4(1, 1, 1, 0));
    font->atlas_->setName(ttfPath + " atlas");
    font->atlas_->setWrap(TextureWrap::Clamp);
    std::vector<std::uint8_t>& px = font->atlas_->editPixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4 + 3] =
                coverage[static_cast<std::size_t>(y) * w + x];

    const auto fill = [&](const stbtt_packedchar& pc, std::uint32_t cp) {
        Glyph& g = font->glyphs_[cp];
        g.advance = pc.xadvance * perUnit;
        g.visible = pc.x1 > pc.x0 && pc.y1 > pc.y0;
        g.min = glm::vec2(pc.xoff, -pc.yoff2) * perUnit;
        g.max = glm::vec2(pc.xoff2, -pc.yoff) * perUnit;
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        g.uvMin = {pc.x0 / fw, 1.0f - pc.y1 / fh};
        g.uvMax = {pc.x1 / fw, 1.0f - pc.y0 / fh};
    };
    for (int i = 0; i < kAsciiCount; ++i)
        fill(ascii[i], static_cast<std::uint32_t>(kFirstAscii + i));
    for (int i = 0; i < kLatin1Count; ++i)
        fill(latin1[i], static_cast<std::uint32_t>(kFirstLatin1 + i));

    font->kern_.assign(static_cast<std::size_t>(kAsciiCount) * kAsciiCount, 0.0f);
    for (int a = 0; a < kAsciiCount; ++a)
        for (int b = 0; b < kAsciiCount; ++b)
            font->kern_[static_cast<std::size_t>(a) * kAsciiCount + b] =
                static_cast<float>(
                    stbtt_GetCodepointKernAdvance(&info, kFirstAscii + a, kFirstAscii + b)) *
                scale * perUnit;
    return font;
}

const Font::Glyph& Font::glyph(std::uint32_t codepoint) const {
    if (codepoint < glyphs_.size() &&
        (codepoint >= kFirstLatin1 || (codepoint >= kFirstAscii && codepoint <= kLastAscii)))
        return glyphs_[codepoint];
    return glyphs_['?'];
}

float Font::kerning(std::uint32_t a, std::uint32_t b) const {
    if (a < kFirstAscii || a > kLastAscii || b < kFirstAscii || b > kLastAscii) return 0.0f;
    return kern_[(a - kFirstAscii) * kAsciiCount + (b - kFirstAscii)];
}

float Font::lineWidth(std::string_view line) const {
    float x = 0;
    std::uint32_t prev = 0;
    for (std::size_t i = 0; i < line.size();) {
        const std::uint32_t cp = nextCodepoint(line, i);
        if (cp == '\r') continue;
        x += kerning(prev, cp) + glyph(cp).advance;
        prev = cp;
    }
    return x;
}

glm::vec2 Font::measure(std::string_view text, float size, float lineSpacing) const {
    float width = 0;
    int lines = 0;
    forEachLine(text, [&](std::string_view line) {
        width = std::max(width, lineWidth(line));
        ++lines;
    });
    const float height =
        static_cast<float>(lines - 1) * lineAdvance_ * lineSpacing + (ascent_ - descent_);
    return glm::vec2(width, height) * size;
}

void Font::layout(std::string_view text, const TextStyle& style,
                  std::vector<GlyphQuad>& out) const {
    out.clear();
    const float size = style.size;
    const glm::vec2 block = measure(text, size, style.lineSpacing);
    const int column = static_cast<int>(style.anchor) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(style.anchor) / 3;     // 0 upper, 1 middle, 2 lower
    const float left = -block.x * 0.5f * static_cast<float>(column);
    const float top = block.y * 0.5f * static_cast<float>(row);
    const float step = lineAdvance_ * style.lineSpacing * size;
    float baseline = top - ascent_ * size;
    forEachLine(text, [&](std::string_view line) {
        const float w = lineWidth(line) * size;
        float x = left;
        if (style.alignment == TextAlignment::Center) x += (block.x - w) * 0.5f;
        if (style.alignment == TextAlignment::Right) x += block.x - w;
        std::uint32_t prev = 0;
        for (std::size_t i = 0; i < line.size();) {
            const std::uint32_t cp = nextCodepoint(line, i);
            if (cp == '\r') continue;
            x += kerning(prev, cp) * size;
            const Glyph& g = glyph(cp);
            if (g.visible) {
                out.push_back({glm::vec2(x, baseline) + g.min * size,
                               glm::vec2(x, baseline) + g.max * size, g.uvMin, g.uvMax});
            }
            x += g.advance * size;
            prev = cp;
        }
        baseline -= step;
    });
}

void Font::buildMesh(std::string_view text, const TextStyle& style, glm::vec4 color,
                     Mesh& out) const {
    thread_local std::vector<GlyphQuad> quads;
    layout(text, style, quads);
    auto& pos = out.editPositions();
    auto& nrm = out.editNormals();
    auto& uv = out.editUvs();
    auto& col = out.editColors();
    auto& idx = out.editIndices();
    pos.clear();
    nrm.clear();
    uv.clear();
    col.clear();
    idx.clear();
    for (const GlyphQuad& q : quads) {
        const auto base = static_cast<std::uint32_t>(pos.size());
        pos.insert(pos.end(), {{q.min.x, q.min.y, 0},
                               {q.min.x, q.max.y, 0},
                               {q.max.x, q.max.y, 0},
                               {q.max.x, q.min.y, 0}});
        uv.insert(uv.end(), {{q.uvMin.x, q.uvMin.y},
                             {q.uvMin.x, q.uvMax.y},
                             {q.uvMax.x, q.uvMax.y},
                             {q.uvMax.x, q.uvMin.y}});
        for (int k = 0; k < 4; ++k) {
            nrm.push_back({0, 0, -1});
            col.push_back(color);
        }
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

}  // namespace ir
