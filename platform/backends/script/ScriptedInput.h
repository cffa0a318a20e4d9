#pragma once
// Scripted input for headless runs and tests (`--input FILE`): a text file, one event per line,
//
//   FRAME key NAME down|up                  NAME as keyName(): left, space, a, f11, back...
//   FRAME pad NAME down|up                  a game controller button, NAME as padButtonName():
//                                           a, b, x, y, start, back, up, down, left, right,
//                                           leftshoulder, rightshoulder, lefttrigger, righttrigger
//   FRAME focus lost|gained                 the window loses focus (everything held is released,
//                                           every touch cancelled) or gets it back
//   FRAME touch ID began|moved|ended|canceled X Y   ID 0..31, pixels from the bottom left
//   FRAME mouse BUTTON down|up X Y          BUTTON 0..2; the pointer moves to X Y first
//   FRAME mouse move X Y
//   FRAME tilt X Y Z                        acceleration in g; holds until the next tilt line
//   FRAME screen WIDTH HEIGHT               the screen size in pixels from that frame on
//
// `#` starts a comment; blank lines are ignored. Events apply at the start of their frame
// (frames count from 0, World::frameCount() during that frame). Lines need not be in frame
// order: they are applied by frame, in file order within a frame. A key stays down until its up
// line; a touch held with no line in a frame is Stationary. Until the first tilt line the A and D
// keys steer, as on a keyboard.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputSource.h"

namespace ir {

struct ScriptedEvent {
    enum class Kind { Input, Tilt, Screen };
    std::int64_t frame = 0;
    int line = 0;
    Kind kind = Kind::Input;
    InputEvent event;           // Input
    Vec3 tilt{0, 0, -1};        // Tilt
    int width = 0, height = 0;  // Screen
};

// Parses a whole script into events sorted by frame. Returns "" on success, else
// "FILE:LINE: what was expected" for the first bad line (nothing is kept then). A touch that
// moves or ends before it began, or begins twice, is refused too. Safe on any bytes.
std::string parseInputScript(std::string_view text, std::string_view fileName,
                             std::vector<ScriptedEvent>& out);
// Reads and parses a file; "PATH: cannot read ..." when it cannot be opened.
std::string loadInputScript(const std::string& path, std::vector<ScriptedEvent>& out);

class ScriptedInput : public InputSource {
  public:
    explicit ScriptedInput(std::vector<ScriptedEvent> events = {}, int screenWidth = 1280,
                           int screenHeight = 720);
    void poll(std::int64_t frame, InputFrame& out) override;

  private:
    std::vector<ScriptedEvent> events_;
    std::size_t next_ = 0;
    int width_, height_;
    bool started_ = false;
};

}  // namespace ir
