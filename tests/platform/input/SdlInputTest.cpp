// SDL events as the SDL source turns them into input events (events made by hand).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/backends/sdl/SdlInput.h"
#include "platform/runtime/Log.h"

namespace ir::test {
namespace {

// Feeds hand-made SDL events straight to handle(), past SDL's own queue, and reads the result with
// polled(). gtest builds a new fixture for every test, so no held key or finger carries over.
class SdlInputTest : public ::testing::Test {
  protected:
    SdlInput sdl{nullptr};  // no window: 1280 x 720 pixels
    InputFrame frame;

    // What the next game frame receives.
    const std::vector<InputEvent>& polled() {
        // Emptied first, so the list holds just what this poll added. Callers get a reference to
        // the frame's own list, which the next polled() changes.
        frame.events.clear();
        sdl.poll(0, frame);
        return frame.events;
    }

    void key(SDL_Keycode sym, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        sdl.handle(e);
    }
    // x and y are fractions of the window from 0 to 1, counted from the top left. touchId stays 0
    // from the zeroed event, so it does not pass for a touch made from the mouse.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        sdl.handle(e);
    }
    void mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        sdl.handle(e);
    }
};

// Seven events go in and five come out: the repeat and Caps Lock are dropped. Back counts as
// Escape and the keypad's Enter as Return. The first four are presses and the fifth a release,
// hence i < 4.
TEST_F(SdlInputTest, KeysMapBySymbolAndRepeatsAreIgnored) {
    key(SDLK_a, true);
    key(SDLK_a, true, true);
    key(SDLK_AC_BACK, true);
    key(SDLK_KP_ENTER, true);
    key(SDLK_F11, true);
    key(SDLK_LCTRL, false);
    key(SDLK_CAPSLOCK, true);  // not one of ours
    ASSERT_EQ(polled().size(), 5u);
    const Key want[] = {Key::A, Key::Escape, Key::Return, Key::F11, Key::LeftControl};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(frame.events[i].type, InputEvent::Type::Key);
        EXPECT_EQ(frame.events[i].key, want[i]);
        EXPECT_EQ(frame.events[i].down, i < 4);
    }
    EXPECT_TRUE(polled().empty());  // each event reaches one game frame
}

TEST_F(SdlInputTest, PumpReadsSdlsQueueAndStopsAtQuit) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_SPACE;
    if (SDL_PushEvent(&e) != 1) GTEST_SKIP() << "no SDL event queue: " << SDL_GetError();
    EXPECT_TRUE(sdl.pump());
    ASSERT_EQ(polled().size(), 1u);
    EXPECT_EQ(frame.events[0].key, Key::Space);
    e = SDL_Event{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_FALSE(sdl.pump());
    EXPECT_TRUE(sdl.quitRequested());
}

// SDL counts y from the top, the game from the bottom: (0.25, 0.25) on 1280 x 720 gives 0.25 *
// 1280 = 320 and (1 - 0.25) * 720 = 540. Finger 9001 gets id 0 and 42 gets 1; once 9001 lifts, 7
// gets 0.
TEST_F(SdlInputTest, FingersBecomeBottomLeftPixelsWithSmallIds) {
    finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f);
    finger(SDL_FINGERDOWN, 42, 0.5f, 1.0f);
    finger(SDL_FINGERUP, 9001, 0.25f, 0.25f);
    finger(SDL_FINGERDOWN, 7, 0.0f, 0.0f);      // takes the freed id 0
    finger(SDL_FINGERMOTION, 555, 0.1f, 0.1f);  // never went down: ignored
    ASSERT_EQ(polled().size(), 4u);
    EXPECT_EQ(frame.events[0].fingerId, 0);
    EXPECT_EQ(frame.events[0].position, Vec2(320, 540));
    EXPECT_EQ(frame.events[1].fingerId, 1);
    EXPECT_EQ(frame.events[1].position, Vec2(640, 0));
    EXPECT_EQ(frame.events[2].phase, TouchPhase::Ended);
    EXPECT_EQ(frame.events[3].fingerId, 0);
    EXPECT_EQ(frame.events[3].position, Vec2(0, 720));
}

