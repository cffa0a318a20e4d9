// Any bytes as a font file (the game's text font is read from the system's fonts folder). The
// reader refuses them with one error line naming the file and gives no font, or gives a font
// whose glyphs lie inside its atlas and whose layout of any text is finite.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Font.h"
#include "platform/runtime/Log.h"

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "fuzz_font: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ir::LogCapture log;
    // A small atlas keeps each run short; the checks do not depend on the size.
    const std::shared_ptr<ir::Font> font = ir::Font::fromMemory(bytes, "fuzz.ttf", 12);
    if (!font) {
        if (log.lines().size() != 1 || !log.contains("font fuzz.ttf: ", ir::LogLevel::Error))
            broken("a refused font must say so in one error line naming the file");
        return 0;
    }
    const ir::Texture& atlas = *font->atlas();
    if (atlas.width() <= 0 || atlas.height() <= 0 || atlas.width() > 4096 || atlas.height() > 4096)
        broken("atlas size out of range");
    std::vector<ir::GlyphQuad> quads;
    ir::TextStyle style;
    style.size = 10.0f;
    font->layout("Cash: 1,250 \xc3\xa9\xc3\xbf?\nAV To", style, quads);
    for (const ir::GlyphQuad& q : quads) {
        for (float v : {q.min.x, q.min.y, q.max.x, q.max.y})
            if (!std::isfinite(v)) broken("a glyph quad is not finite");
        for (float uv : {q.uvMin.x, q.uvMin.y, q.uvMax.x, q.uvMax.y})
            if (!(uv >= 0.0f && uv <= 1.0f)) broken("a glyph lies outside the atlas");
    }
    if (!std::isfinite(font->measure("Cash", 10.0f).x)) broken("a measure is not finite");
    return 0;
}
