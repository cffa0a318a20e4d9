/*
 * Plays scripted events through an InputSystem attached to a World and checks what the static
 * Input calls report after each frame. A fixture test first installs a script, then steps the
 * world from frame 0 with a check per frame, so expectations are written as conditions on the
 * frame number. Together they fix the rules for edges lasting one frame, changes that wait for a
 * later frame, the mouse standing in for a finger, and loss of focus. The closing tests need no
 * script: they cover Input without a system, and key names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/backends/script/ScriptedInput.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/runtime/Log.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::test {
namespace {

// Steps the world frame by frame; after step(), Input reads the state of the frame just run.
class InputSystemTest : public WorldTest {
  protected:
    // Call this before frames(), since line numbers in the script are matched to a count that
    // starts at 0. The text must parse cleanly before a source is made from it, and the system
    // then owns that source.
    void script(const std::string& text) {
        std::vector<ScriptedEvent> events;
        ASSERT_EQ(parseInputScript(text, "test.txt", events), "");
        input.setSource(std::make_unique<ScriptedInput>(std::move(events)));
    }
    // Runs frames 0..last and calls `check(frame)` after each.
    template <class F>
    void frames(int last, F&& check) {
        for (int f = 0; f <= last; ++f) {
            // Before a step, frameCount() is the number of the frame about to run. The check ties
            // f to the script's frame numbers and also means frames() suits only a world that has
            // not been stepped yet.
            ASSERT_EQ(world.frameCount(), f);
            world.step();
            check(f);
        }
    }
    // Built after the base class that provides world and destroyed before it, so the world is
    // there for the system's whole life.
    InputSystem input{world};
};

TEST_F(InputSystemTest, KeyHoldsUntilItsUpLineAndEdgesLastOneFrame) {
    script("2 key left down\n5 key left up\n");
    // The up line's own frame already counts as released: getKey is true for frames 2, 3 and 4,
    // and frame 5 has only the up edge.
    frames(6, [](int f) {
        EXPECT_EQ(Input::getKey(Key::Left), f >= 2 && f < 5) << f;
        EXPECT_EQ(Input::getKeyDown(Key::Left), f == 2) << f;
        EXPECT_EQ(Input::getKeyUp(Key::Left), f == 5) << f;
        EXPECT_FALSE(Input::getKey(Key::Right));
    });
}

TEST_F(InputSystemTest, APressAndReleaseInOneFrameShowOverTwo) {
    // If both changes were applied in frame 3, code that polls once a frame would find the key
    // already up. The release therefore waits, and frame 4 reports it.
    script("3 key space down\n3 key space up\n3 mouse 0 down 10 10\n3 mouse 0 up 10 10\n");
    frames(5, [](int f) {
        EXPECT_EQ(Input::getKeyDown(Key::Space), f == 3) << f;
        EXPECT_EQ(Input::getKey(Key::Space), f == 3) << f;
        EXPECT_EQ(Input::getKeyUp(Key::Space), f == 4) << f;
        EXPECT_EQ(Input::getMouseButtonDown(0), f == 3) << f;
        EXPECT_EQ(Input::getMouseButtonUp(0), f == 4) << f;
    });
}

TEST_F(InputSystemTest, TiltHoldsUntilTheNextTiltLine) {
    script("10 tilt 0.5 0 -0.87\n20 tilt -0.3 0.1 -0.95\n");
    frames(25, [](int f) {
        // Before the first tilt line the device counts as lying flat, with gravity along -z.
        const Vec3 want = f < 10   ? Vec3(0, 0, -1)
                          : f < 20 ? Vec3(0.5f, 0, -0.87f)
                                   : Vec3(-0.3f, 0.1f, -0.95f);
        EXPECT_EQ(Input::acceleration(), want) << f;
    });
}

TEST_F(InputSystemTest, KeysAAndDLeanTheTiltInAndOut) {
    script("0 key d down\n30 key d up\n40 key a down\n");
    frames(60, [](int f) {
        // 3 per second over 0.02 s frames: 0.06 a frame, capped at 0.6.
        float want;
        // Traced: frame 0 gives 0.06 and frame 9 reaches the cap of 0.6. After the release at
        // frame 30 the lean shrinks to 0.54 and is back at 0 in frame 39. Key A then starts at
        // -0.06 in frame 40.
        if (f < 30)
            want = std::min(0.6f, 0.06f * (f + 1));
        else if (f < 40)
            want = std::max(0.0f, 0.6f - 0.06f * (f - 29));
        else
            want = -std::min(0.6f, 0.06f * (f - 39));
        const Vec3 a = Input::acceleration();
        EXPECT_NEAR(a.x, want, 1e-4f) << f;
        // The lean changes the direction of gravity, not its strength: as x grows, z must shrink
        // to keep the length at 1, for example (0.6, 0, -0.8).
        EXPECT_NEAR(glm::length(a), 1.0f, 1e-4f) << f;
        EXPECT_LT(a.z, 0.0f);
    });
}

TEST_F(InputSystemTest, TouchPhasesIncludeStationary) {
    script("1 touch 0 began 640 360\n3 touch 0 moved 650 360\n6 touch 0 ended 660 370\n");
    struct Want {
        TouchPhase phase;
        Vec2 position, delta;
    };
    // Entry f - 1 belongs to frame f, as the touch begins in frame 1. A frame without a line
    // reports Stationary with no delta, and the ending line's own movement still counts: from
    // (650, 360) to (660, 370) is (10, 10).
    const Want want[] = {
        {TouchPhase::Began, {640, 360}, {0, 0}},      {TouchPhase::Stationary, {640, 360}, {0, 0}},
        {TouchPhase::Moved, {650, 360}, {10, 0}},     {TouchPhase::Stationary, {650, 360}, {0, 0}},
        {TouchPhase::Stationary, {650, 360}, {0, 0}}, {TouchPhase::Ended, {660, 370}, {10, 10}},
    };
    frames(7, [&](int f) {
        // An ended touch stays listed for the frame that ends it, frame 6, and is gone in the
        // next.
        if (f == 0 || f == 7) {
            EXPECT_EQ(Input::touchCount(), 0) << f;
            return;
        }
        ASSERT_EQ(Input::touchCount(), 1) << f;
        const Touch t = Input::touch(0);
        EXPECT_EQ(t.fingerId, 0);
        EXPECT_EQ(t.phase, want[f - 1].phase) << f;
        EXPECT_EQ(t.position, want[f - 1].position) << f;
        EXPECT_EQ(t.deltaPosition, want[f - 1].delta) << f;
    });
}

TEST_F(InputSystemTest, FingersListInOrderAndATapWithinAFrameEndsInTheNext) {
    // Finger 2 arrives before finger 0, which shows that the list follows arrival and not the id.
    // Finger 5 begins and ends within frame 2, so its end is put off to frame 3.
    script(
        "1 touch 2 began 10 10\n2 touch 0 began 20 20\n2 touch 5 began 30 30\n"
        "2 touch 5 ended 30 30\n4 touch 2 ended 10 10\n4 touch 0 canceled 20 20\n");
    std::vector<std::vector<std::pair<int, TouchPhase>>> seen;
    frames(5, [&](int) {
        std::vector<std::pair<int, TouchPhase>> now;
        for (int i = 0; i < Input::touchCount(); ++i)
            now.emplace_back(Input::touch(i).fingerId, Input::touch(i).phase);
        // Whole frames are collected and compared at once, so an extra finger or a changed order
        // shows up as well as a wrong phase.
        seen.push_back(now);
    });
    using P = std::pair<int, TouchPhase>;
    using T = TouchPhase;
    EXPECT_EQ(seen, (std::vector<std::vector<P>>{
                        {},
                        {P{2, T::Began}},
                        {P{2, T::Stationary}, P{0, T::Began}, P{5, T::Began}},
                        {P{2, T::Stationary}, P{0, T::Stationary}, P{5, T::Ended}},
                        {P{2, T::Ended}, P{0, T::Canceled}},
                        {}}));
}

TEST_F(InputSystemTest, TheMouseIsATouchToo) {
    script(
        "1 mouse 0 down 100 200\n3 mouse move 120 200\n6 mouse 0 up 125 200\n"
        "8 mouse 1 down 5 5\n");
    frames(8, [](int f) {
        // In frame 6 the button already reads as up while its touch is still listed, with phase
        // Ended.
        EXPECT_EQ(Input::getMouseButton(0), f >= 1 && f < 6) << f;
        if (f == 0 || f >= 7) {
            EXPECT_EQ(Input::touchCount(), 0) << f;  // the right button makes no touch
            return;
        }
        ASSERT_EQ(Input::touchCount(), 1) << f;
        const Touch t = Input::touch(0);
        EXPECT_EQ(t.fingerId, 0);
        const TouchPhase want[] = {TouchPhase::Began,      TouchPhase::Stationary,
                                   TouchPhase::Moved,      TouchPhase::Stationary,
                                   TouchPhase::Stationary, TouchPhase::Ended};
        // The touch lives from frame 1 to frame 6, so want[f - 1] lines up with it: the press, the
        // move in frame 3 and the release in frame 6.
        EXPECT_EQ(t.phase, want[f - 1]) << f;
        EXPECT_EQ(t.position, Input::mousePosition());
    });
    // The right button's press in frame 8 still moves the pointer, although it creates no touch.
    EXPECT_EQ(Input::mousePosition(), Vec2(5, 5));
}

TEST_F(InputSystemTest, ARealTouchTakesOverFromTheMouse) {
    // A press while a finger is down makes no mouse touch; a finger arriving while the mouse
    // is held cancels the mouse's touch.
    script(
        "1 touch 0 began 5 5\n2 mouse 0 down 100 100\n4 touch 0 ended 5 5\n"
        "6 mouse 0 up 100 100\n8 mouse 0 down 50 50\n10 touch 1 began 7 7\n");
    std::vector<int> counts;
    frames(11, [&](int f) {
        counts.push_back(Input::touchCount());
        // The mouse press in frame 2 must not displace the finger, which stays first and keeps its
        // position through its ending frame.
        if (f >= 1 && f <= 4) {
            EXPECT_EQ(Input::touch(0).position, Vec2(5, 5)) << f;
        }
        if (f == 10) {
            // The new finger comes ahead of the mouse's touch, which is listed once more as
            // Canceled so that whoever was following it can let go.
            EXPECT_EQ(Input::touch(0).fingerId, 1);
            EXPECT_EQ(Input::touch(1).fingerId, 0);
            EXPECT_EQ(Input::touch(1).phase, TouchPhase::Canceled);
        }
    });
    // By frame: 1 for the finger in frames 1 to 4, 0 while the mouse is still held from frame 2
    // and after its release, 1 for the new press at 8, 2 when the finger arrives at 10, and 1 once
    // the canceled touch has gone.
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 1, 1, 1, 0, 0, 0, 1, 1, 2, 1}));
}

TEST_F(InputSystemTest, ScreenSizeComesFromTheSource) {
    std::vector<ScriptedEvent> events;
    ASSERT_EQ(parseInputScript("3 screen 1920 1080\n", "s.txt", events), "");
    // The size given here holds until a screen line replaces it.
    input.setSource(std::make_unique<ScriptedInput>(events, 800, 600));
    world.step();
    EXPECT_EQ(Input::screenWidth(), 800);
    EXPECT_EQ(Input::screenHeight(), 600);
    // The step above ran frame 0, so these three are frames 1 to 3 and the last of them applies
    // the screen line.
    world.run(3);
    EXPECT_EQ(Input::screenWidth(), 1920);
    EXPECT_EQ(Input::screenHeight(), 1080);
}

TEST_F(InputSystemTest, PadButtonsHaveEdgesLikeKeysAndATapInOneFrameShowsOverTwo) {
    script("2 pad a down\n5 pad a up\n7 pad start down\n7 pad start up\n");
    frames(9, [](int f) {
        EXPECT_EQ(Input::getPadButton(PadButton::A), f >= 2 && f < 5) << f;
        EXPECT_EQ(Input::getPadButtonDown(PadButton::A), f == 2) << f;
        EXPECT_EQ(Input::getPadButtonUp(PadButton::A), f == 5) << f;
        // Start is pressed and released in frame 7; as with keys, the release is held back until
        // frame 8.
        EXPECT_EQ(Input::getPadButtonDown(PadButton::Start), f == 7) << f;
        EXPECT_EQ(Input::getPadButtonUp(PadButton::Start), f == 8) << f;
        EXPECT_FALSE(Input::getKey(Key::A));  // a pad's A is not the keyboard's
    });
}

TEST_F(InputSystemTest, FrameEventsKeepEveryChangeOfTheFrameInOrder) {
    script("3 key space down\n3 touch 0 began 5 5\n3 key space up\n3 touch 0 ended 5 5\n");
    frames(4, [&](int f) {
        // This list gives the changes as they came in, all four in frame 3, whereas the polled
        // state spreads the same taps over frames 3 and 4.
        const auto& ev = input.frameEvents();
        if (f != 3) {
            EXPECT_TRUE(ev.empty()) << f;  // what waits for the next frame is not listed again
            return;
        }
        ASSERT_EQ(ev.size(), 4u);
        EXPECT_TRUE(ev[0].down);
        EXPECT_EQ(ev[1].phase, TouchPhase::Began);
        EXPECT_FALSE(ev[2].down);
        EXPECT_EQ(ev[3].phase, TouchPhase::Ended);
    });
}

TEST_F(InputSystemTest, LosingFocusReleasesWhatTheSourceLeftHeld) {
    script(
        "1 key left down\n1 pad b down\n1 mouse 0 down 10 10\n2 touch 4 began 50 50\n"
        "4 focus lost\n8 focus gained\n");
    frames(9, [](int f) {
        EXPECT_EQ(Input::focusLost(), f == 4) << f;
        // focusLost() marks only the frame of the loss, while hasFocus() stays false until the
        // gained line at frame 8.
        EXPECT_EQ(Input::hasFocus(), f < 4 || f >= 8) << f;
        // The script has no up lines, so the release in frame 4 comes from the loss of focus
        // alone. Regaining focus does not press the key again.
        EXPECT_EQ(Input::getKey(Key::Left), f >= 1 && f < 4) << f;
        EXPECT_EQ(Input::getKeyUp(Key::Left), f == 4) << f;
        EXPECT_EQ(Input::getPadButtonUp(PadButton::B), f == 4) << f;
        EXPECT_EQ(Input::getMouseButtonUp(0), f == 4) << f;
        if (f == 4) {
            // Only finger 4 is left to cancel: the mouse's touch was already canceled when that
            // finger arrived in frame 2.
            ASSERT_EQ(Input::touchCount(), 1);
            EXPECT_EQ(Input::touch(0).phase, TouchPhase::Canceled);
        }
        if (f > 4) {
            EXPECT_EQ(Input::touchCount(), 0) << f;
        }
    });
}

// A script's thousands of changes of one key in one frame play one a frame, in order; the
// other controls' events of that frame do not wait behind them, and a frame looks only at the
// front of each control's queue, never again at the backlog behind it. Losing focus drops
// what still waits.
TEST_F(InputSystemTest, ABacklogPlaysInOrderWithoutBeingLookedAtAgain) {
    std::string text;
    // Even i presses and odd i releases, so each change really alters the key. Ten thousand of
    // them, in two halves around the other controls' lines, are all due in frame 0.
    for (int i = 0; i < 5000; ++i) text += i % 2 ? "0 key space up\n" : "0 key space down\n";
    text += "0 mouse 0 down 10 10\n0 mouse 0 up 10 10\n0 mouse move 30 30\n0 pad a down\n";
    for (int i = 0; i < 5000; ++i) text += i % 2 ? "0 key space up\n" : "0 key space down\n";
    text += "40 focus lost\n";
    script(text);
    frames(45, [&](int f) {
        if (f < 40) {
            // One change is taken per frame, so frame f plays change f: a press when f is even, a
            // release when it is odd.
            EXPECT_EQ(Input::getKeyDown(Key::Space), f % 2 == 0) << f;
            EXPECT_EQ(Input::getKeyUp(Key::Space), f % 2 == 1) << f;
        } else {
            // Frame 40 takes one more change, then the loss of focus lets go of everything.
            EXPECT_EQ(Input::getKeyDown(Key::Space), f == 40) << f;
            // Both edges fall in frame 40: change 40 is a press, and the focus loss releases it at
            // once instead of leaving the release for the next frame.
            EXPECT_EQ(Input::getKeyUp(Key::Space), f == 40) << f;
            EXPECT_FALSE(Input::getKey(Key::Space)) << f;
        }
        EXPECT_EQ(Input::getMouseButtonDown(0), f == 0) << f;
        EXPECT_EQ(Input::getMouseButtonUp(0), f == 1) << f;
        // The move after the waiting release waits behind it.
        EXPECT_EQ(Input::mousePosition(), f == 0 ? Vec2(10, 10) : Vec2(30, 30)) << f;
        EXPECT_EQ(Input::getPadButtonDown(PadButton::A), f == 0) << f;
        if (f >= 1 && f <= 40) {
            // Thousands of changes are still waiting at this point, so a pass over the backlog
            // would push the count far above this bound.
            EXPECT_LE(input.waitingLookedAt(), 4u) << f;
        }
        if (f > 40) {
            // The loss of focus emptied the queues, so later frames have nothing to look at.
            EXPECT_EQ(input.waitingLookedAt(), 0u) << f;
        }
    });
}

TEST(InputWithoutSystem, ReadsIdleAndLogsBadIndices) {
    WorldConfig config;
    config.contentRoot = ".";
    World world(config);
    // No InputSystem is built for this world, and Input answers with resting values: no touches,
    // no keys, gravity along -z and a default screen width.
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::getKey(Key::Escape));
    EXPECT_EQ(Input::acceleration(), Vec3(0, 0, -1));
    EXPECT_EQ(Input::screenWidth(), 1280);
    // Capturing starts after the valid calls, so the two lines counted below belong to the two bad
    // indices: touch 0 with no touches, and mouse button 3 where 0..2 exist.
    LogCapture log;
    EXPECT_EQ(Input::touch(0).fingerId, -1);
    EXPECT_FALSE(Input::getMouseButton(3));
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(KeyNames, RoundTripAndAliases) {
    // Covers each key up to kKeyCount, so a missing name or one shared by two keys is caught.
    for (int i = 0; i < kKeyCount; ++i) {
        const Key k = static_cast<Key>(i);
        EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
    }
    // Lookup ignores case and accepts second names, such as "back" for Escape and "enter" for
    // Return.
    EXPECT_EQ(keyFromName("LeftControl"), Key::LeftControl);
    EXPECT_EQ(keyFromName("BACK"), Key::Escape);
    EXPECT_EQ(keyFromName("enter"), Key::Return);
    EXPECT_EQ(keyFromName("F11"), Key::F11);
    // An unknown or empty name gives a result that tests false rather than some default key.
    EXPECT_FALSE(keyFromName("f13"));
    EXPECT_FALSE(keyFromName(""));
}

}  // namespace
}  // namespace ir::test