// A button event gives two input events, a move to its place and then the button, so the two that
// count make four. y = 100 turns into 720 - 100 = 620, and SDL's left and right buttons become 0
// and 1. The second press is marked as made from a touch; taking it would count the finger twice.
TEST_F(SdlInputTest, MouseFlipsYAndTouchMadeMouseEventsAreIgnored) {
    mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100);
    mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID);
    mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0, 720);
    ASSERT_EQ(polled().size(), 4u);
    EXPECT_EQ(frame.events[0].type, InputEvent::Type::MouseMove);
    EXPECT_EQ(frame.events[0].position, Vec2(100, 620));
    EXPECT_EQ(frame.events[1].button, 0);
    EXPECT_TRUE(frame.events[1].down);
    EXPECT_EQ(frame.events[3].button, 1);
    EXPECT_FALSE(frame.events[3].down);
}

TEST_F(SdlInputTest, LosingFocusReleasesWhatIsHeld) {
    key(SDLK_LEFT, true);
    mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10);
    finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    polled();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    sdl.handle(e);
    sdl.handle(e);  // one loss, however often SDL says it
    // Four events: the focus change, a release for the key, one for the mouse button, and a cancel
    // for the finger at its last place, (0.5 * 1280, 0.5 * 720). The second handle() adds nothing.
    ASSERT_EQ(polled().size(), 4u);
    EXPECT_EQ(frame.events[0].type,
              InputEvent::Type::Focus);  // first: what follows is not a release
    EXPECT_FALSE(frame.events[0].down);
    EXPECT_EQ(frame.events[1].key, Key::Left);
    EXPECT_FALSE(frame.events[1].down);
    EXPECT_EQ(frame.events[2].type, InputEvent::Type::MouseButton);
    EXPECT_FALSE(frame.events[2].down);
    EXPECT_EQ(frame.events[3].phase, TouchPhase::Canceled);
    EXPECT_EQ(frame.events[3].position, Vec2(640, 360));
    finger(SDL_FINGERUP, 3, 0.5f, 0.5f);  // the cancelled finger lifts: nothing more
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    sdl.handle(e);
    // Only the focus event: the lifted finger is forgotten, and what was held before the loss is
    // not pressed again.
    ASSERT_EQ(polled().size(), 1u);
    EXPECT_EQ(frame.events[0].type, InputEvent::Type::Focus);
    EXPECT_TRUE(frame.events[0].down);
}

// Fingers 100 to 107 take ids 0 to 7 and 108 gets none. Its lift comes after id 2 was freed and
// still gives nothing, since a finger gets an id only when it goes down. That makes ten events:
// eight starts, the end of 102 and the start of 200.
TEST_F(SdlInputTest, EightFingersHaveSlotsAndANinthWaitsForNothing) {
    for (int i = 0; i < 9; ++i) finger(SDL_FINGERDOWN, 100 + i, 0.1f * i, 0.5f);
    finger(SDL_FINGERMOTION, 108, 0.9f, 0.4f);  // the ninth: ignored for its whole life
    finger(SDL_FINGERUP, 102, 0.2f, 0.5f);      // frees id 2
    finger(SDL_FINGERUP, 108, 0.9f, 0.4f);
    finger(SDL_FINGERDOWN, 200, 0.5f, 0.5f);  // takes the freed id
    const auto& ev = polled();
    ASSERT_EQ(ev.size(), 10u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ev[static_cast<std::size_t>(i)].fingerId, i);
        EXPECT_EQ(ev[static_cast<std::size_t>(i)].phase, TouchPhase::Began);
    }
    EXPECT_EQ(ev[8].fingerId, 2);
    EXPECT_EQ(ev[8].phase, TouchPhase::Ended);
    EXPECT_EQ(ev[9].fingerId, 2);
    EXPECT_EQ(ev[9].phase, TouchPhase::Began);
}

