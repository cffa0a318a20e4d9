/*
 * Plays clips through audio sources and checks both the state each source reports and the voices
 * that reach a null device. Time advances only by stepping the world, 0.02 s per frame, so a 0.1 s
 * clip lasts five frames. Starting and stopping act at once, while new volumes and levels are
 * checked on running voices after the next step. The listener's levels are static and outlast a
 * test, so they have to be put back to 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Wav.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backends/null/NullAudioDevice.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::test {
namespace {

class AudioSourceTest : public WorldTest {
  protected:
    AudioSourceTest() {
        auto owned = std::make_unique<NullAudioDevice>();
        // The system takes ownership of the device, so the tests keep a plain pointer that is
        // valid as long as audio lives.
        device = owned.get();
        audio = std::make_unique<AudioSystem>(world, std::move(owned));
        AudioListener::setVolume(1);
    }
    // Puts the master volume back for the next test, even where a test leaves it at 0.
    ~AudioSourceTest() override { AudioListener::setVolume(1); }

    // Writes a sound of the given length and loads it. Clips are cached by path, so the same name
    // used twice in one test means the same clip.
    AudioClipPtr clip(const std::string& name, double seconds) {
        content.write("resources/sounds/" + name + ".wav", wavSeconds(seconds));
        return AudioClip::load(world, "sounds/" + name);
    }
    AudioSource* source(AudioClipPtr c, bool loop = false) {
        auto* s = world.createObject("speaker")->addComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = std::move(c);
        s->loop = loop;
        return s;
    }
    std::size_t voices() const { return device->voices().size(); }
    // Call it only while one voice exists: a failed EXPECT_EQ does not end the test before the
    // first entry is read.
    const NullAudioDevice::Voice& onlyVoice() const {
        EXPECT_EQ(voices(), 1u);
        return device->voices().begin()->second;
    }

    NullAudioDevice* device = nullptr;
    std::unique_ptr<AudioSystem> audio;
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthInUnscaledTimeEvenWhenPaused) {
    AudioSource* s = source(clip("tick", 0.1));
    world.step();
    world.setTimeScale(0);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    world.run(2);
    EXPECT_NEAR(s->time(), 0.04f, 1e-5f);
    world.run(2);  // 0.08 s of 0.1
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(voices(), 1u);
    world.step();  // 0.10 s: over, in the frame it ends
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(voices(), 0u);
    // A sound that runs out is counted as released; one cut off by play() or stop() is counted as
    // stopped.
    EXPECT_EQ(device->released(), 1);
    EXPECT_NEAR(world.time(), 0.02, 1e-9);  // scaled time stood still throughout
}

TEST_F(AudioSourceTest, PlayRestartsAndPitchShortensTheSound) {
    AudioSource* s = source(clip("tick", 0.1));
    s->play();
    world.run(3);
    s->play();  // from the start again, on a new voice
    EXPECT_EQ(device->stopped(), 1);
    // The restart came three frames in and gives the clip its full five again: still playing after
    // four, over after the next.
    world.run(4);
    EXPECT_TRUE(s->isPlaying());
    world.step();
    EXPECT_FALSE(s->isPlaying());

    s->pitch = 2;
    s->play();
    EXPECT_FLOAT_EQ(onlyVoice().pitch, 2.0f);
    // At pitch 2 a frame covers 0.04 s of the clip, so two frames reach 0.08 and the third passes
    // 0.1.
    world.run(2);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.08f, 1e-5f);  // clip seconds run twice as fast
    world.step();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, LoopingPlaysUntilStopped) {
    AudioSource* s = source(clip("hum", 0.1), true);
    s->play();
    EXPECT_TRUE(onlyVoice().loop);
    // 12 frames are 0.24 s: two full rounds of 0.1 and 0.04 into the third.
    world.run(12);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.04f, 1e-4f);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(voices(), 0u);
    EXPECT_EQ(device->stopped(), 1);
}

TEST_F(AudioSourceTest, OneShotsAreCountedUntilEachEnds) {
    AudioSource* s = source(clip("hum", 1.0));
    AudioClipPtr shortShot = clip("short", 0.1), longShot = clip("long", 0.2);
    s->play();
    s->playOneShot(shortShot);
    s->playOneShot(longShot, 0.5f);
    s->playOneShot(shortShot);
    EXPECT_EQ(s->oneShotsPlaying(), 3);
    EXPECT_EQ(voices(), 4u);
    // Five frames end both 0.1 s shots; the 0.2 s one needs ten and the main sound fifty.
    world.run(5);
    EXPECT_EQ(s->oneShotsPlaying(), 1);
    EXPECT_EQ(voices(), 2u);
    world.run(5);
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    EXPECT_TRUE(s->isPlaying());  // one-shots leave the main sound alone
    s->playOneShot(longShot);
    s->stop();  // ...but stop() silences them too
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    EXPECT_EQ(voices(), 0u);
}

TEST_F(AudioSourceTest, PauseHoldsTimeAndUnPauseResumes) {
    AudioSource* s = source(clip("tick", 0.1));
    s->play();
    s->playOneShot(clip("tick", 0.1));
    world.run(2);
    s->pause();
    // Ten frames would outlast the clip if pausing did not hold the clock. A paused one-shot is
    // not counted as playing, yet both voices stay on the device, ready to go on from 0.04.
    world.run(10);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    EXPECT_NEAR(s->time(), 0.04f, 1e-5f);
    EXPECT_EQ(voices(), 2u);
    for (const auto& [id, v] : device->voices()) EXPECT_TRUE(v.paused);
    s->play();  // on a paused source, play resumes
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->oneShotsPlaying(), 1);
    for (const auto& [id, v] : device->voices()) EXPECT_FALSE(v.paused);
    world.run(2);
    EXPECT_TRUE(s->isPlaying());
    world.step();  // five frames of sound in all
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotsPlaying(), 0);
}

TEST_F(AudioSourceTest, MasterVolumeAndMuteApplyToEveryVoiceAtOnce) {
    AudioSource* a = source(clip("hum", 1.0), true);
    a->volume = 0.5f;
    a->play();
    a->playOneShot(clip("shot", 1.0), 0.5f);
    AudioSource* b = source(clip("hum", 1.0));
    b->play();
    // Lists volumes in the device's order, which the expected values take as start order: a's main
    // sound, its one-shot at 0.5 * 0.5, then b.
    auto volumes = [&] {
        std::vector<float> v;
        for (const auto& [id, voice] : device->voices()) v.push_back(voice.volume);
        return v;
    };
    EXPECT_EQ(volumes(), (std::vector<float>{0.5f, 0.25f, 1.0f}));
    AudioListener::setVolume(0.5f);
    world.step();
    EXPECT_EQ(volumes(), (std::vector<float>{0.25f, 0.125f, 0.5f}));
    // Mute must silence the one-shot as well as the main sound.
    a->mute = true;
    b->volume = 2;  // beyond 1 is heard as 1
    AudioListener::setVolume(1);
    world.step();
    EXPECT_EQ(volumes(), (std::vector<float>{0.0f, 0.0f, 1.0f}));

    LogCapture log;
    // Values out of range are held at the nearer end and logged: 1.5 gives 1 and -1 gives 0.
    AudioListener::setVolume(1.5f);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::setVolume(-1);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_EQ(log.count("outside 0..1"), 2u);
}

TEST_F(AudioSourceTest, DeactivationAndDestructionSilenceTheSource) {
    AudioSource* a = source(clip("hum", 1.0), true);
    a->play();
    a->playOneShot(clip("shot", 1.0));
    // Deactivation stops both voices at once, with no step between; destruction is checked after a
    // step.
    a->object().setActive(false);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(voices(), 0u);
    EXPECT_EQ(device->stopped(), 2);

    AudioSource* b = source(clip("hum", 1.0), true);
    b->play();
    world.destroy(&b->object());
    world.step();
    EXPECT_EQ(voices(), 0u);
    EXPECT_EQ(device->stopped(), 3);
    // The system must keep no record of either source, the inactive one or the destroyed one.
    EXPECT_EQ(audio->sourcesWithVoices(), 0u);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysAtEachActivation) {
    clip("alarm", 1.0);
    loadText(R"(
objects:
  - name: alarm
    components:
      - AudioSource: {clip: "sounds/alarm"}
)");
    auto* s = world.find("alarm")->getComponent<AudioSource>();
    EXPECT_TRUE(s->isPlaying());
    world.run(10);
    s->object().setActive(false);
    s->object().setActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);  // from the start again
}

TEST_F(AudioSourceTest, PlayingAnInactiveSourceIsRefusedAndAMissingClipIsSkipped) {
    AudioSource* s = source(clip("hum", 1.0));
    s->setEnabled(false);
    LogCapture log;
    s->play();
    s->playOneShot(s->clip);
    EXPECT_EQ(log.count("cannot play"), 2u);
    EXPECT_EQ(voices(), 0u);

    s->setEnabled(true);
    log.clear();
    // The single log line expected below comes from this load; playing a null clip adds none.
    s->clip = AudioClip::load(world, "sounds/none");  // logs once, here
    s->play();
    s->playOneShot(nullptr);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    EXPECT_EQ(log.lines().size(), 1u);
}

// The state is kept above the device: with no audio system at all it is the same.
TEST_F(WorldTest, AudioSourceKeepsItsStateWithoutAnAudioSystem) {
    content.write("resources/sounds/tick.wav", wavSeconds(0.1));
    auto* s = world.createObject("speaker")->addComponent<AudioSource>();
    s->clip = AudioClip::load(world, "sounds/tick");
    s->play();
    s->playOneShot(s->clip);
    // Four frames make 0.08 s; the fifth ends both sounds with no device to report it.
    world.run(4);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->oneShotsPlaying(), 1);
    world.step();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotsPlaying(), 0);
}

// The player's mix multiplies the master volume: music sources follow the music level, the
// rest the effects level, and silencing the master (sound off, the pause) keeps both levels.
TEST_F(AudioSourceTest, MusicAndEffectsFollowTheirOwnLevelsUnderTheMaster) {
    AudioSource* music = source(clip("tune", 1.0), true);
    music->music = true;
    music->play();
    AudioSource* shot = source(clip("shot", 1.0), true);
    shot->volume = 0.5f;
    shot->play();
    // Finds a voice by its clip, so the sources need different clips. The -1 for no voice equals
    // no expected volume.
    auto heard = [&](AudioSource* s) {
        for (const auto& [id, voice] : device->voices())
            if (voice.clip == s->clip) return voice.volume;
        return -1.0f;
    };
    struct Case {
        float master, mix, musicLevel, effectsLevel, music, shot;
    };
    // The heard volume is source volume * master * mix * group level. In the last case the music
    // gets 1 * 1 * 0.5 * 0.2 = 0.1 and the shot 0.5 * 1 * 0.5 * 0.4 = 0.1.
    const Case cases[] = {{1, 1, 1, 1, 1, 0.5f},       {1, 0.5f, 1, 1, 0.5f, 0.25f},
                          {1, 1, 0.2f, 1, 0.2f, 0.5f}, {1, 1, 1, 0.4f, 1, 0.2f},
                          {0, 0.5f, 0.2f, 0.4f, 0, 0}, {1, 0.5f, 0.2f, 0.4f, 0.1f, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.master) + " " + std::to_string(c.mix) + " " +
                     std::to_string(c.musicLevel) + " " + std::to_string(c.effectsLevel));
        AudioListener::setVolume(c.master);
        AudioListener::setMixLevel(c.mix);
        AudioListener::setGroupLevel(AudioGroup::Music, c.musicLevel);
        AudioListener::setGroupLevel(AudioGroup::Effects, c.effectsLevel);
        world.step();
        EXPECT_FLOAT_EQ(heard(music), c.music);
        EXPECT_FLOAT_EQ(heard(shot), c.shot);
    }
    // A sound started now starts at its level.
    AudioSource* late = source(clip("late", 1.0));
    late->music = true;
    late->play();
    // No step has run since play(), so the last case's levels, 1 * 0.5 * 0.2, must apply from the
    // start.
    EXPECT_FLOAT_EQ(heard(late), 0.1f);
    LogCapture log;
    AudioListener::setMixLevel(2);
    // NaN lies in no range, so it is logged and becomes 0, which silences the group and keeps NaN
    // out of the product.
    AudioListener::setGroupLevel(AudioGroup::Music, std::nanf(""));
    EXPECT_EQ(AudioListener::mixLevel(), 1.0f);
    EXPECT_EQ(AudioListener::groupLevel(AudioGroup::Music), 0.0f);
    EXPECT_EQ(log.count("outside 0..1"), 2u);
    // The fixture restores only the master volume, so the mix and group levels must be put back
    // here or they would carry over into later tests.
    AudioListener::setMixLevel(1);
    AudioListener::setGroupLevel(AudioGroup::Music, 1);
    AudioListener::setGroupLevel(AudioGroup::Effects, 1);
}

}  // namespace
}  // namespace ir::test
