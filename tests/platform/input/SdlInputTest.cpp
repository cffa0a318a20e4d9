// SDL events as the SDL source turns them into input events (events made by hand).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/backends/sdl/SdlInput.h"

namespace ir::test {
namespace {

class SdlInputTest : public ::testing::Test {
  protected:
    SdlInput sdl{nullptr};  // no window: 1280 x 720 pixels
    InputFrame frame;

    // What the next game frame receives.
    const std::vector<InputEvent>& polled() {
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
    ASSERT_EQ(polled().size(), 3u);
    EXPECT_EQ(frame.events[0].key, Key::Left);
    EXPECT_FALSE(frame.events[0].down);
    EXPECT_EQ(frame.events[1].type, InputEvent::Type::MouseButton);
    EXPECT_FALSE(frame.events[1].down);
    EXPECT_EQ(frame.events[2].phase, TouchPhase::Canceled);
    EXPECT_EQ(frame.events[2].position, Vec2(640, 360));
}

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

    EXPECT_FALSE(SdlInput::tiltFromStick(0.1f));
    EXPECT_NEAR(SdlInput::tiltFromStick(1.0f)->x, 0.6f, 1e-5f);
    EXPECT_NEAR(SdlInput::tiltFromStick(-1.0f)->x, -0.6f, 1e-5f);
    EXPECT_NEAR(glm::length(*SdlInput::tiltFromStick(0.5f)), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace ir::test
