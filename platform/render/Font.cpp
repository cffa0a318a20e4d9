/*
 * Bakes a TrueType font into one texture atlas and lays text out as textured quads. load reads the
 * file and hands it to fromMemory, which renders a fixed character set, packs the bitmaps, then
 * stores metrics, texture coordinates and kerning as fractions of the text size. Because of those
 * fractions, one bake serves every size: measure and layout multiply by the requested size at the
 * end. buildMesh turns layout's quads into triangles. Loading fails as a whole and returns null,
 * so a returned font has its atlas and tables filled.
 */
#include "platform/render/Font.h"

#include "platform/runtime/FileRead.h"
#include "platform/runtime/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ir {

namespace {

// 95 printable ASCII characters and the 96 of Latin-1 from 160 to 255 are baked. The control codes
// from 127 to 159 between them are left out, and kerning covers the ASCII part alone.
constexpr int kFirstAscii = 32, kLastAscii = 126, kAsciiCount = kLastAscii - kFirstAscii + 1;
constexpr int kFirstLatin1 = 160, kLatin1Count = 96;

// Decodes one UTF-8 sequence at text[i], advancing i; malformed input yields '?'.
std::uint32_t nextCodepoint(std::string_view text, std::size_t& i) {
    // char may be signed; without the cast, bytes from 0x80 up would turn negative and spoil the
    // comparisons below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i++);
    if (b0 < 0x80) return b0;
    int extra = 0;
    std::uint32_t cp = 0;
    // The lead byte's high bits tell how many continuation bytes follow, each adding six bits. For
    // C3 A9, 3 shifted left by 6 plus 0x29 gives 0xE9, code point 233.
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
        // The offending byte is not consumed, so the next call starts on it: C3 41 yields '?' and
        // then 'A'. The lead byte is already passed, so callers' loops still advance.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (byte(i++) & 0x3Fu);
    }
    return cp;
}

template <class F>
void forEachLine(std::string_view text, F&& f) {
    // The text after the last newline counts as a line even when empty: "a\n" gives "a" and "",
    // and empty text gives one empty line.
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
    std::string bytes, why;
    if (!readWholeFile(ttfPath, bytes, why)) {
        log::error("font " + ttfPath + ": cannot read the file (" + why + "); text is not drawn");
        return nullptr;
    }
    return fromMemory(bytes, ttfPath, bakePixels);
}