// SDL can also make touches from the mouse, marked by this touch id. The mouse is already read as
// itself, so taking them would count a click twice.
TEST_F(SdlInputTest, TouchesMadeFromTheMouseAreIgnored) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = SDL_MOUSE_TOUCHID;
    e.tfinger.fingerId = 1;
    sdl.handle(e);
    EXPECT_TRUE(polled().empty());
}

TEST_F(SdlInputTest, MouseUsesDrawablePixelsOnHighDensityScreens) {
    // Drawable size first, then window size. The factor is 2560 / 1280 = 2, so the mouse at (100,
    // 100) is 200 pixels across and 1440 - 200 = 1240 up.
    sdl.setSizes(2560, 1440, 1280, 720);  // a 2x display: the window is half the pixels
    mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100);
    ASSERT_EQ(polled().size(), 2u);
    EXPECT_EQ(frame.events[0].position, Vec2(200, 1240));
    EXPECT_EQ(frame.screenWidth, 2560);
    EXPECT_EQ(frame.screenHeight, 1440);
}

// Ten inputs make five events. A button counts as one for both controllers: down with the first
// that presses it, up with the last that lets go. The trigger's value is taken over 32767; its
// four readings put the press point above 0.31 and no higher than 0.52, and the release point
// between 0.37 and 0.43.
TEST_F(SdlInputTest, PadButtonsAndTriggersReadLikeKeysAcrossControllers) {
    auto button = [&](SDL_JoystickID which, Uint8 b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = which;
        e.cbutton.button = b;
        sdl.handle(e);
    };
    auto trigger = [&](SDL_JoystickID which, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = which;
        e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        e.caxis.value = value;
        sdl.handle(e);
    };
    button(1, SDL_CONTROLLER_BUTTON_A, true);
    button(2, SDL_CONTROLLER_BUTTON_A, true);   // a second pad holds it too: no second down
    button(1, SDL_CONTROLLER_BUTTON_A, false);  // still held by the other
    button(2, SDL_CONTROLLER_BUTTON_A, false);
    button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    button(1, SDL_CONTROLLER_BUTTON_GUIDE, true);  // not one of ours
    trigger(1, 10000);                             // 0.31: not yet
    trigger(1, 17000);                             // 0.52: pressed
    trigger(1, 14000);                             // 0.43: held (above the release point)
    trigger(1, 12000);                             // 0.37: released
    const auto& ev = polled();
    struct Want {
        PadButton b;
        bool down;
    };
    const Want want[] = {{PadButton::A, true},
                         {PadButton::A, false},
                         {PadButton::DpadLeft, true},
                         {PadButton::RightTrigger, true},
                         {PadButton::RightTrigger, false}};
    ASSERT_EQ(ev.size(), std::size(want));
    for (std::size_t i = 0; i < ev.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ev[i].type, InputEvent::Type::PadButton);
        EXPECT_EQ(ev[i].pad, want[i].b);
        EXPECT_EQ(ev[i].down, want[i].down);
    }
}

// --- the controller database ---

class ControllerDatabaseTest : public ::testing::Test {
  protected:
    // Writes a database file for the test and notes it for removal. The name is made from the
    // test's own name, so a second call in one test writes over the first file and gives the same
    // path. Binary mode keeps a \r\n in the text as it stands.
    std::string file(const std::string& text) {
        std::string path =
            (std::filesystem::temp_directory_path() /
             ("ironroad-gcdb-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt"))
                .string();
        std::ofstream(path, std::ios::binary) << text;
        paths_.push_back(path);
        return path;
    }
    ~ControllerDatabaseTest() override {
        for (const std::string& p : paths_) std::filesystem::remove(p);
    }
    SdlInput sdl{nullptr};  // SDL's controller subsystem is up
    std::vector<std::string> paths_;
};

