// MicroSoundSystem: its registry of clips by name, its voices and what counts as a busy voice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "animation/MicroSoundSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backends/null/NullAudioDevice.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "tests/platform/audio/Wav.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::anim {
namespace {

// Checks how MicroSoundSystem turns a clip name into a sounding voice, with an AudioSystem running
// over a null device in a test world. A test can look at one Play call from three sides: the
// returned bool, the one-shot count of the AudioSource and the clips the device was given. Clips
// and voices have to be in the component's lists before the step that starts it, because the start
// builds the registry from them. A frame lasts 0.02 s, so ten frames are 0.2 s of sound, and
// stepping the world is what frees a busy voice.
class SoundRegistryTest : public ir::test::WorldTest {
  protected:
    SoundRegistryTest() {
        auto owned = std::make_unique<NullAudioDevice>();
        // Taken before the move, since ownership then passes to AudioSystem; the pointer is valid
        // as long as audio lives. As a member of the derived fixture, audio is destroyed before
        // the inherited world it was built on.
        device = owned.get();
        audio = std::make_unique<AudioSystem>(world, std::move(owned));
    }

    // The path carries neither folder nor extension: "sounds/x" is written to
    // resources/sounds/x.wav and loaded as "sounds/x". The registry later knows that clip by the
    // last part, "x".
    AudioClipPtr clip(const std::string& path, double seconds = 0.5) {
        content.write("resources/" + path + ".wav", ir::test::wavSeconds(seconds));
        return AudioClip::load(world, path);
    }
    AudioSource* voice(const char* name) {
        auto* s = world.createObject(name)->addComponent<AudioSource>();
        // Keeps the source from starting by itself, so a busy voice is one that the test made
        // busy.
        s->playOnAwake = false;
        return s;
    }
    // A registry with `voices` voices and the given clips, started.
    MicroSoundSystem* registry(int voices, std::vector<AudioClipPtr> clips) {
        for (int i = 0; i < voices; ++i) sources.push_back(voice("voice"));
        auto* m = world.createObject("sounds")->addComponent<MicroSoundSystem>();
        // Both lists are filled before the step below, in which the component starts and reads
        // them. Free voices are looked for in list order, so sources[0] is the first candidate.
        for (AudioSource* s : sources) m->AudioSources.push_back(s);
        m->AudioClips = std::move(clips);
        world.step();
        return m;
    }
    // The clips the device was asked to sound, in the order asked.
    std::vector<AudioClipPtr> sounded() const {
        std::vector<AudioClipPtr> out;
        for (const auto& [id, v] : device->voices()) out.push_back(v.clip);
        return out;
    }

