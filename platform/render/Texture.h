#pragma once
// An RGBA8 image for materials, fonts and the GUI. Rows are stored bottom row first, so pixel
// (x, y) sits at uv ((x + 0.5) / width, (y + 0.5) / height): v = 0 is the bottom of the image,
// as in texture coordinates. Every change bumps version() so a device uploads again; a copy is
// a new resource (a move copies). Textures are shared between materials through std::shared_ptr.
#include "platform/render/GpuResource.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ir {

enum class TextureFilter { Nearest, Linear };
enum class TextureWrap { Repeat, Clamp };

class Texture {
  public:
    Texture();
    // A width x height image filled with `fill` (0..1 per channel); sizes below 1 become 1.
    Texture(int width, int height, glm::vec4 fill = {1, 1, 1, 1});

    // A PNG image, from the bytes of one read of the file (a regular file of at most 64 MB). A
    // missing or unreadable file, or one of another format, logs an error naming the path and
    // returns null. The texture is named after the path.
    static std::shared_ptr<Texture> load(const std::string& path);
    // The largest image load() takes; larger ones are refused naming the file and the size.
    static constexpr int kMaxSide = 16384;
    static constexpr int kMaxPixels = 1 << 24;
    static std::shared_ptr<Texture> solid(glm::vec4 color, int size = 2);
    // size x size pixels, cells x cells squares starting with `a` at the bottom left.
    static std::shared_ptr<Texture> checker(int size, int cells, glm::vec4 a, glm::vec4 b);
    // Vertical gradient from `bottom` (row 0) to `top`.
    static std::shared_ptr<Texture> gradient(int width, int height, glm::vec4 bottom,
                                             glm::vec4 top);
    // Smooth value noise (a few octaves) between `a` and `b`, tiling, the same for the same
    // seed on every machine.
    static std::shared_ptr<Texture> noise(int size, std::uint32_t seed, glm::vec4 a, glm::vec4 b,
                                          int cellsAcross = 8);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Write access in place (width * height * 4 bytes; do not resize); counts as a change.
    std::vector<std::uint8_t>& editPixels();
    // Out-of-range coordinates: pixel() returns transparent black, setPixel() does nothing.
    glm::u8vec4 pixel(int x, int y) const;
    void setPixel(int x, int y, glm::u8vec4 rgba);
    void resize(int width, int height, glm::vec4 fill = {0, 0, 0, 0});

    TextureFilter filter() const { return filter_; }
    void setFilter(TextureFilter f);
    TextureWrap wrap() const { return wrap_; }
    void setWrap(TextureWrap w);
    bool mipmaps() const { return mipmaps_; }
    void setMipmaps(bool on);

    std::uint64_t id() const { return gpu_.id(); }
    std::uint32_t version() const { return gpu_.version(); }

    static glm::u8vec4 toBytes(glm::vec4 color);
    // The next mip level of a width x height RGBA8 image into `out` (half the size, rounded
    // down, at least 1): each texel the rounded mean of the 2 x 2 block it covers; the last
    // row or column of an odd size is repeated.
    static void halve(const std::uint8_t* rgba, int width, int height,
                      std::vector<std::uint8_t>& out);

  private:
    static std::string sizeRefusal(std::string_view bytes);
    static std::string pngRefusal(std::string_view bytes);
    // setPixel without counting a change, for images built before anyone has seen them.
    void putPixel(int x, int y, glm::u8vec4 rgba);

    std::string name_;
    int width_ = 1, height_ = 1;
    std::vector<std::uint8_t> pixels_;
    TextureFilter filter_ = TextureFilter::Linear;
    TextureWrap wrap_ = TextureWrap::Repeat;
    bool mipmaps_ = true;
    GpuIdentity<GpuResourceKind::Texture> gpu_;
};

}  // namespace ir
