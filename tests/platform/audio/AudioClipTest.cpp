/*
 * Builds WAV files byte by byte, writes them into the test's content folder and checks what the
 * reader and the loader make of them. readFile() takes a full path and gives the reason for a
 * refusal in a string; load() takes a name under resources/ without its extension, caches the
 * outcome and logs a failure. The tests go from accepted layouts through refused and randomly
 * damaged files to caching and to clips named in a scene.
 */
#include <gtest/gtest.h>

#include "Wav.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::test {
namespace {

class AudioClipTest : public WorldTest {
  protected:
    // Returns the full path that readFile() needs; tests that go through load() ignore it.
    std::string file(const std::string& name, const std::string& bytes) {
        content.write("resources/" + name, bytes);
        return content.path() + "/resources/" + name;
    }
};

struct GoodWav {
    const char* what;
    std::string bytes;
    int rate, channels, bits;
    std::int64_t frames;
};

TEST_F(AudioClipTest, LengthComesFromTheHeader) {
    // 400 bytes at 2 channels of 2 bytes make 100 frames, which can be worked out only once the
    // later fmt chunk is read.
    std::string dataFirst =
        riff(chunk("data", std::string(400, '\0')) + chunk("fmt ", fmtBody(1, 2, 8000, 16)));
    // The 3-byte LIST body is odd, and RIFF pads chunks to an even size; a reader that ignored the
    // pad byte would look for "fmt " one byte early.
    std::string withList = riff(chunk("LIST", "odd") + chunk("fmt ", fmtBody(1, 1, 22050, 16)) +
                                chunk("data", std::string(22050 * 2, '\0')));
    // A streaming writer's "unknown" size: the file's end decides.
    std::string streaming = riff(chunk("fmt ", fmtBody(1, 1, 1000, 16))) + "data";
    putLe(streaming, 0xffffffffu, 4);
    // 300 bytes at 2 per frame, up to the end of the file, make 150 frames.
    streaming += std::string(300, '\0');
    // Tag 0xFFFE says that the real format is in the extension. Its 22 bytes are 2 for the valid
    // bits, 4 for the mask and 16 for the GUID, whose first two bytes hold the format.
    std::string extensible = fmtBody(0xFFFE, 2, 48000, 24);
    putLe(extensible, 22, 2);            // extension size
    putLe(extensible, 24, 2);            // valid bits
    putLe(extensible, 3, 4);             // channel mask
    putLe(extensible, 1, 2);             // sub-format: PCM
    extensible += std::string(14, 'g');  // rest of the GUID
    // 144000 bytes at 6 per frame give 24000 frames, half a second.
    const std::string ext =
        riff(chunk("fmt ", extensible) + chunk("data", std::string(48000 * 6 / 2, '\0')));
    const GoodWav cases[] = {
        {"16-bit mono", wav(1000, 1, 16, 250), 1000, 1, 16, 250},
        {"8-bit stereo", wav(11025, 2, 8, 11025), 11025, 2, 8, 11025},
        {"32-bit float",
         riff(chunk("fmt ", fmtBody(3, 1, 4000, 32)) + chunk("data", std::string(4000 * 4, '\0'))),
         4000, 1, 32, 4000},
        {"data before fmt", dataFirst, 8000, 2, 16, 100},
        {"odd chunk padded", withList, 22050, 1, 16, 22050},
        {"streaming size", streaming, 1000, 1, 16, 150},
        {"extensible", ext, 48000, 2, 24, 24000},
    };
    for (const GoodWav& c : cases) {
        std::string why;
        // The same path is rewritten for each case, so readFile() has to read the disk each time
        // and not a cached clip.
        auto clip = AudioClip::readFile(file("g.wav", c.bytes), &why);
        ASSERT_TRUE(clip) << c.what << ": " << why;
        EXPECT_EQ(clip->sampleRate(), c.rate) << c.what;
        EXPECT_EQ(clip->channels(), c.channels) << c.what;
        EXPECT_EQ(clip->bitsPerSample(), c.bits) << c.what;
        EXPECT_EQ(clip->frames(), c.frames) << c.what;
        EXPECT_DOUBLE_EQ(clip->length(), static_cast<double>(c.frames) / c.rate) << c.what;
    }
}

TEST_F(AudioClipTest, BadFilesAreRefusedWithTheReason) {
    const std::string fmt16 = chunk("fmt ", fmtBody(1, 1, 1000, 16));
    std::string cutFmt = "fmt ";  // declares 16 bytes, holds 2
    putLe(cutFmt, 16, 4);
    putLe(cutFmt, 1, 2);
    std::string hugeFmt = "fmt ";  // declares 1 GB, holds a whole header and no data after it
    putLe(hugeFmt, 1u << 30, 4);
    hugeFmt += fmtBody(1, 1, 1000, 16) + std::string(24, '\0');
    // The AVI case gives its length, 16, because a plain literal would end at the first zero byte.
    // The oversized chunk is reported at byte 12 because the RIFF tag, the size and the WAVE tag
    // take 4 bytes each. Zero channels and a zero rate must be refused, since frame count and
    // length divide by them.
    const struct {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"", "not a WAV file"},
        {std::string("RIFF\x04\0\0\0AVI LIST", 16), "not a WAV file"},
        {riff(chunk("data", "abcd")), "no format chunk"},
        {riff(fmt16), "no data chunk"},
        {riff(cutFmt), "format chunk is cut short"},
        {riff(hugeFmt),
         "the 'fmt ' chunk at byte 12 declares 1073741824 bytes, past the end of the file"},
        {riff(chunk("fmt ", fmtBody(2, 1, 1000, 4)) + chunk("data", "ab")), "format 2 with 4 bits"},
        {riff(chunk("fmt ", fmtBody(1, 1, 1000, 12)) + chunk("data", "ab")),
         "format 1 with 12 bits"},
        {riff(chunk("fmt ", fmtBody(1, 2, 1000, 16, 3)) + chunk("data", "ab")), "inconsistent"},
        {riff(chunk("fmt ", fmtBody(1, 0, 1000, 16)) + chunk("data", "ab")), "inconsistent"},
        {riff(chunk("fmt ", fmtBody(1, 1, 0, 16)) + chunk("data", "ab")), "inconsistent"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(AudioClip::readFile(file("b.wav", c.bytes), &why)) << c.reason;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    std::string why;
    EXPECT_FALSE(AudioClip::readFile(content.path() + "/nothing.wav", &why));
    EXPECT_NE(why.find("cannot open"), std::string::npos) << why;
}

TEST_F(AudioClipTest, DamagedFilesNeverCrashTheReader) {
    const std::string good = riff(chunk("LIST", "abc") + chunk("fmt ", fmtBody(1, 2, 8000, 16)) +
                                  chunk("data", std::string(64, 'x')));
    // The fixed seed repeats the same 400 files on every run.
    Rng rng(5);
    for (int round = 0; round < 400; ++round) {
        // range() leaves out its upper bound, so the + 1 lets the whole file through uncut now and
        // then.
        std::string bytes = good.substr(
            0, static_cast<std::size_t>(rng.range(0, static_cast<int>(good.size()) + 1)));
        // Overwrites up to five bytes. An empty file is left alone, as it has no index to pick.
        for (int flips = rng.range(0, 6); flips > 0 && !bytes.empty(); --flips)
            bytes[static_cast<std::size_t>(rng.range(0, static_cast<int>(bytes.size())))] =
                static_cast<char>(rng.range(0, 256));
        std::string why;
        auto clip = AudioClip::readFile(file("fuzz.wav", bytes), &why);
        if (clip) {
            // Whatever was accepted fits inside the file.
            EXPECT_LE(clip->frames() * clip->channels() * clip->bitsPerSample() / 8,
                      static_cast<std::int64_t>(bytes.size()));
        } else {
            EXPECT_FALSE(why.empty());
        }
    }
}

TEST_F(AudioClipTest, ClipsAreCachedPerPathAndAMissingOneIsLoggedOnce) {
    file("sounds/beep.wav", wavSeconds(0.25));
    auto a = AudioClip::load(world, "sounds/beep");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name(), "sounds/beep");
    EXPECT_DOUBLE_EQ(a->length(), 0.25);
    // Both forms of load() share one cache: the pointers must be equal, not just the contents.
    EXPECT_EQ(AudioClip::load("sounds/beep"), a);

    LogCapture log;
    // The failure is remembered too, so three tries through either form log one error.
    EXPECT_FALSE(AudioClip::load(world, "sounds/missing"));
    EXPECT_FALSE(AudioClip::load(world, "sounds/missing"));
    EXPECT_FALSE(AudioClip::load("sounds/missing"));
    EXPECT_EQ(log.count("sounds/missing"), 1u);
    EXPECT_TRUE(log.contains("Sound 'sounds/missing' not loaded", LogLevel::Error));

    // The RIFF and WAVE tags are in place, so this file opens and then fails to parse; that too is
    // logged once.
    file("sounds/broken.wav", "RIFF....WAVEjunk");
    EXPECT_FALSE(AudioClip::load(world, "sounds/broken"));
    EXPECT_FALSE(AudioClip::load(world, "sounds/broken"));
    EXPECT_EQ(log.count("sounds/broken"), 1u);
}

TEST_F(AudioClipTest, SceneFieldNamesAClipAndRefusesAMissingOne) {
    file("sounds/explosion.wav", wavSeconds(0.5));
    loadText(R"(
objects:
  - name: boom
    components:
      - AudioSource: {clip: "sounds/explosion", volume: 0.5, loop: true, playOnAwake: false}
)");
    auto* source = world.find("boom")->getComponent<AudioSource>();
    ASSERT_TRUE(source && source->clip);
    EXPECT_EQ(source->clip->name(), "sounds/explosion");
    EXPECT_DOUBLE_EQ(source->clip->length(), 0.5);
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    EXPECT_TRUE(source->loop);

    std::string error = refusal(R"(
objects:
  - name: boom
    components:
      - AudioSource:
          clip: "sounds/nothing"
)");
    EXPECT_NE(error.find("bad.yaml:6:17"), std::string::npos) << error;
    EXPECT_NE(error.find("no sound at 'sounds/nothing'"), std::string::npos) << error;
    error = refusal(
        "objects:\n  - name: x\n    components:\n      - AudioSource: {clip: \"../secret\"}\n");
    EXPECT_NE(error.find("stays inside resources/"), std::string::npos) << error;
    error =
        refusal("objects:\n  - name: x\n    components:\n      - AudioSource: {clip: [1, 2]}\n");
    EXPECT_NE(error.find("expected a sound's resource path"), std::string::npos) << error;
}

}  // namespace
}  // namespace ir::test
