#pragma once
// One screen of the fade demo: a button that fades the screen out through the scene's
// FadeEffects and, when the fade reports black, loads `nextScene`. With `startFromBlack` the
// screen fades in from black when it starts. `autoPressAfter` presses the button by itself after
// that many seconds (a headless run shows the whole flow); below 0 only a click does.
// Logs "FadeFlowDemo: faded in", "FadeFlowDemo: fading out" and "FadeFlowDemo: black, loading
// <scene>".
#include <string>

#include "animation/FadeEffects.h"
#include "input/EventDispatcher.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace ir::anim {

class FadeFlowDemo : public Component {
  public:
    std::string nextScene;
    std::string buttonText = "Fade out";
    bool startFromBlack = false;
    float autoPressAfter = -1;  // seconds; below 0: never

    void onStart();
    void onFrame();
    void onGui();
    void onDestroy();

    void Press();

  private:
    void fadeFinished(const EventArgs* args);

    Ref<FadeEffects> fade_;
    float age_ = 0;
    bool leaving_ = false;
    bool fadingIn_ = false;
};

}  // namespace ir::anim
