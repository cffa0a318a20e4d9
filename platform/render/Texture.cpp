#include "platform/render/Texture.h"

#include "platform/runtime/FileRead.h"
#include "platform/runtime/Log.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace ir {

Texture::Texture() : Texture(1, 1) {}

// Only PNG is decoded: the game's images are PNG, and the system's decoders of the other formats
// it knows are the least tried (one read past its buffer on a 23-byte PNM file). The PNG decoder
// grows its buffer to a chunk's declared length before reading the chunk, so 45 bytes claiming a
// 1 GB chunk asked for 2 GB: a chunk must fit in the file that carries it.
std::string Texture::pngRefusal(std::string_view bytes) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return "not a PNG image";
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<std::int64_t>(bytes.size());
    std::int64_t at = 8;
    while (at + 8 <= size) {
        const unsigned char* head = data + at;
        const std::uint32_t length = static_cast<std::uint32_t>(head[0]) << 24 |
                                     static_cast<std::uint32_t>(head[1]) << 16 |
                                     static_cast<std::uint32_t>(head[2]) << 8 | head[3];
        // data and its 4-byte checksum
        if (static_cast<std::int64_t>(length) + 12 > size - at) {
            std::string type;
            for (int i = 4; i < 8; ++i)
                type += std::isalpha(head[i]) ? static_cast<char>(head[i]) : '?';
            return "chunk " + type + " at byte " + std::to_string(at) + " claims " +
                   std::to_string(length) + " bytes, more than the file holds";
        }
        if (std::memcmp(head + 4, "IEND", 4) == 0) break;
        at += 12 + static_cast<std::int64_t>(length);
    }
    return "";
}

// Read from the header before decoding: a small compressed file can stand for gigabytes, and
// GL refuses a side past its limit (16384 on common drivers) by drawing black.
std::string Texture::sizeRefusal(std::string_view bytes) {
    if (std::string why = pngRefusal(bytes); !why.empty()) return why;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                               static_cast<int>(bytes.size()), &w, &h, &channels))
        return "";  // the decoder says why
    if (w <= kMaxSide && h <= kMaxSide &&
        static_cast<std::int64_t>(w) * h <= static_cast<std::int64_t>(kMaxPixels))
        return "";
    return std::to_string(w) + " x " + std::to_string(h) +
           " pixels is more than a texture may have (" + std::to_string(kMaxSide) + " a side, " +
           std::to_string(kMaxPixels) + " in all)";
}

namespace {
void fill(std::vector<std::uint8_t>& pixels, int width, int height, glm::u8vec4 f) {
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = f.r;
        pixels[i + 1] = f.g;
        pixels[i + 2] = f.b;
        pixels[i + 3] = f.a;
    }
}
}  // namespace

Texture::Texture(int width, int height, glm::vec4 color)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
    fill(pixels_, width_, height_, toBytes(color));
}

glm::u8vec4 Texture::toBytes(glm::vec4 c) {
    const glm::vec4 s = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
    return {static_cast<std::uint8_t>(s.r), static_cast<std::uint8_t>(s.g),
            static_cast<std::uint8_t>(s.b), static_cast<std::uint8_t>(s.a)};
}

std::shared_ptr<Texture> Texture::load(const std::string& path) {
    // The bytes checked are the bytes decoded: the file is read once, so one replaced between
    // the checks and the decoding cannot get past them.
    std::string bytes, why;
    if (!readWholeFile(path, bytes, why)) {
        log::error("texture " + path + ": cannot load (" + why + ")");
        return nullptr;
    }
    if (why = sizeRefusal(bytes); !why.empty()) {
        log::error("texture " + path + ": " + why);
        return nullptr;
    }
    // Decoded in the file's own channels and widened here: asked for four, this decoder turned a
    // 16-bit image into four 8-bit channels and then read it as 16-bit, past its buffer.
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &channels, 0);
    if (!data || channels < 1 || channels > 4) {
        const char* reason = data ? "unexpected channels" : stbi_failure_reason();
        stbi_image_free(data);
        log::error("texture " + path + ": cannot load (" + (reason ? reason : "unknown reason") +
                   ")");
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(w, h);
    tex->name_ = path;
    const auto n = static_cast<std::size_t>(channels);
    const std::size_t width = static_cast<std::size_t>(w);
    // Files store the top row first; we keep the bottom row first.
    for (std::size_t y = 0; y < static_cast<std::size_t>(h); ++y) {
        const stbi_uc* in = data + y * width * n;
        std::uint8_t* out = &tex->pixels_[(static_cast<std::size_t>(h) - 1 - y) * width * 4];
        for (std::size_t x = 0; x < width; ++x, in += n, out += 4) {
            const bool gray = n < 3;
            out[0] = in[0];
            out[1] = gray ? in[0] : in[1];
            out[2] = gray ? in[0] : in[2];
            out[3] = n == 2 ? in[1] : n == 4 ? in[3] : 255;
        }
    }
    stbi_image_free(data);
    return tex;
}

std::shared_ptr<Texture> Texture::solid(glm::vec4 color, int size) {
    auto tex = std::make_shared<Texture>(size, size, color);
    tex->name_ = "solid";
    return tex;
}

