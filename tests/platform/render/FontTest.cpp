/*
 * Tests font loading, text measuring, layout and mesh building on the installed DejaVu font. Most
 * layout tests share one loaded font and check relations between results, such as doubled sizes or
 * matching edges, so they don't depend on exact glyph shapes. The loading tests read their own
 * files or bytes and capture the log, because a refused font must give null and also an error that
 * names its source.
 */
#include "platform/render/Font.h"

#include "platform/runtime/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "tests/platform/settings/TempDir.h"

namespace ir {
namespace {

// Rasterising the atlas takes a while; the tests share one font.
class FontTest : public ::testing::Test {
  protected:
    // The local static loads on the first call and keeps whatever came back. A failed load stays
    // null for the later tests too, so each one asserts the pointer before using it.
    static std::shared_ptr<Font> font() {
        static std::shared_ptr<Font> f = Font::load(Font::kDefaultPath);
        return f;
    }
};

// Starts inside out, so the first quad sets both corners. With no quads the minimum stays above
// the maximum.
struct Box {
    glm::vec2 min{1e9f}, max{-1e9f};
};
Box extent(const std::vector<GlyphQuad>& quads) {
    Box b;
    for (const GlyphQuad& q : quads) {
        b.min = glm::min(b.min, q.min);
        b.max = glm::max(b.max, q.max);
    }
    return b;
}

TEST_F(FontTest, LoadsTheDejaVuFontIntoAnAlphaAtlas) {
    auto f = font();
    ASSERT_TRUE(f) << "fonts-dejavu-core must be installed";
    const Texture& atlas = *f->atlas();
    int covered = 0;
    for (int y = 0; y < atlas.height(); ++y)
        for (int x = 0; x < atlas.width(); ++x) {
            const glm::u8vec4 p = atlas.pixel(x, y);
            EXPECT_EQ(glm::u8vec3(p), glm::u8vec3(255)) << "atlas colour must be white";
            // Coverage is held in alpha alone. The comparison adds 1 for each texel more than
            // about half covered, so a blank atlas would count 0.
            covered += p.a > 128;
        }
    EXPECT_GT(covered, 1000);
    // At size 1 the span from descender to ascender is 1, so a font size means that full height,
    // not the height of a capital.
    EXPECT_NEAR(f->ascent(1) - f->descent(1), 1.0f, 1e-3f);
}

TEST_F(FontTest, MissingFontLogsThePath) {
    LogCapture log;
    EXPECT_EQ(Font::load("/nonexistent/font.ttf"), nullptr);
    EXPECT_TRUE(log.contains("font /nonexistent/font.ttf", LogLevel::Error));
}

// Binary mode keeps the bytes unchanged. If the file can't be opened the result is empty, which
// the caller's size check catches.
std::string fontBytes() {
    std::ifstream in(Font::kDefaultPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The table directory's entry for `tag`: its offset field, or npos.
std::size_t tableOffsetField(const std::string& font, const char* tag) {
    // Font files store numbers high byte first. The casts to unsigned char matter where char is
    // signed, since a byte of 0x80 or more would otherwise widen to a negative value and spoil the
    // result.
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(font[at]) << 8 |
                                     static_cast<unsigned char>(font[at + 1]));
    };
    const unsigned tables = u16(4);
    for (unsigned i = 0; i < tables; ++i) {
        // The header takes 12 bytes and each entry 16: tag, checksum, offset and length, 4 bytes
        // apiece. The second entry starts at 28, so its offset field is at 36.
        const std::size_t entry = 12 + 16 * static_cast<std::size_t>(i);
        if (font.compare(entry, 4, tag) == 0) return entry + 8;
    }
    return std::string::npos;
}

// A damaged font file (cut short in a download or by a full disk, or overwritten) is refused
// with one line naming it; the game then draws no text and goes on.
TEST_F(FontTest, ADamagedFontIsRefusedWithOneLineNamingTheFile) {
    const std::string whole = fontBytes();
    // Also makes sure the cuts below really shorten the file; a font under 100,000 bytes would
    // pass through the longer cut whole.
    ASSERT_GT(whole.size(), 200000u) << "fonts-dejavu-core must be installed";
    struct Case {
        const char* name;
        std::function<std::string()> bytes;
    };
    const auto pointPastTheEnd = [&](const char* tag) {
        std::string f = whole;
        const std::size_t field = tableOffsetField(f, tag);
        EXPECT_NE(field, std::string::npos) << tag;
        if (field != std::string::npos) f.replace(field, 4, "\x7f\xff\xff\x00");
        return f;
    };
    const Case cases[] = {
        {"cut to 20,000 bytes", [&] { return whole.substr(0, 20000); }},
        {"cut to 100,000 bytes", [&] { return whole.substr(0, 100000); }},
        {"cut to its first 12 bytes", [&] { return whole.substr(0, 12); }},
        {"an empty file", [] { return std::string(); }},
        {"not a font", [] { return std::string(5000, 'x'); }},
        {"glyf past the end", [&] { return pointPastTheEnd("glyf"); }},
        {"cmap past the end", [&] { return pointPastTheEnd("cmap"); }},
        {"loca past the end", [&] { return pointPastTheEnd("loca"); }},
        {"hmtx past the end", [&] { return pointPastTheEnd("hmtx"); }},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "DejaVuSans.ttf";
        {
            // The inner scope closes the stream, so the bytes reach the disk before the font is
            // loaded. Truncating clears the previous case, which used the same path.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            const std::string b = c.bytes();
            out.write(b.data(), static_cast<std::streamsize>(b.size()));
        }
        // A new capture for each case, so the count of one line can't include an earlier refusal.
        LogCapture log;
        EXPECT_EQ(Font::load(path), nullptr);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("font " + path + ": ", LogLevel::Error));
    }
}

// A fuzz finding: a glyph no pixel wide but some rows tall had its rows copied from FreeType's
// null buffer (undefined behaviour the sanitizer build stops at). Such a font loads or is
// refused with one line, as any other.
TEST_F(FontTest, AGlyphNoPixelWideIsNoFault) {
    const std::string path =
        std::string(IRONROAD_SOURCE_DIR) + "/tests/fuzz/corpus/font/found-glyph-no-pixel-wide.ttf";
    std::ifstream in(path, std::ios::binary);
    // Braces are needed here: with parentheses this would declare a function instead of reading
    // the file.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty()) << path;
    LogCapture log;
    // The bytes come from memory; the path is passed along to name the font in the log, as the
    // refusal branch expects.
    const auto font = Font::fromMemory(bytes, path, 12);  // the size the fuzzer bakes at
    if (font) {
        // Either outcome passes, but a font that loads must not complain, and one that is refused
        // must not do so silently.
        EXPECT_TRUE(log.lines().empty());
    } else {
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("font " + path + ": ", LogLevel::Error));
    }
}

