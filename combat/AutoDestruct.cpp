/*
 * Removes its object by two separate routes: a per-frame distance check that merely deactivates
 * it, and requested removal, where the timed form ends in the immediate one.
 */
#include "combat/AutoDestruct.h"

#include <vector>

#include "core/GameObjectPool.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

namespace {
// Has to match the name registered below, through which the timer finds the method.
const Name kDestroyNow("DestroyNow");
}  // namespace

IR_COMPONENT(AutoDestruct) {
    c.field("detachChildren", &AutoDestruct::detachChildren);
    c.op("DestroyTimed", &AutoDestruct::DestroyTimed);
    c.op("DestroyNow", &AutoDestruct::DestroyNow);
}

void AutoDestruct::onFrame() {
    // The main camera changes when the intro hands over, so a camera gone dark is looked up again.
    Camera* cam = camera_.get();
    if (!cam || !cam->isActiveAndEnabled()) camera_ = cam = Camera::main();
    if (!cam) return;
    // Behind is towards +z: with the camera at z = -100 the object goes once it reaches z = -44.
    if (object().position().z - cam->object().position().z >= kBehindCamera)
        object().setActive(false);
}

void AutoDestruct::DestroyTimed(float delay) {
    if (Renderer* r = object().getComponent<Renderer>()) r->setEnabled(false);
    invoke(kDestroyNow, delay);
}

void AutoDestruct::DestroyNow() {
    SceneObject& self = object();
    if (detachChildren) {
        const std::vector<SceneObject*> children = self.children();  // copied: it shrinks
        for (SceneObject* child : children) child->setParent(nullptr);
    }
    // A removal still pending from DestroyTimed must not strike a pooled object after its reuse.
    cancelInvoke();
    if (pool)
        pool->Destroy(&self);
    else
        world().destroy(&self);
}

}  // namespace ir
