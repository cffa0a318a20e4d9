#pragma once
// A frame-rate display for development: every updateInterval seconds of real time the text on
// its object shows the mean rate of the frames in that interval ("FPS=49.98").
#include "platform/runtime/Component.h"

namespace ir {

class TextMesh;

class FPSCounter : public Component {
  public:
    float updateInterval = 1;  // seconds of real time
    float accum = 0;           // sum of the frames' rates in this interval
    float frames = 0;
    float timeleft = 0;
    float fps = 15;
    float lastSample = 0;  // real time of the last frame
    int gotIntervals = 0;

    void onStart();
    void onFrame();

    float GetFPS() const { return fps; }
    bool HasFPS() const { return gotIntervals > 2; }

  private:
    Ref<TextMesh> text_;
};

}  // namespace ir
