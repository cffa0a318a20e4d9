#pragma once
// What a driver does to the screens besides input: it presses a button as a finger would (the
// button's own TouchDown now through the scene's DragObserver, its TouchUp at release), or
// restarts the run as the HUD's Restart does. Each act is told to a listener by kind and the
// button's path, so a recording keeps it and a replay does it again at the same moment of the
// same frame (these acts change the run without passing through the input system).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/Handle.h"

namespace ir {

class DragObserver;
class SceneObject;
class World;

class HudPresser {
  public:
    enum Act : std::uint8_t { Press = 1, Release = 2, Restart = 3 };
    using Listener = std::function<void(std::uint8_t act, const std::string& target)>;

    explicit HudPresser(World& world) : world_(world) {}
    void setListener(Listener listener) { listener_ = std::move(listener); }

    // False when the button cannot be pressed now (inactive, no collider, no dispatcher) or
    // another press is still held.
    bool press(SceneObject* button);
    void release();  // the held press, if any
    void restart();
    bool holding() const { return slot_ >= 0; }

    // Does a told act again: false when it cannot be done (a replay that went another way).
    bool perform(std::uint8_t act, const std::string& target);

  private:
    void told(Act act, const std::string& target) const {
        if (listener_) listener_(act, target);
    }

    World& world_;
    Listener listener_;
    Ref<DragObserver> on_;
    int slot_ = -1;
};

}  // namespace ir