TEST_F(FontTest, AFolderOrDeviceIsNoFont) {
    // Reading /dev/zero until its end would never finish, so this case would hang a loader that
    // simply reads everything.
    for (const char* path : {"/tmp", "/dev/zero"}) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_EQ(Font::load(path), nullptr);
        EXPECT_TRUE(log.contains(std::string("font ") + path + ": cannot read", LogLevel::Error));
    }
}

TEST_F(FontTest, MeasureScalesWithSizeAndLines) {
    auto f = font();
    ASSERT_TRUE(f);
    const glm::vec2 one = f->measure("Cash", 10);
    const glm::vec2 two = f->measure("Cash", 20);
    EXPECT_GT(one.x, 0);
    EXPECT_NEAR(two.x, 2 * one.x, 1e-3f);
    EXPECT_GT(f->measure("Cash: 100", 10).x, one.x);
    const glm::vec2 lines = f->measure("Cash\nCa", 10, 1.5f);
    EXPECT_NEAR(lines.x, one.x, 1e-3f);  // the longest line
    // Line spacing stretches the step between lines and not the first line itself: two lines at
    // 1.5 measure one line plus 1.5 advances.
    EXPECT_NEAR(lines.y, one.y + f->lineAdvance(10) * 1.5f, 1e-3f);
}

