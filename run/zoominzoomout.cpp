/*
 * Starts a ping-pong scale tween on its own object in each frame, using the pointer that onStart
 * stores.
 */
#include "run/zoominzoomout.h"

#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tween.h"

namespace ir {

IR_COMPONENT(zoominzoomout) {
    c.field("MaxScaleX", &zoominzoomout::MaxScaleX);
    c.field("MaxScaleY", &zoominzoomout::MaxScaleY);
    c.field("speed", &zoominzoomout::speed);
}

void zoominzoomout::onStart() {
    gothis = &object();
}

void zoominzoomout::onFrame() {
    // The goal repeats the current z scale, so the tween changes x and y only.
    const Vec3 goal{static_cast<float>(MaxScaleX), static_cast<float>(MaxScaleY),
                    gothis->localScale().z};
    Tween::scaleTo(*gothis, goal,
                   {.time = speed, .easing = Ease::easeInOutBounce, .loop = TweenLoop::pingPong});
}

}  // namespace ir