namespace {

// Releases FreeType's objects on every return path of fromMemory, including the early failures.
// The face goes first because closing the library also destroys the faces it still owns.
struct FreeType {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ~FreeType() {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
};

// One rendered glyph, in pixels at the bake size. left and top run from the pen position on the
// baseline to the bitmap's top left corner, with top counted upwards.
struct Bitmap {
    std::uint32_t codepoint = 0;
    int width = 0, rows = 0, left = 0, top = 0;
    float advance = 0;
    std::vector<unsigned char> coverage;  // rows x width, top row first
    int x = 0, y = 0;                     // place in the atlas, top-down
};

// Shelf packing, tallest first; false when the glyphs do not fit w x h.
bool pack(std::vector<Bitmap*>& order, int w, int h, int pad) {
    // Glyphs fill a row until the next would cross the right edge. At w = 256 and pad = 4, glyphs
    // 60 wide sit at x = 4, 68 and 132; a fourth at 196 would need 260, so it opens a new shelf.
    int x = pad, y = pad, shelf = 0;
    for (Bitmap* b : order) {
        // Blank glyphs such as the space take no room and keep place 0, 0; their metrics are still
        // stored later.
        if (b->width == 0 || b->rows == 0) continue;
        if (x + b->width + pad > w) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        // The width is tested again because a glyph too wide for an empty shelf does not fit after
        // wrapping either.
        if (x + b->width + pad > w || y + b->rows + pad > h) return false;
        b->x = x;
        b->y = y;
        x += b->width + pad;
        shelf = std::max(shelf, b->rows);
    }
    return true;
}

}  // namespace

std::shared_ptr<Font> Font::fromMemory(std::string_view bytes, const std::string& name,
                                       int bakePixels) {
    // FreeType checks every table against the file it reads, so a cut or damaged font is an
    // error here (one line, no text) rather than a read past the end of the bytes.
    auto damaged = [&](const std::string& what) {
        log::error("font " + name + ": " + what + "; text is not drawn");
        return nullptr;
    };
    // FreeType reads from the caller's bytes without copying them. This local closes the face
    // before returning, so the bytes need to live only as long as the call.
    FreeType ft;
    if (FT_Init_FreeType(&ft.lib) != 0) return damaged("FreeType cannot start");
    if (FT_New_Memory_Face(ft.lib, reinterpret_cast<const FT_Byte*>(bytes.data()),
                           static_cast<FT_Long>(bytes.size()), 0, &ft.face) != 0)
        return damaged("not a font FreeType can read (damaged or cut short?)");
    FT_Face face = ft.face;
    // descender is negative below the baseline, so this is the full height in font units, not
    // units_per_EM. With 1900 and -500 it is 2400, giving an ascent of about 0.79 and a descent of
    // -0.21.
    const int em = face->ascender - face->descender;
    if (!FT_IS_SCALABLE(face) || em <= 0 || face->units_per_EM == 0)
        return damaged("no usable outlines or metrics");

    const int bake = std::clamp(bakePixels, 8, 256);
    // The pixel height covers ascender to descender, as the layout's `size` does.
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    // FreeType takes sizes in 64ths of a pixel; the width left at zero follows the height.
    request.height = static_cast<FT_Long>(bake) * 64;
    if (FT_Request_Size(face, &request) != 0) return damaged("cannot be scaled");
    const float perUnit = 1.0f / static_cast<float>(bake);

    auto font = std::shared_ptr<Font>(new Font());
    font->name_ = name;
    const float perFontUnit = 1.0f / static_cast<float>(em);
    font->ascent_ = static_cast<float>(face->ascender) * perFontUnit;
    font->descent_ = static_cast<float>(face->descender) * perFontUnit;
    // Lines are at least one full height apart, so at spacing 1 a descender does not run into the
    // ascender below.
    font->lineAdvance_ = static_cast<float>(std::max<int>(face->height, em)) * perFontUnit;

    std::vector<Bitmap> glyphs;
    glyphs.reserve(kAsciiCount + kLatin1Count);
    auto add = [&](std::uint32_t cp) -> bool {
        // A character the font lacks maps to index 0, the font's missing-glyph shape, so it does
        // not fail the load.
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return false;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        // A sound glyph of these characters stays within a few ems.
        const unsigned limit = static_cast<unsigned>(bake) * 4;
        // Checked before the copy below, which relies on one byte per pixel; the limit also bounds
        // the memory a glyph can claim.
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width > limit || bm.rows > limit)
            return false;
        Bitmap b;
        b.codepoint = cp;
        b.width = static_cast<int>(bm.width);
        b.rows = static_cast<int>(bm.rows);
        b.left = slot->bitmap_left;
        b.top = slot->bitmap_top;
        // The advance comes in 64ths of a pixel as well: 2048 means 32 pixels.
        b.advance = static_cast<float>(slot->advance.x) / 64.0f;
        if (std::abs(b.left) > static_cast<int>(limit) ||
            std::abs(b.top) > static_cast<int>(limit) || !std::isfinite(b.advance) ||
            std::fabs(b.advance) > static_cast<float>(limit))
            return false;
        // The glyph slot is reused by the next load, so the coverage is copied out. Rows go one by
        // one because FreeType's pitch can differ from the width.
        b.coverage.resize(static_cast<std::size_t>(b.width) * b.rows);
        // A glyph no pixel wide has no buffer to copy from (and no coverage to copy to).
        for (int row = 0; b.width > 0 && row < b.rows; ++row)
            std::memcpy(b.coverage.data() + static_cast<std::size_t>(row) * b.width,
                        bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch,
                        static_cast<std::size_t>(b.width));
        glyphs.push_back(std::move(b));
        return true;
    };
    for (int i = 0; i < kAsciiCount; ++i)
        if (!add(static_cast<std::uint32_t>(kFirstAscii + i)))
            return damaged("glyph " + std::to_string(kFirstAscii + i) + " is damaged");
    for (int i = 0; i < kLatin1Count; ++i)
        if (!add(static_cast<std::uint32_t>(kFirstLatin1 + i)))
            return damaged("glyph " + std::to_string(kFirstLatin1 + i) + " is damaged");

