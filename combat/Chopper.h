#pragma once
// A helicopter waiting low beside the road: on "StartChopper" it rises to its flying height with
// its rotor sound; the sound runs while it is in play and stops when the run is over.
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace ir {

class AudioSource;

class Chopper : public Component {
  public:
    static constexpr float kFlyingHeight = 4;  // world y
    static constexpr float kRiseSeconds = 3;

    ObjectRef firstShot;  // a cinematic camera
    Ref<AudioSource> chopperSound;

    void onActivated();
    void onDeactivated();
    void onFrame();

    void StartChopper();
    void DisableFirstShot();

  private:
    // The sound's object may come into play after this one: it is started on the first frame.
    bool soundPending_ = false;
};

}  // namespace ir
