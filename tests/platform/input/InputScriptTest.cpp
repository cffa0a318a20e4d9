/*
 * Checks the text format of input scripts by feeding strings to the parser and comparing the
 * events or the exact error text that come back. Accepted scripts must yield events sorted by
 * frame, each remembering its source line. Refused ones must yield a message with file and line
 * and no events at all. A random-text loop and an unreadable path cover input that no table of
 * cases would list.
 */
#include <gtest/gtest.h>

#include "platform/backends/script/ScriptedInput.h"
#include "platform/runtime/Random.h"

namespace ir::test {
namespace {

// Returns the parser's error, where an empty string means the script was accepted. The events are
// copied out on failure as well, which lets a test see that a refused script left none behind.
std::string parse(const std::string& text, std::vector<ScriptedEvent>* out = nullptr) {
    std::vector<ScriptedEvent> events;
    std::string error = parseInputScript(text, "in.txt", events);
    if (out) *out = events;
    return error;
}

TEST(InputScript, ReadsPadButtonsAndFocus) {
    std::vector<ScriptedEvent> ev;
    // Keywords and names are matched without regard to case. In "122 pad up down" the first word
    // is the button and the second its state, so it presses DpadUp. Touch 0 may begin again at
    // frame 142 without an "ended" line because losing focus at frame 140 closed it.
    ASSERT_EQ(parse("120 pad a down\n121 PAD LeftTrigger up\n122 pad up down\n"
                    "130 touch 0 began 1 2\n140 focus lost\n141 focus gained\n"
                    "142 touch 0 began 1 2\n",  // the loss ended it
                    &ev),
              "");
    ASSERT_EQ(ev.size(), 7u);
    EXPECT_EQ(ev[0].event.type, InputEvent::Type::PadButton);
    EXPECT_EQ(ev[0].event.pad, PadButton::A);
    EXPECT_TRUE(ev[0].event.down);
    EXPECT_EQ(ev[1].event.pad, PadButton::LeftTrigger);
    EXPECT_FALSE(ev[1].event.down);
    EXPECT_EQ(ev[2].event.pad, PadButton::DpadUp);
    // For a Focus event, down carries the direction: false for lost, true for gained.
    EXPECT_EQ(ev[4].event.type, InputEvent::Type::Focus);
    EXPECT_FALSE(ev[4].event.down);
    EXPECT_TRUE(ev[5].event.down);
    // Walks the whole enum, so a button added without a name that reads back to it fails here,
    // with its index in the trace.
    for (int b = 0; b < kPadButtonCount; ++b) {
        SCOPED_TRACE(b);
        const auto name = padButtonName(static_cast<PadButton>(b));
        EXPECT_EQ(padButtonFromName(name), static_cast<PadButton>(b));
    }
}

TEST(InputScript, ReadsEveryKindOfLine) {
    std::vector<ScriptedEvent> ev;
    // Besides one line of each kind, this mixes in what the reader has to tolerate: a comment
    // after the fields, a CRLF ending, a tab as separator, an upper-case keyword, a negative
    // coordinate and an exponent (1e2 is 100).
    ASSERT_EQ(parse("# a comment\n"
                    "\n"
                    "120 key left down   # trailing comment\r\n"
                    "130 KEY Back up\n"
                    "300 touch 3 began 640.5 360\n"
                    "305\ttouch 3 moved 650 -2\n"
                    "310 touch 3 canceled 650 360\n"
                    "400 mouse 1 down 100 200\n"
                    "401 mouse move 1e2 2.5\n"
                    "310 tilt 0.5 0 -0.87\n"
                    "0 screen 1920 1080\n",
                    &ev),
              "");
    // Eleven lines give nine events, as the comment line and the blank one produce nothing.
    ASSERT_EQ(ev.size(), 9u);
    // Sorted by frame, file order kept within a frame.
    std::vector<std::int64_t> frames;
    for (const auto& e : ev) frames.push_back(e.frame);
    // Both 310s stay in file order: the touch was written before the tilt, so it is ev[5] and the
    // tilt is ev[6]. The screen line comes last in the file but first here, since its frame is 0.
    EXPECT_EQ(frames, (std::vector<std::int64_t>{0, 120, 130, 300, 305, 310, 310, 400, 401}));
    EXPECT_EQ(ev[0].kind, ScriptedEvent::Kind::Screen);
    EXPECT_EQ(ev[0].width, 1920);
    EXPECT_EQ(ev[0].height, 1080);
    EXPECT_EQ(ev[1].event.type, InputEvent::Type::Key);
    EXPECT_EQ(ev[1].event.key, Key::Left);
    EXPECT_TRUE(ev[1].event.down);
    EXPECT_EQ(ev[1].line, 3);
    // "Back" is another name for Escape among the keys, while among the pad buttons "back" is a
    // button of its own.
    EXPECT_EQ(ev[2].event.key, Key::Escape);
    EXPECT_FALSE(ev[2].event.down);
    EXPECT_EQ(ev[3].event.fingerId, 3);
    EXPECT_EQ(ev[3].event.phase, TouchPhase::Began);
    EXPECT_EQ(ev[3].event.position, Vec2(640.5f, 360));
    EXPECT_EQ(ev[4].event.position, Vec2(650, -2));
    EXPECT_EQ(ev[5].event.phase, TouchPhase::Canceled);
    EXPECT_EQ(ev[6].kind, ScriptedEvent::Kind::Tilt);
    EXPECT_EQ(ev[6].tilt, Vec3(0.5f, 0, -0.87f));
    EXPECT_EQ(ev[7].event.type, InputEvent::Type::MouseButton);
    EXPECT_EQ(ev[7].event.button, 1);
    EXPECT_EQ(ev[7].event.position, Vec2(100, 200));
    EXPECT_EQ(ev[8].event.type, InputEvent::Type::MouseMove);
    EXPECT_EQ(ev[8].event.position, Vec2(100, 2.5f));
}

// One refused script and the complete message it must give; the text is compared whole, so
// rewording an error in the parser means changing it here too.
struct BadLine {
    const char* text;
    const char* message;
};

class BadLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadLines, AreRefusedWithLineAndWhatWasExpected) {
    // Starts with one element so that the emptiness check below cannot pass merely because nothing
    // was written to the list.
    std::vector<ScriptedEvent> ev(1);
    EXPECT_EQ(parse(GetParam().text, &ev), GetParam().message);
    EXPECT_TRUE(ev.empty());
}

INSTANTIATE_TEST_SUITE_P(
    InputScript, BadLines,
    ::testing::Values(
        BadLine{"x key left down",
                "in.txt:1: expected a frame number (0 or more) first, found 'x'"},
        BadLine{"-1 key left down",
                "in.txt:1: expected a frame number (0 or more) first, found '-1'"},
        BadLine{"99999999999999999999 key a up",
                "in.txt:1: expected a frame number (0 or more) first, found "
                "'99999999999999999999'"},
        BadLine{"# ok\n\n   \n5",
                "in.txt:4: expected an event kind after the frame (key, pad, touch, mouse, "
                "tilt, screen, focus)"},
        BadLine{"5 jump 1",
                "in.txt:1: expected an event kind (key, pad, touch, mouse, tilt, screen, "
                "focus), found 'jump'"},
        BadLine{"5 pad z down",
                "in.txt:1: expected a pad button (a, b, x, y, start, back, up, down, left, "
                "right, leftshoulder, rightshoulder, lefttrigger, righttrigger), found 'z'"},
        BadLine{"5 pad a", "in.txt:1: expected 'FRAME pad NAME down|up'"},
        BadLine{"5 pad start held",
                "in.txt:1: expected down or up after the pad button, found 'held'"},
        BadLine{"5 focus", "in.txt:1: expected 'FRAME focus lost|gained'"},
        BadLine{"5 focus away", "in.txt:1: expected lost or gained after focus, found 'away'"},
        BadLine{"1 touch 2 began 1 2\n2 focus lost\n3 touch 2 ended 1 2",
                "in.txt:3: expected touch 2 to begin before it moves or ends"},
        BadLine{"5 key left", "in.txt:1: expected 'FRAME key NAME down|up'"},
        BadLine{"5 key left down now", "in.txt:1: expected 'FRAME key NAME down|up'"},
        BadLine{"5 key lefty down",
                "in.txt:1: expected a key name (left, right, up, down, escape, space, return, "
                "leftcontrol, leftalt, a..z, 0..9, f1..f12, ...), found 'lefty'"},
        BadLine{"5 key left sideways",
                "in.txt:1: expected down or up after the key name, found 'sideways'"},
        BadLine{"5 touch 0 began 1",
                "in.txt:1: expected 'FRAME touch ID began|moved|ended|canceled X Y'"},
        BadLine{"5 touch 32 began 1 2", "in.txt:1: expected a touch id 0..31, found '32'"},
        BadLine{"5 touch 0 hover 1 2",
                "in.txt:1: expected began, moved, ended or canceled, found 'hover'"},
        BadLine{"5 touch 0 began 1 y", "in.txt:1: expected a number for y, found 'y'"},
        BadLine{"5 touch 0 began 1,5 2", "in.txt:1: expected a number for x, found '1,5'"},
        BadLine{"5 tilt 0 0", "in.txt:1: expected 'FRAME tilt X Y Z'"},
        BadLine{"5 tilt nan 0 -1", "in.txt:1: expected a number for x, found 'nan'"},
        BadLine{"5 tilt 0 1e999 -1", "in.txt:1: expected a number for y, found '1e999'"},
        BadLine{"5 mouse 3 down 1 2", "in.txt:1: expected a mouse button 0..2 or move, found '3'"},
        BadLine{"5 mouse 0 press 1 2",
                "in.txt:1: expected down or up after the mouse button, found 'press'"},
        BadLine{"5 mouse move 1",
                "in.txt:1: expected 'FRAME mouse BUTTON down|up X Y' or 'FRAME mouse move X Y'"},
        BadLine{"5 screen 0 720", "in.txt:1: expected a width of 1..16384 pixels, found '0'"},
        BadLine{"5 screen 640 big", "in.txt:1: expected a height of 1..16384 pixels, found 'big'"},
        BadLine{"5 key \xff\x01z down",
                "in.txt:1: expected a key name (left, right, up, down, escape, space, return, "
                "leftcontrol, leftalt, a..z, 0..9, f1..f12, ...), found '\\xff\\x01z'"},
        BadLine{"1 key a down\n10 touch 0 moved 1 2",
                "in.txt:2: expected touch 0 to begin before it moves or ends"},
        BadLine{"1 touch 0 began 1 2\n2 touch 0 ended 1 2\n3 touch 0 ended 1 2",
                "in.txt:3: expected touch 0 to begin before it moves or ends"},
        BadLine{"1 touch 4 began 1 2\n2 touch 4 began 1 2",
                "in.txt:2: expected touch 4 to end before it begins again (it began on line 1)"},
        BadLine{"20 touch 0 ended 1 1\n30 touch 0 moved 1 1",
                "in.txt:1: expected touch 0 to begin before it moves or ends"}));

// Touch order is judged after sorting by frame, not as the lines are read. The "ended" line stands
// first in the file, yet the script is accepted because its frame, 20, follows the "began" at
// frame 10.
TEST(InputScript, LinesOutOfFrameOrderAreAppliedByFrame) {
    std::vector<ScriptedEvent> ev;
    ASSERT_EQ(parse("20 touch 0 ended 1 1\n10 touch 0 began 1 1\n", &ev), "");
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].event.phase, TouchPhase::Began);
    EXPECT_EQ(ev[0].line, 2);
}