// On Linux two mappings load: the one for Linux, whose line ends in \r\n, and the one naming no
// platform. The Windows line is passed over without a message and the fifth is refused; comment
// and empty lines count in the line number. Several refusals are gathered into one message with
// their line numbers.
TEST_F(ControllerDatabaseTest, GoodLinesAreAddedOthersPlatformsSkippedBadOnesNamedInOneLine) {
    const std::string path = file(
        "# our pads\n"
        "\n"
        "03000000ffff00001111000001000000,Ironroad Test Pad,a:b0,b:b1,x:b2,y:b3,platform:Linux,\r\n"
        "03000000ffff00002222000001000000,Windows Only Pad,a:b0,b:b1,platform:Windows,\n"
        "nothing like a mapping\n"
        "03000000ffff00003333000001000000,No Platform Pad,a:b0,b:b1,\n");
    LogCapture log;
    EXPECT_EQ(SdlInput::loadControllerDatabase(path), 2);
    ASSERT_EQ(log.lines().size(), 2u);  // the refusal, and the count for developers
    EXPECT_TRUE(log.contains(path + ":5: controller mapping refused", LogLevel::Error));

    const std::string worse = file("one bad\ntwo bad\n");
    log.clear();
    EXPECT_EQ(SdlInput::loadControllerDatabase(worse), 0);
    EXPECT_TRUE(
        log.contains(worse + ": 2 controller mappings refused (lines 1, 2;", LogLevel::Error));

    log.clear();
    EXPECT_EQ(SdlInput::loadControllerDatabase(path + ".missing"), 0);
    EXPECT_TRUE(log.contains(path + ".missing cannot be read", LogLevel::Error));
}

