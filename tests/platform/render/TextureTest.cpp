/*
 * Checks loading, generating, shrinking and editing of RGBA textures whose row 0 is the bottom
 * one. The loading tests write small files to the temporary folder, load them, and expect either
 * exact pixels or null plus an error naming the path. Refusals are tested by format, image size,
 * chunk length and kind of file, several with hand-made bytes that stop short of a whole image.
 * The remaining tests work in memory on generators, mip halving and the version counter.
 */
#include "platform/render/Texture.h"

#include "platform/runtime/Log.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace ir {
namespace {

// The length comes from the string's size, not from a terminator, so the zero bytes inside
// hand-made PNG headers reach the file.
void writeBytes(const std::string& path, const std::string& bytes) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

TEST(Texture, LoadKeepsTheBottomRowFirst) {
    // A 2x2 PNG, top row red, bottom row blue (files store the top row first).
    const std::uint8_t rgba[] = {255, 0, 0,   255, 255, 0, 0,   255,   // top
                                 0,   0, 255, 255, 0,   0, 255, 128};  // bottom
    const std::string path = ::testing::TempDir() + "ir_texture_rows.png";
    ASSERT_TRUE(stbi_write_png(path.c_str(), 2, 2, 4, rgba, 8));
    auto tex = Texture::load(path);
    // Removed before the first check that can end the test, so a failure leaves no file behind;
    // the pixels are already in memory.
    std::remove(path.c_str());
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->height(), 2);
    // y = 0 is the file's last row, here the blue one. The two alphas, 255 and 128, also show that
    // x is not mirrored.
    EXPECT_EQ(tex->pixel(0, 0), glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(tex->pixel(1, 0), glm::u8vec4(0, 0, 255, 128));
    EXPECT_EQ(tex->pixel(0, 1), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(tex->name(), path);
}

// Only PNG is decoded: the system decoder read past its buffer on this 16-bit PNM header.
TEST(Texture, OtherImageFormatsAreRefusedUnread) {
    const std::string path = ::testing::TempDir() + "ir_texture.pnm";
    // The literal is split after \xc7 because a hex escape takes in every hex digit that follows,
    // and the next character is a 6.
    const std::string pnm(
        "P58888\n888\n8888\xd2\xc7"
        "68881P",
        23);
    writeBytes(path, pnm);
    LogCapture log;
    EXPECT_EQ(Texture::load(path), nullptr);
    EXPECT_TRUE(log.contains("texture " + path + ": not a PNG image", LogLevel::Error));
    std::remove(path.c_str());
}

TEST(Texture, MissingOrBrokenFilesLogThePathAndGiveNull) {
    const std::string broken = ::testing::TempDir() + "ir_texture_broken.png";
    writeBytes(broken, "not an image");
    for (const std::string& path : {std::string("/nonexistent/ir_missing.png"), broken}) {
        LogCapture log;
        EXPECT_EQ(Texture::load(path), nullptr);
        EXPECT_TRUE(log.contains("texture " + path, LogLevel::Error)) << path;
    }
    std::remove(broken.c_str());
}

// Past GL's limit a texture drew black with an error naming no file; past the pixel budget a
// small file decoded to gigabytes.
TEST(Texture, ImagesPastTheSizeLimitAreRefusedNamingTheFileAndSize) {
    const std::string path = ::testing::TempDir() + "ir_texture_huge.png";
    {
        SCOPED_TRACE("a whole image one pixel wider than the limit");
        // One row of 16385 pixels is far below the total pixel budget, so only the side limit can
        // refuse it.
        const int w = Texture::kMaxSide + 1;
        const std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * 4, 200);
        ASSERT_TRUE(stbi_write_png(path.c_str(), w, 1, 4, rgba.data(), w * 4));
        LogCapture log;
        EXPECT_EQ(Texture::load(path), nullptr);
        EXPECT_TRUE(log.contains(
            "texture " + path + ": 16385 x 1 pixels is more than a texture may have (16384 a side",
            LogLevel::Error));
    }
    {
        SCOPED_TRACE("a header of 5000 x 5000, refused before decoding");
        // The length is given because the literal holds zero bytes, at which the plain constructor
        // would stop.
        std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        // Bytes 0x1388 are 5000, written once for width and once for height. Each side is under
        // 16384, but 5000 * 5000 = 25000000 exceeds the 16777216 allowed in all.
        for (int side = 0; side < 2; ++side) png += std::string("\0\0\x13\x88", 4);
        png += std::string("\x08\x06\0\0\0\0\0\0\0", 9);
        writeBytes(path, png);
        LogCapture log;
        EXPECT_EQ(Texture::load(path), nullptr);
        EXPECT_TRUE(log.contains("texture " + path +
                                     ": 5000 x 5000 pixels is more than a texture may have "
                                     "(16384 a side, 16777216 in all)",
                                 LogLevel::Error));
    }
    std::remove(path.c_str());
}

// 45 bytes whose IDAT claimed a gigabyte made the decoder ask for 2 GB before reading it.
TEST(Texture, AChunkLongerThanTheFileIsRefusedBeforeDecoding) {
    const std::string path = ::testing::TempDir() + "ir_texture_chunk.png";
    // The signature takes 8 bytes and the IHDR chunk 25, which puts IDAT at byte 33. Its length
    // field 0x40000001 is 1073741825, while only four data bytes follow.
    std::string png(
        "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0"
        "\x1f\x15\xc4\x89\x40\0\0\x01IDATxxxx",
        45);
    writeBytes(path, png);
    LogCapture log;
    EXPECT_EQ(Texture::load(path), nullptr);
    EXPECT_TRUE(log.contains("texture " + path +
                                 ": chunk IDAT at byte 33 claims 1073741825 bytes, more than the "
                                 "file holds",
                             LogLevel::Error));
    std::remove(path.c_str());
}

// Every channel layout of a PNG is widened to RGBA the same way.
TEST(Texture, EveryChannelLayoutLoadsAsRgba) {
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const std::string path =
        ::testing::TempDir() + "ir_texture_channels-" + std::to_string(::getpid());
    struct Case {
        const char* name;
        std::string bytes;  // empty: written by stb from `pixel`
        int channels;
        std::vector<std::uint8_t> pixel;
        glm::u8vec4 want;
    };
    // Gray is copied to all three colours, and a layout without alpha gets 255.
    const Case cases[] = {
        {"gray", "", 1, {90}, {90, 90, 90, 255}},
        {"gray and alpha", "", 2, {90, 40}, {90, 90, 90, 40}},
        {"rgb", "", 3, {10, 20, 30}, {10, 20, 30, 255}},
        {"rgba", "", 4, {10, 20, 30, 40}, {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes.empty()) {
            ASSERT_TRUE(stbi_write_png(path.c_str(), 1, 1, c.channels, c.pixel.data(), c.channels));
        } else {
            writeBytes(path, c.bytes);
        }
        auto tex = Texture::load(path);
        ASSERT_TRUE(tex);
        EXPECT_EQ(tex->pixel(0, 0), c.want);
    }
    std::remove(path.c_str());
}

// The file is read once, through the reader every outside file goes through: a FIFO no longer
// blocks the loader, /dev/zero is not read for ever, a folder is not an image.
TEST(Texture, OnlyRegularFilesUnderTheCapAreRead) {
    const std::string fifo =
        ::testing::TempDir() + "ir_texture_fifo-" + std::to_string(::getpid()) + ".png";
    // mkfifo fails if the path exists, so a leftover from an earlier run has to go first.
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big =
        ::testing::TempDir() + "ir_texture_big-" + std::to_string(::getpid()) + ".png";
    if (std::FILE* f = std::fopen(big.c_str(), "wb")) {
        std::fclose(f);
        // 64 << 20 is 64 MB exactly; the extra byte makes this the smallest file over the cap.
        ASSERT_EQ(::truncate(big.c_str(), (64 << 20) + 1), 0);  // sparse: no disk used
    }
    const std::pair<std::string, std::string> cases[] = {
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {::testing::TempDir(), "a folder, not a file"},
        {big, "larger than 64 MB"},
    };
    for (const auto& [path, why] : cases) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_EQ(Texture::load(path), nullptr);
        EXPECT_TRUE(
            log.contains("texture " + path + ": cannot load (" + why + ")", LogLevel::Error));
        // Exactly one line: a refused file must not go on to produce a second error.
        EXPECT_EQ(log.lines().size(), 1u);
    }
    std::remove(fifo.c_str());
    std::remove(big.c_str());
}

TEST(Texture, GeneratorsDrawWhatTheyAreAskedFor) {
    const glm::vec4 a(1, 0, 0, 1), b(0, 0, 1, 1);
    auto checker = Texture::checker(8, 2, a, b);
    EXPECT_EQ(checker->pixel(0, 0), Texture::toBytes(a));
    // Along one edge the far corner has the other colour; the diagonal corner, checked next, is
    // back to the first.
    EXPECT_EQ(checker->pixel(7, 0), Texture::toBytes(b));
    EXPECT_EQ(checker->pixel(7, 7), Texture::toBytes(a));

    auto gradient = Texture::gradient(2, 5, a, b);
    EXPECT_EQ(gradient->pixel(1, 0), Texture::toBytes(a));
    EXPECT_EQ(gradient->pixel(1, 4), Texture::toBytes(b));
    // Five rows give an exact middle: row 2 lies 2 / 4 = 0.5 of the way from a to b.
    EXPECT_EQ(gradient->pixel(0, 2), Texture::toBytes(glm::mix(a, b, 0.5f)));

    // An alpha of 0.5 is 127.5 in bytes and is expected to round up to 128.
    auto solid = Texture::solid({0, 1, 0, 0.5f}, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(solid->pixel(x, y), glm::u8vec4(0, 255, 0, 128));
}

TEST(Texture, NoiseDependsOnlyOnItsSeed) {
    const glm::vec4 black(0, 0, 0, 1), white(1);
    auto n1 = Texture::noise(32, 42, black, white);
    auto n2 = Texture::noise(32, 42, black, white);
    auto n3 = Texture::noise(32, 43, black, white);
    EXPECT_EQ(n1->pixels(), n2->pixels());
    EXPECT_NE(n1->pixels(), n3->pixels());
    // The range starts inverted so the first pixel sets both ends. Red alone is enough because the
    // noise runs between black and white.
    int lo = 255, hi = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            lo = std::min<int>(lo, n1->pixel(x, y).r);
            hi = std::max<int>(hi, n1->pixel(x, y).r);
        }
    EXPECT_GT(hi - lo, 64) << "noise should vary";
}

// Each mip texel is the rounded mean of the block it covers; odd sizes round down and repeat
// their last row or column, and a 1 x 1 image halves to itself.
TEST(Texture, HalvingAveragesTwoByTwoBlocks) {
    struct Case {
        int w, h;
        std::vector<std::uint8_t> in, out;
    };
    // In the 2x2 case red is (0 + 100 + 0 + 101) / 4 = 50.25, giving 50, and blue is 510 / 4 =
    // 127.5, giving 128. In the 3x1 case the width halves to 1, so the third pixel is left out and
    // red is (0 + 200) / 2 = 100.
    const Case cases[] = {
        {2,
         2,
         {0, 10, 255, 255, 100, 10, 255, 255, 0, 30, 0, 255, 101, 30, 0, 255},
         {50, 20, 128, 255}},
        {3, 1, {0, 0, 0, 0, 200, 100, 50, 4, 255, 255, 255, 255}, {100, 50, 25, 2}},
        {1, 2, {10, 20, 30, 40, 20, 30, 40, 50}, {15, 25, 35, 45}},
        {1, 1, {7, 8, 9, 10}, {7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        std::vector<std::uint8_t> out;
        Texture::halve(c.in.data(), c.w, c.h, out);
        EXPECT_EQ(out, c.out);
    }
}

TEST(Texture, ChangesBumpTheVersionAndCopiesAreNewResources) {
    Texture t(4, 4);
    const std::uint32_t v = t.version();
    t.setPixel(1, 1, {1, 2, 3, 4});
    EXPECT_GT(t.version(), v);
    const std::uint32_t v2 = t.version();
    // Calls that change nothing must leave the version alone; the filter call counts as one
    // because a new texture is already Linear.
    t.setPixel(9, 9, {1, 2, 3, 4});      // out of range: ignored
    t.setFilter(TextureFilter::Linear);  // unchanged
    EXPECT_EQ(t.version(), v2);
    t.setWrap(TextureWrap::Clamp);
    EXPECT_GT(t.version(), v2);
    Texture copy(t);
    // A copy takes the pixels but not the identity, so the two can be told apart by id.
    EXPECT_NE(copy.id(), t.id());
    EXPECT_EQ(copy.pixel(1, 1), glm::u8vec4(1, 2, 3, 4));
}

}  // namespace
}  // namespace ir
