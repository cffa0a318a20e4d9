// Any bytes as an image file (textures and sprite sheets), through the game's loader with its
// size checks. The loader refuses them with one error line naming the file, or gives a texture
// within the size limits whose pixels fill it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/render/Texture.h"
#include "platform/runtime/Log.h"
#include "tests/fuzz/FuzzFile.h"

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "fuzz_png: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = ir::fuzz::scratchFile("fuzz.png");
    ir::fuzz::writeFile(path, data, size);
    ir::LogCapture log;
    const auto tex = ir::Texture::load(path);
    if (!tex) {
        if (log.lines().size() != 1 || !log.contains("texture " + path + ": ", ir::LogLevel::Error))
            broken("a refused image must say so in one error line naming the file");
        return 0;
    }
    const int w = tex->width(), h = tex->height();
    if (w < 1 || h < 1 || w > ir::Texture::kMaxSide || h > ir::Texture::kMaxSide ||
        static_cast<std::int64_t>(w) * h > ir::Texture::kMaxPixels)
        broken("a texture past the size limits");
    if (tex->pixels().size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        broken("the pixels do not fill the texture");
    return 0;
}