TEST_F(ControllerDatabaseTest, TheShippedDatabaseIsReadWhole) {
    LogCapture log;
    EXPECT_GE(SdlInput::loadControllerDatabase(std::string(IRONROAD_SOURCE_DIR) +
                                               "/resources/gamecontrollerdb.txt"),
              1);
    for (const LogLine& l : log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

// --- controllers plugged in and pulled out (SDL's virtual controllers) ---

struct Motors {
    int calls = 0;
    Uint16 low = 0, high = 0;
};

class HotPlugTest : public SdlInputTest {
  protected:
    int attach(Motors* motors) {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        // As many axes and buttons as an SDL controller has, in the same order, so the
        // SDL_CONTROLLER_BUTTON numbers also serve as the virtual pad's raw button numbers.
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Ironroad Virtual Pad";
        // SDL keeps this raw pointer and hands it to Rumble, so the Motors must live until the pad
        // is detached. The callback can't capture it, being a plain C function pointer.
        desc.userdata = motors;
        desc.Rumble = [](void* user, Uint16 low, Uint16 high) {
            auto* m = static_cast<Motors*>(user);
            ++m->calls;
            m->low = low;
            m->high = high;
            return 0;
        };
        return SDL_JoystickAttachVirtualEx(&desc);
    }
    // The SDL side of the virtual pad, to press its buttons.
    SDL_Joystick* stick(int deviceIndex) {
        // SDL_JoystickFromInstanceID finds only joysticks that are open, so pump() must have taken
        // in the pad first; before that this is null.
        return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(deviceIndex));
    }
};

TEST_F(HotPlugTest, APadPluggedInIsOpenedPulledOutIsClosedAndWorksAgainWhenBack) {
    Motors motors;
    LogCapture log;
    const int index = attach(&motors);
    if (index < 0) GTEST_SKIP() << "no virtual controllers: " << SDL_GetError();
    sdl.pump();
    ASSERT_EQ(sdl.controllerCount(), 1);
    EXPECT_TRUE(log.contains("Input: controller 'Ironroad Virtual Pad' steers by its left stick"));
    sdl.pump();  // a second pump (or a second "added") opens nothing twice
    EXPECT_EQ(sdl.controllerCount(), 1);

    ASSERT_NE(stick(index), nullptr);
    SDL_JoystickSetVirtualButton(stick(index), SDL_CONTROLLER_BUTTON_A, 1);
    sdl.pump();
    ASSERT_EQ(polled().size(), 1u);
    EXPECT_EQ(frame.events[0].pad, PadButton::A);
    EXPECT_TRUE(frame.events[0].down);

    sdl.rumble(0.5f, 0.2f);
    EXPECT_EQ(motors.calls, 1);
    // 0.5 * 65535 = 32767.5, cut to a whole number, and both motors get the same strength.
    EXPECT_EQ(motors.low, 32767);
    EXPECT_EQ(motors.high, 32767);

    // Pulled out with A held: A comes up, the pad is closed.
    SDL_JoystickDetachVirtual(index);
    sdl.pump();
    EXPECT_EQ(sdl.controllerCount(), 0);
    EXPECT_TRUE(log.contains("Input: controller 'Ironroad Virtual Pad' removed"));
    ASSERT_EQ(polled().size(), 1u);
    EXPECT_EQ(frame.events[0].pad, PadButton::A);
    EXPECT_FALSE(frame.events[0].down);
    sdl.rumble(1, 0.2f);  // nobody to rumble
    EXPECT_EQ(motors.calls, 1);

    // Plugged in again: a new controller as far as SDL goes, and it works.
    const int again = attach(&motors);
    ASSERT_GE(again, 0) << SDL_GetError();
    sdl.pump();
    ASSERT_EQ(sdl.controllerCount(), 1);
    SDL_JoystickSetVirtualButton(stick(again), SDL_CONTROLLER_BUTTON_B, 1);
    sdl.pump();
    ASSERT_EQ(polled().size(), 1u);
    EXPECT_EQ(frame.events[0].pad, PadButton::B);
    sdl.rumble(1, 0.2f);
    EXPECT_EQ(motors.calls, 2);
    EXPECT_EQ(motors.high, 65535);
    SDL_JoystickDetachVirtual(again);
    sdl.pump();
}

// The result is the direction of gravity in units of g, with x to the right, y up the screen and z
// out of it. The sensor reads the opposite, the push against gravity. The three poses together
// give x = -ax / g, y = az / g and z = -ay / g.
TEST(SdlTilt, AccelerometerAndStickMapToTheScreenFrame) {
    const float g = 9.80665f;
    const float flat[3] = {0, g, 0};
    EXPECT_EQ(SdlInput::tiltFromAccelerometer(flat), Vec3(0, 0, -1));
    // Right side 30 degrees down: the reaction to gravity leans towards the left.
    const float right[3] = {-g * 0.5f, g * std::sqrt(0.75f), 0};
    const Vec3 r = SdlInput::tiltFromAccelerometer(right);
    EXPECT_NEAR(r.x, 0.5f, 1e-5f);
    EXPECT_NEAR(r.z, -std::sqrt(0.75f), 1e-5f);
    // Far edge lifted until the face looks at the player: gravity points down the screen.
    const float lifted[3] = {0, 0, -g};
    EXPECT_NEAR(SdlInput::tiltFromAccelerometer(lifted).y, -1.0f, 1e-5f);

    // A small push gives no tilt at all, so the result is an optional to be tested before use.
    // Full stick leans x to 0.6 either way, and at half stick the vector still has gravity's
    // length of 1.
    EXPECT_FALSE(SdlInput::tiltFromStick(0.1f));
    EXPECT_NEAR(SdlInput::tiltFromStick(1.0f)->x, 0.6f, 1e-5f);
    EXPECT_NEAR(SdlInput::tiltFromStick(-1.0f)->x, -0.6f, 1e-5f);
    EXPECT_NEAR(glm::length(*SdlInput::tiltFromStick(0.5f)), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace ir::test
