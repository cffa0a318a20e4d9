// The SDL_mixer device on SDL's dummy output (no sound card needed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "Wav.h"
#include "platform/backends/null/NullAudioDevice.h"
#include "platform/backends/sdl/SdlAudioDevice.h"
#include "platform/runtime/Log.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::test {
namespace {

class AudioDriver {
  public:
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved_ = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (saved_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
    }

  private:
    std::string saved_;
};

class SdlAudioDeviceTest : public WorldTest {
  protected:
    void SetUp() override {
        std::string why;
        device = SdlAudioDevice::open(&why);
        if (!device) GTEST_SKIP() << "no dummy SDL audio: " << why;
        // Ten seconds: nothing ends on its own while a test runs.
        content.write("resources/sounds/long.wav", wav(22050, 1, 16, 220500));
        clip = AudioClip::load(world, "sounds/long");
        ASSERT_TRUE(clip);
    }
    AudioDriver driver{"dummy"};
    std::unique_ptr<SdlAudioDevice> device;
    AudioClipPtr clip;
};

TEST_F(SdlAudioDeviceTest, ChannelsGrowOnDemandAndStopHaltsOnlyItsOwn) {
    EXPECT_EQ(device->channelCount(), 16);
    for (VoiceId id = 1; id <= 20; ++id) device->start(id, clip, 0.5f, 1.0f, false);
    EXPECT_EQ(device->channelCount(), 32);
    for (VoiceId id = 1; id <= 20; ++id) EXPECT_TRUE(device->sounding(id)) << id;
    const int channel = device->channelOf(7);
    device->stop(7);
    EXPECT_FALSE(device->sounding(7));
    EXPECT_EQ(device->channelOf(7), -1);
    EXPECT_TRUE(device->sounding(8));
    device->start(21, clip, 1.0f, 1.0f, true);
    EXPECT_EQ(device->channelOf(21), channel);  // the halted channel is free again

    // A released voice's channel sounds on (its tail) and is not handed out meanwhile.
    const int tail = device->channelOf(9);
    device->release(9);
    device->start(22, clip, 1.0f, 1.0f, false);
    EXPECT_NE(device->channelOf(22), tail);
}

TEST_F(SdlAudioDeviceTest, PitchPlaysAResampledCopyAndUnknownVoicesAreIgnored) {
    device->start(1, clip, 1.0f, 2.0f, false);
    device->start(2, clip, 1.0f, 0.5f, true);
    EXPECT_TRUE(device->sounding(1));
    EXPECT_TRUE(device->sounding(2));
    device->setPaused(2, true);
    EXPECT_TRUE(device->sounding(2));  // a paused channel keeps its voice
    device->setVolume(99, 0.5f);
    device->setPaused(99, true);
    device->stop(99);
    device->release(99);
}

// The mixer decodes the bytes the clip's checks passed, never the file again as it finds it: a
// file replaced after the clip was read (here by a huge one of another format) plays nothing
// and says so naming the file.
TEST_F(SdlAudioDeviceTest, AFileReplacedAfterItsClipWasReadIsNotDecoded) {
    content.write("resources/sounds/swapped.wav", wav(22050, 1, 16, 100));
    const AudioClipPtr swapped = AudioClip::load(world, "sounds/swapped");
    ASSERT_TRUE(swapped);
    content.write("resources/sounds/swapped.wav", wav(44100, 2, 16, 100));
    LogCapture log;
    device->start(1, swapped, 1.0f, 1.0f, false);
    EXPECT_FALSE(device->sounding(1));
    EXPECT_TRUE(log.contains("Sound 'sounds/swapped' not loaded: " + swapped->filePath() +
                                 " changed since it was first read",
                             LogLevel::Error));
    device->start(2, clip, 1.0f, 1.0f, false);  // the others still play
    EXPECT_TRUE(device->sounding(2));
}

TEST(SdlAudioFallback, NoDeviceFallsBackToTheNullDeviceWithOneLine) {
    AudioDriver driver("no-such-driver");
    LogCapture log;
    std::unique_ptr<AudioDevice> device = openWindowAudioDevice();
    ASSERT_TRUE(device);
    EXPECT_STREQ(device->name(), "null");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("Audio: no sound device"), std::string::npos);
}

}  // namespace
}  // namespace ir::test
