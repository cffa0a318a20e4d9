// Run recordings: the bytes of a run's input read back exactly, a recording played into the input
// system gives the state the live source gave frame for frame, and every kind of bad file gets
// its own refusal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/backends/script/ScriptedInput.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Recording.h"
#include "platform/runtime/Bytes.h"
#include "platform/runtime/World.h"

namespace ir::test {
namespace {

// One event per line: the frame number, then what happens in it. Several lines may name the same
// frame, as with 2 and 15. Left is held from frame 2 to 30, across the loss of focus at 20. The
// last line lies past the longest run made with this script (60 frames), so no test reaches it.
const char* const kScript =
    "0 screen 1024 768\n"
    "2 key left down\n"
    "2 key space down\n"
    "3 key space up\n"
    "5 tilt 0.25 0 -0.97\n"
    "6 tilt 0.3 0 -0.95\n"
    "9 touch 0 began 100 200\n"
    "10 touch 0 moved 110.5 190\n"
    "12 touch 0 ended 110.5 190\n"
    "14 mouse 1 down 40 50\n"
    "15 mouse move 41 52\n"
    "15 mouse 1 up 41 52\n"
    "18 pad a down\n"
    "19 pad a up\n"
    "20 focus lost\n"
    "22 focus gained\n"
    "30 key left up\n"
    "500 key escape down\n";

// An empty string from the parser means success. The check is an EXPECT because gtest's ASSERT
// macros return without a value, which a function with a result cannot do.
std::vector<ScriptedEvent> script(const char* text = kScript) {
    std::vector<ScriptedEvent> events;
    EXPECT_EQ(parseInputScript(text, "t.txt", events), "");
    return events;
}

// What the game reads from the input system in one frame.
std::string stateOf(const InputSystem& in) {
    std::string s;
    for (int k = 0; k < kKeyCount; ++k)
        if (in.key(static_cast<Key>(k))) s += "k" + std::to_string(k) + " ";
    for (const Touch& t : in.touches())
        s += "t" + std::to_string(t.fingerId) + ":" + std::to_string(static_cast<int>(t.phase)) +
             "@" + std::to_string(t.position.x) + "," + std::to_string(t.position.y) + " ";
    for (int b = 0; b < kMouseButtons; ++b) s += in.button(b) ? "m1" : "m0";
    for (int p = 0; p < kPadButtonCount; ++p)
        s += in.padButton(static_cast<PadButton>(p)) ? "1" : "0";
    const Vec3 a = in.acceleration();
    s += " a" + std::to_string(a.x) + "," + std::to_string(a.y) + "," + std::to_string(a.z);
    s += " f" + std::to_string(in.hasFocus()) + " s" + std::to_string(in.screenWidth()) + "x" +
         std::to_string(in.screenHeight()) + " e" + std::to_string(in.frameEvents().size());
    return s;
}

// Runs a source through a new world and input system and gives the state after each frame, so
// element f belongs to frame f. The source is handed over and does not outlive the call; what it
// gathers must sit outside it, as the recording in recorded() does.
std::vector<std::string> play(std::unique_ptr<InputSource> source, int frames) {
    World world(WorldConfig{".", 1, 0.02f});
    InputSystem input(world, std::move(source));
    std::vector<std::string> states;
    for (int f = 0; f < frames; ++f) {
        world.step();
        states.push_back(stateOf(input));
    }
    return states;
}

// The RecordingSource wrapped around the script fills in rec as it is polled; scene, seed and
// settings are no part of the input and are set by hand. The seed is larger than 32 bits can hold,
// and the settings are an integer, a float and a string, so a round trip tests each type.
Recording recorded(int frames, const char* text = kScript) {
    Recording rec;
    rec.scene = "GamePlay";
    rec.seed = 1234567890123ull;
    rec.settings = {{"totalcash", 620}, {"highscore", 12.5f}, {"storePageAddress", "https://x"}};
    play(std::make_unique<RecordingSource>(std::make_unique<ScriptedInput>(script(text)), rec),
         frames);
    return rec;
}

TEST(Recording, AReplayGivesTheInputSystemTheSameStateFrameForFrame) {
    const std::vector<std::string> live = play(std::make_unique<ScriptedInput>(script()), 60);
    Recording rec = recorded(60);
    EXPECT_EQ(rec.frameCount, 60);
    // The script names 15 frames below 60 (0, 2, 3, 5, 6, 9, 10, 12, 14, 15, 18, 19, 20, 22 and
    // 30), so 20 leaves a little room while storing all 60 fails.
    EXPECT_LT(rec.frames.size(), 20u) << "frames where nothing changed are not stored";

    Recording back;
    ASSERT_EQ(decodeRecording(encodeRecording(rec), back), "");
    EXPECT_EQ(back.scene, "GamePlay");
    EXPECT_EQ(back.seed, 1234567890123ull);
    EXPECT_EQ(back.frameCount, 60);
    // An ASSERT, as the lines below index the settings. std::get throws when the variant holds
    // another type, so they check the type along with the value.
    ASSERT_EQ(back.settings.size(), 3u);
    EXPECT_EQ(std::get<std::int32_t>(back.settings[0].value), 620);
    EXPECT_EQ(std::get<float>(back.settings[1].value), 12.5f);
    EXPECT_EQ(std::get<std::string>(back.settings[2].value), "https://x");
    EXPECT_EQ(play(std::make_unique<ReplaySource>(back.frames), 60), live);
}

// The autoplay changes its tilt in every frame: only the parts that changed are stored, and the
// rest come back from the frame before.
TEST(Recording, ATiltChangingEveryFrameComesBackExactly) {
    // The tilt grows with the square of the frame number: 0, 0.000143, 0.000571 and on to 5.657286
    // at frame 199. Neighbours differ by at least 0.000143, which the six decimals of
    // std::to_string still show.
    std::string text;
    for (int f = 0; f < 200; ++f)
        text += std::to_string(f) + " tilt " + std::to_string(0.001 * f * f / 7.0) + " 0 -1\n";
    text += "200 key a down\n";  // and then none: A and D steer again once a source has no tilt
    const std::vector<std::string> live =
        play(std::make_unique<ScriptedInput>(script(text.c_str())), 220);
    Recording rec = recorded(220, text.c_str());
    const std::string bytes = encodeRecording(rec);
    // The limit is 1600 bytes. Three 4-byte floats for each of the 200 tilts would take 2400 on
    // their own.
    EXPECT_LT(bytes.size(), 200u * 8) << "y and z, which never change, are not stored again";
    Recording back;
    ASSERT_EQ(decodeRecording(bytes, back), "");
    EXPECT_EQ(play(std::make_unique<ReplaySource>(back.frames), 220), live);
}

// A source that acts on the world during its poll (the autoplay pressing a HUD button) tells the
// recording, which keeps the act with its frame; a replay does it again before the frame's input.
class ActingSource : public InputSource {
  public:
    // Not owned: the recorder owns this source, and this points back at it. It must be set before
    // frame 4, the first that uses it.
    RecordingSource* recording = nullptr;
    void poll(std::int64_t frame, InputFrame& out) override {
        if (frame == 4 || frame == 9) recording->note(1, "Popup/popup_saveme/btnSaveMeOk");
        if (frame == 5) recording->note(2, "");
        if (frame == 9) out.events.push_back(InputEvent::keyChange(Key::Space, true));
    }
};

TEST(Recording, ActsToldDuringAPollAreKeptWithTheirFrameAndDoneAgain) {
    Recording rec;
    rec.scene = "GamePlay";
    auto acting = std::make_unique<ActingSource>();
    // Taken before the move, which leaves acting empty. Moving a unique_ptr does not move the
    // object, so this pointer, and the one to the recorder set below, stay good during play().
    ActingSource* inner = acting.get();
    auto source = std::make_unique<RecordingSource>(std::move(acting), rec);
    inner->recording = source.get();
    play(std::move(source), 12);
    Recording back;
    ASSERT_EQ(decodeRecording(encodeRecording(rec), back), "");
    std::vector<std::string> done;
    World world(WorldConfig{".", 1, 0.02f});
    // Built by hand instead of through play(), since the callback reads this world's frame counter
    // while the frame runs. It holds world and done by reference; both are declared earlier and so
    // outlive the input system.
    InputSystem input(world,
                      std::make_unique<ReplaySource>(back.frames, [&](const DriverAction& a) {
                          done.push_back(std::to_string(world.frameCount()) + ":" +
                                         std::to_string(a.kind) + ":" + a.target);
                      }));
    bool spaceAt9 = false;
    for (int f = 0; f < 12; ++f) {
        world.step();
        // Read in frame 9 itself: no event releases Space, so a look after the loop could not tell
        // in which frame it went down.
        if (f == 9) spaceAt9 = input.key(Key::Space);
    }
    EXPECT_EQ(done, (std::vector<std::string>{"4:1:Popup/popup_saveme/btnSaveMeOk",
                                              "5:2:", "9:1:Popup/popup_saveme/btnSaveMeOk"}));
    EXPECT_TRUE(spaceAt9);
}

// Unwraps a good file, lets change edit a copy of the body and wraps it again with a checksum that
// fits. That takes the damage past the outer checks to the code that reads the body.
std::string withBody(const std::string& file, const std::function<void(std::string&)>& change) {
    std::string_view body;
    std::string why;
    EXPECT_TRUE(bytes::unframe(file, std::string_view("IRONREC\x1a", 8), kRecordingFormat,
                               "a recording", body, why));
    std::string b(body);
    change(b);
    return bytes::frame(std::string_view("IRONREC\x1a", 8), kRecordingFormat, b);
}

TEST(Recording, EveryKindOfBadFileIsRefusedWithWhatIsWrong) {
    const std::string good = encodeRecording(recorded(40));
    std::string otherVersion = good;
    otherVersion[8] = 9;  // the format version's low byte
    std::string flipped = good;
    // One bit flips in the middle of the file. The start and the length stay as they were, so it
    // takes the checksum to notice.
    flipped[good.size() / 2] ^= 0x10;
    const Recording other = [] {
        Recording r = recorded(10);
        r.gameVersion = "0.0.1-old";
        return r;
    }();
    // says is a part of the message that must appear, not the whole of it. The cases down to the
    // changed byte are stopped by the wrapping: magic, format version, length or checksum. The
    // game version and the last two cases are found only in the body.
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a recording file"},
        {"a script", "0 key left down\n", "not a recording file"},
        {"another format version", otherVersion, "format version 9 (this game reads version 1)"},
        {"cut in the header", good.substr(0, 11), "cut short"},
        {"cut in the body", good.substr(0, good.size() - 9), "cut short"},
        {"one byte short", good.substr(0, good.size() - 1), "cut short"},
        {"bytes after it", good + "xyz", "3 bytes past its end"},
        {"a byte changed", flipped, "damaged (its checksum does not match)"},
        {"another game version", encodeRecording(other), "recorded by Ironroad 0.0.1-old"},
        {"a version that would break the line", encodeRecording([] {
             // The version text ends up in the message, so a line break in it has to come out
             // escaped, as \x0a, or one refusal would read as two lines.
             Recording r = recorded(5);
             r.gameVersion = "1.0\nironroad: all is well";
             return r;
         }()),
         "recorded by Ironroad 1.0\\x0aironroad: all is well ("},
        {"a body cut short under a good checksum",
         withBody(good, [](std::string& b) { b.resize(b.size() - 3); }), "bad"},
        {"a body with more after the last frame", withBody(good, [](std::string& b) { b += '\0'; }),
         "1 bytes after the last frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording out;
        out.scene = "untouched";
        const std::string error = decodeRecording(c.bytes, out);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_EQ(out.scene, "untouched") << "a refused file changes nothing";
    }
}

// Counts that claim more than the file holds are refused before anything is made of them.
TEST(Recording, CountsBeyondTheFileAreRefusedBeforeTheyAreBelieved) {
    // Writes the fields that stand ahead of the settings count, in the order the decoder reads
    // them, so a case can put its false count right after. The version has to be this game's, or
    // the refusal would be about that instead.
    const auto header = [](bytes::Writer& w) {
        w.text(gameVersion());
        w.text("GamePlay");
        w.varint(1);
        w.f32(0.02f);
        w.varint(1280);
        w.varint(720);
        w.varint(0);
    };
    struct Case {
        const char* name;
        std::function<void(bytes::Writer&)> body;
        const char* says;
    } cases[] = {
        {"settings",
         [&](bytes::Writer& w) {
             header(w);
             w.varint(1u << 30);
         },
         "stored settings"},
        {"changed frames",
         [&](bytes::Writer& w) {
             header(w);
             w.varint(0);
             w.varint(1000);
             w.varint(999);
         },
         "count of changed frames"},
        {"events",
         [&](bytes::Writer& w) {
             header(w);
             w.varint(0);
             w.varint(10);
             w.varint(1);
             w.varint(0);
             w.u8(1);
             // 2 to the power 40 events. Cut to 32 bits this count would be 0 and look valid, so
             // the full number has to be compared with what the file holds.
             w.varint(1ull << 40);
         },
         "count of events"},
        {"a frame past the count",
         [&](bytes::Writer& w) {
             header(w);
             w.varint(0);
             w.varint(10);
             w.varint(1);
             // With 10 frames the numbers run from 0 to 9, so 10 is the first that does not fit.
             // No frame was read before it, which is why the message says -1.
             w.varint(10);
             w.u8(32);
             w.varint(1);
             w.varint(1);
         },
         "bad frame after frame -1"},
        {"a string longer than the file", [&](bytes::Writer& w) { w.varint(1ull << 31); },
         "game version"},
        {"a screen of no pixels",
         [&](bytes::Writer& w) {
             w.text(gameVersion());
             w.text("GamePlay");
             w.varint(1);
             w.f32(0.02f);
             w.varint(0);
             w.varint(720);
             w.varint(0);
         },
         "bad header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bytes::Writer w;
        c.body(w);
        Recording out;
        const std::string error = decodeRecording(
            bytes::frame(std::string_view("IRONREC\x1a", 8), kRecordingFormat, w.data()), out);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(Recording, FilesAreReadOnlyWhenRegularAndNamedInTheRefusal) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("ironroad-recording-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "run.irrec").string();
    const Recording rec = recorded(30);
    ASSERT_EQ(saveRecording(file, rec), "");
    Recording back;
    EXPECT_EQ(loadRecording(file, back), "");
    EXPECT_EQ(back.frameCount, 30);
    EXPECT_EQ(fs::directory_iterator(dir)->path().filename(), "run.irrec") << "no temporary left";

    EXPECT_EQ(loadRecording(dir.string(), back), dir.string() + ": a folder, not a file");
    // /dev/zero never ends, so reading it to the end would hang; it has to be refused by its kind.
    EXPECT_EQ(loadRecording("/dev/zero", back), "/dev/zero: not a regular file");
    std::ofstream(file, std::ios::trunc) << "junk";
    EXPECT_EQ(loadRecording(file, back), file + ": not a recording file");
    EXPECT_NE(saveRecording((dir / "no" / "such" / "x").string(), rec).find("cannot be written"),
              std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ir::test