TEST(InputScript, AnyBytesAreSafe) {
    // Fragments of valid lines, so that random text often gets past the first word and into the
    // deeper checks. The last entry reads as an empty C string and adds no character; a zero byte
    // can only come from the random characters below.
    const char* pieces[] = {"0",     "12",    "-3",   " ",      "\t",   "\n",    "#",     "key",
                            "touch", "mouse", "tilt", "screen", "left", "began", "ended", "down",
                            "up",    "move",  "1e9",  "0.5",    "\r",   "\xff",  "\0"};
    // The seed is constant, so a round that fails can be run again with the same text.
    Rng rng(99);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int n = rng.range(0, 40);
        for (int i = 0; i < n; ++i) {
            if (rng.range(0, 4) == 0)
                text += static_cast<char>(rng.range(0, 256));
            else
                text += std::string(pieces[rng.range(0, static_cast<int>(std::size(pieces)))]) +
                        (rng.range(0, 3) ? " " : "");
        }
        std::vector<ScriptedEvent> ev;
        std::string error = parseInputScript(text, "f.txt", ev);
        // Either outcome is accepted, since random text can happen to be a valid script. What must
        // hold is that the call returns and that an error starts with the file name; rfind with
        // position 0 tests just the prefix.
        if (!error.empty()) {
            EXPECT_EQ(error.rfind("f.txt:", 0), 0u) << error;
        }
    }
}

TEST(InputScript, AMissingFileSaysSo) {
    std::vector<ScriptedEvent> ev;
    // No line number follows the path here, because the failure concerns the file and not a line
    // in it.
    std::string error = loadInputScript("/nonexistent/input.txt", ev);
    EXPECT_EQ(error.rfind("/nonexistent/input.txt: cannot read the input script", 0), 0u) << error;
}

}  // namespace
}  // namespace ir::test