    // Grow the atlas until every glyph fits; padding keeps mipmaps from bleeding neighbours.
    constexpr int kPad = 4;
    // The pointers are taken once glyphs has stopped growing, as a reallocation would leave them
    // dangling. pack writes each place through them into the glyphs themselves.
    std::vector<Bitmap*> order;
    order.reserve(glyphs.size());
    for (Bitmap& b : glyphs) order.push_back(&b);
    std::stable_sort(order.begin(), order.end(),
                     [](const Bitmap* a, const Bitmap* b) { return a->rows > b->rows; });
    int w = 256, h = 256;
    // Each try places everything anew. Width doubles first, then height: 256 x 256, 512 x 256, 512
    // x 512, up to 4096 x 2048, the last size tried before giving up.
    while (!pack(order, w, h, kPad)) {
        if (w >= 4096) return damaged("glyphs do not fit a 4096 atlas");
        (w <= h ? w : h) *= 2;
    }

    // Every texel is white with zero alpha, and only alpha is written below, so filtering at a
    // glyph's edge fades it without darkening its colour.
    font->atlas_ = std::make_shared<Texture>(w, h, glm::vec4(1, 1, 1, 0));
    font->atlas_->setName(name + " atlas");
    font->atlas_->setWrap(TextureWrap::Clamp);
    std::vector<std::uint8_t>& px = font->atlas_->editPixels();
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    for (const Bitmap& b : glyphs) {
        // Packing counts rows from the top and the texture from the bottom, hence the flip: in an
        // atlas 256 high, the first row of a glyph at y = 4 goes to texture row 251. The + 3 picks
        // the alpha byte.
        for (int row = 0; row < b.rows; ++row)
            for (int col = 0; col < b.width; ++col)
                px[(static_cast<std::size_t>(h - 1 - (b.y + row)) * w + (b.x + col)) * 4 + 3] =
                    b.coverage[static_cast<std::size_t>(row) * b.width + col];
        Glyph& g = font->glyphs_[b.codepoint];
        g.advance = b.advance * perUnit;
        g.visible = b.width > 0 && b.rows > 0;
        // Offsets from the pen with y up, so the bottom edge is top minus rows. Baked at 64
        // pixels, a glyph with top 40 and 50 rows spans -10 to 40, stored as -0.156 to 0.625.
        g.min = glm::vec2(b.left, b.top - b.rows) * perUnit;
        g.max = glm::vec2(b.left + b.width, b.top) * perUnit;
        // v is flipped the same way as the pixels, so uvMin is the bottom left corner and pairs
        // with min.
        g.uvMin = {b.x / fw, 1.0f - (b.y + b.rows) / fh};
        g.uvMax = {(b.x + b.width) / fw, 1.0f - b.y / fh};
    }

    // Zero is the default, so a font without kerning, or a pair that is skipped below, simply adds
    // no adjustment.
    font->kern_.assign(static_cast<std::size_t>(kAsciiCount) * kAsciiCount, 0.0f);
    if (FT_HAS_KERNING(face)) {
        std::array<FT_UInt, kAsciiCount> index{};
        for (int a = 0; a < kAsciiCount; ++a)
            index[a] = FT_Get_Char_Index(
                face, static_cast<FT_ULong>(kFirstAscii) + static_cast<FT_ULong>(a));
        for (int a = 0; a < kAsciiCount; ++a)
            for (int b = 0; b < kAsciiCount; ++b) {
                FT_Vector k{};
                // Unscaled kerning is in font units, so it is divided by the font-unit height and
                // not by the bake size.
                if (FT_Get_Kerning(face, index[a], index[b], FT_KERNING_UNSCALED, &k) != 0)
                    continue;
                // Anything beyond an em is no kerning a sound font has.
                if (std::abs(k.x) > em) continue;
                font->kern_[static_cast<std::size_t>(a) * kAsciiCount + b] =
                    static_cast<float>(k.x) * perFontUnit;
            }
    }
    return font;
}

const Font::Glyph& Font::glyph(std::uint32_t codepoint) const {
    // The size test bounds the index from above. Characters that were not baked, the gap from 127
    // to 159 included, are shown as '?', which lies within the baked range.
    if (codepoint < glyphs_.size() &&
        (codepoint >= kFirstLatin1 || (codepoint >= kFirstAscii && codepoint <= kLastAscii)))
        return glyphs_[codepoint];
    return glyphs_['?'];
}

