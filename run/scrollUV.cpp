/*
 * Derives the texture offset from total game time instead of adding a step per frame, so the frame
 * rate does not change the scroll speed.
 */
#include "run/scrollUV.h"

#include "core/RunState.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace ir {

IR_COMPONENT(scrollUV) {
    c.field("scrollSpeed_X", &scrollUV::scrollSpeed_X);
    c.field("scrollSpeed_Y", &scrollUV::scrollSpeed_Y);
}

void scrollUV::onStart() {
    renderer_ = object().getComponent<Renderer>();
}

void scrollUV::onFrame() {
    if (RunState::current().isGameOver || RunState::current().blnPause) return;
    const float now = Time::time();
    // At speed 0.5 and time 3 s the offset is 1.5; it is not wrapped here.
    offsetX = now * scrollSpeed_X;
    offsetY = now * scrollSpeed_Y;
    if (Renderer* r = renderer_.get())
        if (Material* m = r->material()) m->setTextureOffset("_MainTex", {offsetX, offsetY});
}

}  // namespace ir
