#pragma once
// Input from SDL: touch fingers, the mouse and the keyboard as input events, and tilt from game
// controllers. Whoever pumps SDL's events (the window loop) hands each one to handle(); they
// wait there for the next game frame's poll. pump() does the pumping for a loop of its own.
//
//   Touches: SDL's normalised finger coordinates times the drawable size in pixels, y flipped
//     to the bottom-left origin; fingers get small ids 0..kMaxFingers-1, the lowest free one
//     first. A finger that lands while all are taken is ignored for its whole life. Mouse
//     events SDL makes up from touches, and touches it makes up from the mouse, are ignored
//     (the real one is there already); the hints ask SDL not to make them at all.
//   Mouse: window coordinates scaled to drawable pixels (high-DPI screens), y flipped.
//   Keys: by symbol (the label on the key), key repeat ignored; Escape and the phone's back key
//     are both Key::Escape, keypad Enter is Return. Losing focus (the window's, or the app going
//     to the background on a phone) is reported, then every key, button, pad button and finger
//     is released (fingers cancelled) so nothing stays stuck.
//   Pad buttons: any controller's A, B, X, Y, Start, Back, d-pad and shoulders; its triggers
//     count as pressed past kPadTriggerPress of their travel, released below kPadTriggerRelease.
//   Tilt: a game controller's accelerometer when it has one: SDL gives m/s^2 with gravity read
//     as +9.81 up out of the controller's face (x right, y up, z towards the player); we return
//     the direction of gravity in g in the phone's frame, x = -ax/g, y = az/g, z = -ay/g, so a
//     controller lying flat reads (0, 0, -1) and tilting it right gives +x. Otherwise the left
//     stick of the first controller, outside a 0.15 dead zone, gives x = stick * 0.6 (the reach
//     of the A and D keys). With neither, no tilt: the input system lets A and D steer.
//   Controllers: SDL's own mappings, plus those of a controller database (gamecontrollerdb.txt,
//     SDL's format) read when the source is made. Controllers plugged in or pulled out while the
//     game runs are opened and closed as they come and go (a line each); buttons held on one
//     pulled out are released.
//   Rumble: every open controller's motors, both at the strength asked for.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/input/InputSource.h"

struct SDL_Window;
union SDL_Event;
struct _SDL_GameController;  // NOLINT(bugprone-reserved-identifier): SDL's own name

namespace ir {

class SdlInput : public InputSource {
  public:
    static constexpr float kStickDeadZone = 0.15f;
    static constexpr int kMaxFingers = 8;

    // The window gives the sizes; null reads sizes from the last frame (tests). A controller
    // database path that is not empty is read first (loadControllerDatabase).
    explicit SdlInput(SDL_Window* window, const std::string& controllerDatabase = {});
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Hands over the events handled since the last poll, the drawable size and the tilt.
    void poll(std::int64_t frame, InputFrame& out) override;
    void rumble(float strength, float seconds) override;

    // Adds SDL controller mappings from a gamecontrollerdb.txt: one mapping a line, '#' comments,
    // lines for another platform skipped. Returns how many were added. A file that cannot be read,
    // or lines SDL refuses, are told in one line naming the file and the lines; the rest count.
    static int loadControllerDatabase(const std::string& path);
    int controllerCount() const { return static_cast<int>(controllers_.size()); }

    // Takes one SDL event; those that are not input are ignored.
    void handle(const SDL_Event& event);
    // Reads every waiting SDL event into handle(); false once SDL has been asked to quit.
    bool pump();
    bool quitRequested() const { return quit_; }
    // Drawable pixels and window size, for a source without a window (tests); a window's own
    // sizes replace them at the next poll.
    void setSizes(int pixelWidth, int pixelHeight, int windowWidth, int windowHeight);

    // The tilt from a controller's accelerometer reading (m/s^2), as described above.
    static Vec3 tiltFromAccelerometer(const float metresPerSecond2[3]);
    static std::optional<Vec3> tiltFromStick(float stickX);  // stick in -1..1
    // SDL_GameControllerButton to ours; nothing for those the game does not use.
    static std::optional<PadButton> padButtonOf(int sdlButton);

  private:
    struct Finger {
        int id;
        Vec2 position;
    };
    struct Controller {
        _SDL_GameController* handle;
        std::int32_t instance;
        bool accelerometer;
        std::string name;
    };
    void openController(int deviceIndex);
    void closeController(std::int32_t instance);
    Vec2 mousePixels(int x, int y) const;
    Vec2 fingerPixels(float x, float y) const;
    int fingerId(std::int64_t sdlFinger, bool assign);
    void releaseEverything();
    void padChange(std::int32_t instance, PadButton b, bool down);
    std::uint32_t padHeld() const;
    void loseFocus();
    void readSizes();
    std::optional<Vec3> controllerTilt() const;

    SDL_Window* window_;
    std::vector<InputEvent> pending_;
    bool quit_ = false;
    bool controllersReady_ = false;
    int pixelWidth_ = 1280, pixelHeight_ = 720, windowWidth_ = 1280, windowHeight_ = 720;
    std::unordered_map<std::int64_t, Finger> fingers_;
    std::vector<Key> heldKeys_;
    bool focused_ = true;
    bool heldButtons_[kMouseButtons] = {};
    Vec2 mouse_{0, 0};
    std::vector<Controller> controllers_;
    // Pad buttons down on each controller (by instance id), one bit each.
    std::unordered_map<std::int32_t, std::uint32_t> padHeld_;
};

}  // namespace ir