float Font::kerning(std::uint32_t a, std::uint32_t b) const {
    // Callers pass 0 as the previous character at the start of a line, which falls out here and
    // gives no kerning.
    if (a < kFirstAscii || a > kLastAscii || b < kFirstAscii || b > kLastAscii) return 0.0f;
    // Row is the left character, column the right: for 'A' then 'V' it is 33 * 95 + 54 = 3189.
    return kern_[(a - kFirstAscii) * kAsciiCount + (b - kFirstAscii)];
}

float Font::lineWidth(std::string_view line) const {
    float x = 0;
    std::uint32_t prev = 0;
    for (std::size_t i = 0; i < line.size();) {
        const std::uint32_t cp = nextCodepoint(line, i);
        // Skipping the carriage return without touching prev makes text with Windows line ends
        // measure like any other.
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
    // The last line needs only its own height, which is 1 by the way ascent_ and descent_ are
    // scaled. Three lines with an advance of 1.2 at size 10 come to (2 * 1.2 + 1) * 10 = 34.
    const float height =
        static_cast<float>(lines - 1) * lineAdvance_ * lineSpacing + (ascent_ - descent_);
    return glm::vec2(width, height) * size;
}

void Font::layout(std::string_view text, const TextStyle& style,
                  std::vector<GlyphQuad>& out) const {
    out.clear();
    const float size = style.size;
    const glm::vec2 block = measure(text, size, style.lineSpacing);
    // The anchor's value is row * 3 + column, so the enum's order matters. Value 5 is column 2,
    // row 1: a block 100 x 20 starts at left = -100 and top = 10, which puts the origin at the
    // middle of its right edge.
    const int column = static_cast<int>(style.anchor) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(style.anchor) / 3;     // 0 upper, 1 middle, 2 lower
    const float left = -block.x * 0.5f * static_cast<float>(column);
    const float top = block.y * 0.5f * static_cast<float>(row);
    const float step = lineAdvance_ * style.lineSpacing * size;
    float baseline = top - ascent_ * size;
    forEachLine(text, [&](std::string_view line) {
        // Alignment shifts a line inside the block's width, whatever the anchor; the widest line
        // does not move.
        const float w = lineWidth(line) * size;
        float x = left;
        if (style.alignment == TextAlignment::Center) x += (block.x - w) * 0.5f;
        if (style.alignment == TextAlignment::Right) x += block.x - w;
        std::uint32_t prev = 0;
        for (std::size_t i = 0; i < line.size();) {
            const std::uint32_t cp = nextCodepoint(line, i);
            if (cp == '\r') continue;
            // Kerning is applied before the quad is placed and the advance after it. The sum must
            // match lineWidth, or centred and right-aligned lines would drift from their measured
            // place.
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
    // Kept per thread so that repeated calls reuse its storage; layout clears it first.
    thread_local std::vector<GlyphQuad> quads;
    layout(text, style, quads);
    auto& pos = out.editPositions();
    auto& nrm = out.editNormals();
    auto& uv = out.editUvs();
    auto& col = out.editColors();
    auto& idx = out.editIndices();
    // The mesh's previous content is replaced, so text with nothing visible leaves an empty mesh.
    pos.clear();
    nrm.clear();
    uv.clear();
    col.clear();
    idx.clear();
    for (const GlyphQuad& q : quads) {
        const auto base = static_cast<std::uint32_t>(pos.size());
        // Corners run bottom left, top left, top right, bottom right, and the texture coordinates
        // below must keep that order. Seen along +z they go clockwise.
        pos.insert(pos.end(), {{q.min.x, q.min.y, 0},
                               {q.min.x, q.max.y, 0},
                               {q.max.x, q.max.y, 0},
                               {q.max.x, q.min.y, 0}});
        uv.insert(uv.end(), {{q.uvMin.x, q.uvMin.y},
                             {q.uvMin.x, q.uvMax.y},
                             {q.uvMax.x, q.uvMax.y},
                             {q.uvMax.x, q.uvMin.y}});
        for (int k = 0; k < 4; ++k) {
            // The normal points to -z, towards a camera that looks along +z at the text.
            nrm.push_back({0, 0, -1});
            col.push_back(color);
        }
        // Two triangles share the diagonal from bottom left to top right; the second glyph, with
        // base 4, gets 4, 5, 6 and 4, 6, 7.
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

}  // namespace ir