    NullAudioDevice* device = nullptr;
    std::unique_ptr<AudioSystem> audio;
    std::vector<AudioSource*> sources;
};

// Three clips go in and two names come out. "Adding click" is logged for the duplicate as well,
// which makes 1 + 3 lines against a ClipCount of 2, so the log can't be used to count registered
// clips.
TEST_F(SoundRegistryTest, RegistersEachClipUnderItsNameAndTheFirstOfANameStays) {
    AudioClipPtr first = clip("sounds/a/click");
    AudioClipPtr chime = clip("sounds/a/chime");
    AudioClipPtr second = clip("sounds/b/click");
    LogCapture log;
    MicroSoundSystem* m = registry(2, {first, chime, second});
    ASSERT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(log.lines()[0].text, "INITIALIZATION");
    EXPECT_EQ(log.lines()[1].text, "Adding click");
    EXPECT_EQ(log.lines()[2].text, "Adding chime");
    EXPECT_EQ(log.lines()[3].text, "Adding click");
    EXPECT_EQ(m->ClipCount(), 2u);
    EXPECT_EQ(m->Clip("click"), first);
    EXPECT_EQ(m->Clip("chime"), chime);
    EXPECT_TRUE(m->Play("click"));
    EXPECT_EQ(sounded(), std::vector<AudioClipPtr>{first});
}

// At 0.02 s a frame, the 0.2 s "b" takes 10 frames and the 0.5 s "a" takes 25, reached by 10 + 15.
// The second "a" begins at 0.2 s on sources[1] and lasts until 0.7 s, so at 0.5 s the free voice
// is sources[0].
TEST_F(SoundRegistryTest, AOneShotKeepsItsVoiceBusyUntilTheClipIsOver) {
    AudioClipPtr a = clip("sounds/a", 0.5);
    AudioClipPtr b = clip("sounds/b", 0.2);
    MicroSoundSystem* m = registry(2, {a, b});
    EXPECT_EQ(m->GetAudioSource(), sources[0]);
    EXPECT_TRUE(m->Play("a"));
    EXPECT_EQ(sources[0]->oneShotsPlaying(), 1);
    EXPECT_EQ(m->GetAudioSource(), sources[1]);
    EXPECT_TRUE(m->Play("b"));
    EXPECT_EQ(sources[1]->oneShotsPlaying(), 1);
    EXPECT_EQ(m->GetAudioSource(), nullptr);
    EXPECT_FALSE(m->Play("a"));  // both voices busy: nothing queued, nothing stolen
    EXPECT_EQ(sounded().size(), 2u);
    world.run(10);  // 0.2 s: "b" is over, "a" is not
    EXPECT_EQ(m->GetAudioSource(), sources[1]);
    EXPECT_TRUE(m->Play("a"));
    EXPECT_EQ(sources[1]->oneShotsPlaying(), 1);
    EXPECT_EQ(sources[0]->oneShotsPlaying(), 1);
    world.run(15);  // 0.5 s: the first "a" is over
    EXPECT_EQ(m->GetAudioSource(), sources[0]);
}

// A source counts as busy when it sounds its own clip through play(), not just when it has
// one-shots running. The two sounds on the device are the ones started here; a third would mean
// that Play had used an occupied voice.
TEST_F(SoundRegistryTest, AVoiceSoundingItsMainClipIsBusy) {
    AudioClipPtr x = clip("sounds/x", 1);
    MicroSoundSystem* m = registry(2, {x});
    for (AudioSource* s : sources) {
        s->clip = x;
        s->play();
    }
    EXPECT_FALSE(m->Play("x"));
    EXPECT_EQ(sounded().size(), 2u);
}

struct RefusalCase {
    const char* name;
    int voices;
    const char* clip;
};

class SoundRegistryRefusal : public SoundRegistryTest,
                             public ::testing::WithParamInterface<RefusalCase> {};

// A refusal has to leave no trace: besides the false result, the device gets no clip and no voice
// gains a one-shot.
TEST_P(SoundRegistryRefusal, PlaysNothingAndReturnsFalse) {
    MicroSoundSystem* m = registry(GetParam().voices, {clip("sounds/x")});
    EXPECT_FALSE(m->Play(GetParam().clip));
    EXPECT_TRUE(sounded().empty());
    for (AudioSource* s : sources) EXPECT_EQ(s->oneShotsPlaying(), 0);
}

// In the last case the clip is registered as "x", so its full path finds nothing. The name field
// becomes part of the test name, which googletest requires to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, SoundRegistryRefusal,
                         ::testing::Values(RefusalCase{"NoVoices", 0, "x"},
                                           RefusalCase{"UnknownName", 2, "y"},
                                           RefusalCase{"EmptyName", 1, ""},
                                           RefusalCase{"PathInsteadOfName", 1, "sounds/x"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundRegistryTest, SkipsVoicesThatAreGoneOrSwitchedOff) {
    AudioClipPtr x = clip("sounds/x");
    sources = {voice("off"), voice("gone"), voice("disabled"), voice("on")};
    auto* m = world.createObject("sounds")->addComponent<MicroSoundSystem>();
    // Filled by hand instead of through registry(), because the voices must change after they are
    // listed but before the component starts. Once its object is destroyed below, sources[1]
    // dangles and must not be dereferenced.
    m->AudioSources = {sources[0], sources[1], sources[2], sources[3]};
    m->AudioClips = {x};
    sources[0]->object().setActive(false);
    world.destroyImmediate(&sources[1]->object());
    sources[2]->setEnabled(false);
    world.step();
    EXPECT_EQ(m->GetAudioSource(), sources[3]);
    // Capturing begins after the start, whose own lines would otherwise be counted; passing over
    // the three unusable voices must log nothing.
    LogCapture log;
    EXPECT_TRUE(m->Play("x"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SoundRegistryTest, AMissingClipEntryIsLoggedAndSkipped) {
    AudioClipPtr x = clip("sounds/x");
    // Must exist before registry() is called, since the error is logged during the start inside
    // it. The 0 in the message is the index in AudioClips, and the entry after the gap is still
    // registered.
    LogCapture log;
    MicroSoundSystem* m = registry(1, {nullptr, x});
    EXPECT_TRUE(log.contains("clip 0 is missing", LogLevel::Error));
    EXPECT_EQ(m->ClipCount(), 1u);
}

TEST_F(SoundRegistryTest, InstanceInitialisesWhatItFindsAndTheStartAddsNothingNew) {
    AudioClipPtr x = clip("sounds/x");
    sources = {voice("v")};
    auto* m = world.createObject("sounds")->addComponent<MicroSoundSystem>();
    m->AudioSources = {sources[0]};
    m->AudioClips = {x, x};
    LogCapture log;
    // Asking for the instance before the first step already fills the registry, so callers needn't
    // wait for the component's start.
    ASSERT_EQ(MicroSoundSystem::Instance(), m);  // before its start
    EXPECT_EQ(log.count("INITIALIZATION"), 1u);
    EXPECT_EQ(m->ClipCount(), 1u);
    world.step();  // its start initialises again
    EXPECT_EQ(log.count("INITIALIZATION"), 2u);
    // Two passes over a list that holds x twice give 2 * 2 lines, while the registry still has one
    // entry.
    EXPECT_EQ(log.count("Adding x"), 4u);
    EXPECT_EQ(m->ClipCount(), 1u);
    EXPECT_EQ(MicroSoundSystem::Instance(), m);
    EXPECT_EQ(log.count("INITIALIZATION"), 2u);
}

TEST_F(SoundRegistryTest, ScenesPlayByTheNamedOperation) {
    // Called for the file it writes; the scene below names the clip by this path, so it has to
    // exist before the scene is loaded.
    clip("sounds/ui/click");
    loadText(R"(
objects:
  - name: voice1
    components: [{AudioSource: {playOnAwake: false}}]
  - name: voice2
    components: [{AudioSource: {playOnAwake: false}}]
  - name: Sounds
    components:
      - MicroSoundSystem:
          AudioSources: [{ref: "voice1"}, {ref: "voice2"}]
          AudioClips: ["sounds/ui/click"]
)");
    world.step();
    SceneObject* registryObject = world.find("Sounds");
    // No step lies between the two messages, so the first click still occupies voice1 and the
    // second has to go to voice2.
    EXPECT_EQ(registryObject->sendMessage(Name("Play"), Value(std::string("click"))), 1);
    EXPECT_EQ(registryObject->sendMessage(Name("Play"), Value(std::string("click"))), 1);
    EXPECT_EQ(world.find("voice1")->getComponent<AudioSource>()->oneShotsPlaying(), 1);
    EXPECT_EQ(world.find("voice2")->getComponent<AudioSource>()->oneShotsPlaying(), 1);
}

}  // namespace
}  // namespace ir::anim