std::shared_ptr<Texture> Texture::checker(int size, int cells, glm::vec4 a, glm::vec4 b) {
    auto tex = std::make_shared<Texture>(size, size);
    tex->name_ = "checker";
    const int n = std::max(1, cells);
    const glm::u8vec4 ca = toBytes(a), cb = toBytes(b);
    for (int y = 0; y < tex->height_; ++y)
        for (int x = 0; x < tex->width_; ++x) {
            const int cx = x * n / tex->width_, cy = y * n / tex->height_;
            tex->putPixel(x, y, ((cx + cy) % 2 == 0) ? ca : cb);
        }
    return tex;
}

std::shared_ptr<Texture> Texture::gradient(int width, int height, glm::vec4 bottom, glm::vec4 top) {
    auto tex = std::make_shared<Texture>(width, height);
    tex->name_ = "gradient";
    for (int y = 0; y < tex->height_; ++y) {
        const float t = tex->height_ > 1 ? static_cast<float>(y) / (tex->height_ - 1) : 0.0f;
        const glm::u8vec4 c = toBytes(glm::mix(bottom, top, t));
        for (int x = 0; x < tex->width_; ++x) tex->putPixel(x, y, c);
    }
    return tex;
}

namespace {

// Integer hash of a lattice point (a small avalanche mix), so noise needs no generator state.
float lattice(std::uint32_t seed, int x, int y) {
    std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^
                      static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// `corners` holds the lattice of one octave, period × period, row by row, or nothing when the
// octave has more cells than the texture has pixels.
float smoothNoise(std::uint32_t seed, const std::vector<float>& corners, float x, float y,
                  int period) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // x and y are never negative here, so the wrap needs no sign fix.
    const auto wrap = [period](int v) { return v >= period ? v % period : v; };
    const auto at = [&](int i, int j) {
        return corners.empty() ? lattice(seed, wrap(i), wrap(j))
                               : corners[static_cast<std::size_t>(wrap(j)) * period + wrap(i)];
    };
    const float a = at(x0, y0), b = at(x0 + 1, y0);
    const float c = at(x0, y0 + 1);
    const float d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

}  // namespace

std::shared_ptr<Texture> Texture::noise(int size, std::uint32_t seed, glm::vec4 a, glm::vec4 b,
                                        int cellsAcross) {
    auto tex = std::make_shared<Texture>(size, size);
    tex->name_ = "noise";
    const int base = std::max(1, cellsAcross);
    constexpr int kOctaves = 4;
    // Each octave's lattice hashed once, not four times for every pixel.
    std::vector<float> corners[kOctaves];
    for (int octave = 0, cells = base; octave < kOctaves && cells <= size; ++octave, cells *= 2) {
        corners[octave].resize(static_cast<std::size_t>(cells) * cells);
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i)
                corners[octave][static_cast<std::size_t>(j) * cells + i] =
                    lattice(seed + static_cast<std::uint32_t>(octave), i, j);
    }
    for (int y = 0; y < tex->height_; ++y)
        for (int x = 0; x < tex->width_; ++x) {
            float sum = 0, weight = 0, amp = 1;
            int cells = base;
            for (int octave = 0; octave < kOctaves; ++octave) {
                const float fx = static_cast<float>(x) * cells / tex->width_;
                const float fy = static_cast<float>(y) * cells / tex->height_;
                sum += amp * smoothNoise(seed + static_cast<std::uint32_t>(octave), corners[octave],
                                         fx, fy, cells);
                weight += amp;
                amp *= 0.5f;
                cells *= 2;
            }
            tex->putPixel(x, y, toBytes(glm::mix(a, b, sum / weight)));
        }
    return tex;
}

void Texture::halve(const std::uint8_t* rgba, int width, int height,
                    std::vector<std::uint8_t>& out) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    out.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    const auto at = [&](int x, int y, int c) {
        x = std::min(x, width - 1);
        y = std::min(y, height - 1);
        return static_cast<unsigned>(
            rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)) *
                     4 +
                 static_cast<std::size_t>(c)]);
    };
    std::uint8_t* o = out.data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                *o++ = static_cast<std::uint8_t>((at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) +
                                                  at(2 * x, 2 * y + 1, c) +
                                                  at(2 * x + 1, 2 * y + 1, c) + 2) /
                                                 4);
}

std::vector<std::uint8_t>& Texture::editPixels() {
    gpu_.changed();
    return pixels_;
}

glm::u8vec4 Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void Texture::setPixel(int x, int y, glm::u8vec4 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    putPixel(x, y, c);
    gpu_.changed();
}

void Texture::putPixel(int x, int y, glm::u8vec4 c) {
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
}

void Texture::resize(int width, int height, glm::vec4 color) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    fill(pixels_, width_, height_, toBytes(color));
    gpu_.changed();
}

void Texture::setFilter(TextureFilter f) {
    if (filter_ == f) return;
    filter_ = f;
    gpu_.changed();
}

void Texture::setWrap(TextureWrap w) {
    if (wrap_ == w) return;
    wrap_ = w;
    gpu_.changed();
}

void Texture::setMipmaps(bool on) {
    if (mipmaps_ == on) return;
    mipmaps_ = on;
    gpu_.changed();
}

}  // namespace ir
