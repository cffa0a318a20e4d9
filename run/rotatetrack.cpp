/*
 * Steps through a list of textures on a timer: moveTick holds the game time that must pass before
 * the next change, and each change sets it again from the current speed.
 */
#include "run/rotatetrack.h"

#include "core/RunState.h"
#include "platform/render/Assets.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace ir {

IR_COMPONENT(rotatetrack) {
    c.field("trackTexturs", &rotatetrack::trackTexturs);
    c.field("speed", &rotatetrack::speed);
    c.field("GearStatus", &rotatetrack::GearStatus);
}

void rotatetrack::onStart() {
    renderer_ = object().getComponent<Renderer>();
}

void rotatetrack::onFrame() {
    if (RunState::current().isGameOver || RunState::current().blnPause) return;
    if (GearStatus != 1 && GearStatus != 2) return;
    // Keeps the division below from meeting zero or a negative; at 1 the interval is 0.144 s, the
    // longest.
    if (speed < 1) speed = 1;
    const float now = Time::time();
    if (now <= moveTick || trackTexturs.empty()) return;
    const int count = static_cast<int>(trackTexturs.size());
    // Adding count - 1 steps back without a negative remainder: of 4 textures, index 0 goes to 3 %
    // 4 = 3.
    currentTTIdx =
        GearStatus == 1 ? (currentTTIdx + 1) % count : (currentTTIdx + count - 1) % count;
    if (Renderer* r = renderer_.get())
        if (Material* m = r->material())
            m->setTexture("_MainTex", trackTexturs[static_cast<std::size_t>(currentTTIdx)]);
    // km/h to m/s; at the default 40 this is 0.0036 s, so the texture changes every frame.
    moveTick = now + 4 / (speed * 1000 / 3600 * 100);
}

}  // namespace ir