TEST_F(FontTest, AnchorsPlaceTheBlockAroundTheOrigin) {
    auto f = font();
    ASSERT_TRUE(f);
    const float size = 16;
    const glm::vec2 block = f->measure("Hig\nHello", size);
    std::vector<GlyphQuad> q;
    const struct {
        TextAnchor anchor;
        glm::vec2 blockMin;  // where the block's bottom-left lands (y up)
    } cases[] = {{TextAnchor::UpperLeft, {0, -block.y}},
                 {TextAnchor::MiddleCenter, {-block.x / 2, -block.y / 2}},
                 {TextAnchor::LowerRight, {-block.x, 0}},
                 {TextAnchor::UpperCenter, {-block.x / 2, -block.y}},
                 {TextAnchor::LowerLeft, {0, 0}}};
    for (const auto& c : cases) {
        f->layout("Hig\nHello", {size, c.anchor, TextAlignment::Left, 1}, q);
        // Three letters and five make 8 quads, as the line break yields none. The vector is reused
        // for every anchor, so this also shows that a layout replaces the old quads rather than
        // adding to them.
        ASSERT_EQ(q.size(), 8u);
        const Box b = extent(q);
        // Glyph boxes sit inside the block (side bearings and the descender leave a margin).
        EXPECT_GE(b.min.x, c.blockMin.x - 0.5f) << static_cast<int>(c.anchor);
        EXPECT_LE(b.max.x, c.blockMin.x + block.x + 0.5f) << static_cast<int>(c.anchor);
        EXPECT_GE(b.min.y, c.blockMin.y - 0.5f) << static_cast<int>(c.anchor);
        EXPECT_LE(b.max.y, c.blockMin.y + block.y + 0.5f) << static_cast<int>(c.anchor);
        EXPECT_LT(b.max.y - b.min.y, block.y + 1);
        // The lower bound shows that both lines take up room; glyphs squeezed into a small part of
        // the block would pass the checks above.
        EXPECT_GT(b.max.y - b.min.y, block.y * 0.7f);
    }
}

TEST_F(FontTest, AlignmentLinesUpTheLineEdges) {
    auto f = font();
    ASSERT_TRUE(f);
    std::vector<GlyphQuad> q;
    // Two lines of the same letter, so glyph edges compare exactly.
    const std::string text = "III\nI";
    for (TextAlignment a : {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right}) {
        f->layout(text, {20, TextAnchor::UpperLeft, a, 1}, q);
        ASSERT_EQ(q.size(), 4u);
        // Quads come in text order: 0 to 2 are the first line's letters and 3 is the lone letter
        // of the second. The first line is the wider, so its edges are the block's.
        const float lineLeft = q[0].min.x, lineRight = q[2].max.x, single = q[3].min.x;
        const float width = q[3].max.x - q[3].min.x;
        if (a == TextAlignment::Left) {
            EXPECT_NEAR(single, lineLeft, 1e-3f);
        } else if (a == TextAlignment::Right) {
            EXPECT_NEAR(single + width, lineRight, 1e-3f);
        } else {
            EXPECT_NEAR(single + width / 2, (lineLeft + lineRight) / 2, 0.5f);
        }
        EXPECT_LT(q[3].max.y, q[0].min.y) << "second line is below the first";
    }
}

TEST_F(FontTest, MeshHasOneClockwiseQuadPerVisibleGlyph) {
    auto f = font();
    ASSERT_TRUE(f);
    Mesh m;
    f->buildMesh("A b\u00e9", {1, TextAnchor::MiddleCenter, TextAlignment::Center, 1}, {1, 0, 0, 1},
                 m);
    ASSERT_EQ(m.problem(), "");
    // Three visible glyphs with 4 corners each make 12 vertices. The accented letter takes two
    // bytes in UTF-8 but must give one glyph; treating bytes as letters would make 16.
    EXPECT_EQ(m.vertexCount(), 4u * 3);  // the space draws nothing; é is Latin-1
    for (std::size_t i = 0; i < m.indices().size(); i += 3) {
        const auto& p = m.positions();
        // The cross product of two edges gives the winding. Corners (0,0), (0,1), (1,1) run
        // clockwise with y up, and their z is 0 * 1 - 1 * 1 = -1.
        const glm::vec3 face = glm::cross(p[m.indices()[i + 1]] - p[m.indices()[i]],
                                          p[m.indices()[i + 2]] - p[m.indices()[i]]);
        EXPECT_LT(face.z, 0.0f) << "glyph faces a camera looking along +z";
    }
}

}  // namespace
}  // namespace ir
