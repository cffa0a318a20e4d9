#include "run/Leapfrog.h"

#include "platform/render/Camera.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

IR_COMPONENT(Leapfrog) {
    c.field("leap", &Leapfrog::leap);
    c.field("behind", &Leapfrog::behind);
}

void Leapfrog::onFrame() {
    if (!camera_) camera_ = Camera::main();  // the main camera comes on after the intro
    Camera* cam = camera_.get();
    if (!cam || leap <= 0) return;
    Vec3 p = object().position();
    if (p.z - cam->object().position().z > behind) object().setPosition({p.x, p.y, p.z - leap});
}

}  // namespace ir
