/*
 * Each command looks up its target when it executes, not when it is built, and writes one value to
 * it: a local position, a local scale or the active state.
 */
#include "animation/keyframes/Commands.h"

#include "platform/runtime/SceneObject.h"

namespace ir::anim {

void Animate::SetLocalPosition::Execute() {
    if (SceneObject* o = Source.get()) o->setLocalPosition(LocalPosition);
}

void Animate::SetLocalScale::Execute() {
    if (SceneObject* o = Source.get()) o->setLocalScale(LocalScale);
}

void Animate::SetVisibleAnimation2D::Execute() {
    if (SceneObject* o = Source.get()) o->setActive(IsVisible);
}

}  // namespace ir::anim
