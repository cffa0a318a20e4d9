#include "run/FPSCounter.h"

#include <cstdio>

#include "platform/render/TextMesh.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace ir {

IR_COMPONENT(FPSCounter) {
    c.field("updateInterval", &FPSCounter::updateInterval);
}

void FPSCounter::onStart() {
    text_ = object().getComponent<TextMesh>();
    timeleft = updateInterval;
    lastSample = Time::realtimeSinceStartup();
}

void FPSCounter::onFrame() {
    const float now = Time::realtimeSinceStartup();
    const float delta = now - lastSample;
    // Start and the first frame share a frame: no time has passed and there is no rate yet.
    if (delta <= 0) return;
    ++frames;
    lastSample = now;
    timeleft -= delta;
    accum += 1 / delta;
    if (timeleft > 0) return;
    fps = accum / frames;
    if (TextMesh* t = text_.get()) {
        char line[32];
        std::snprintf(line, sizeof line, "FPS=%.2f", static_cast<double>(fps));
        t->text = line;
    }
    accum = 0;
    frames = 0;
    timeleft = updateInterval;
    ++gotIntervals;
}

}  // namespace ir
