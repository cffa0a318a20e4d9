#pragma once
// The instantaneous commands of a command group. A target that is gone makes a command do
// nothing.
#include "animation/Animate.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"

namespace ir::anim {

class Animate::SetLocalPosition : public Animate::ICommand {
  public:
    SetLocalPosition(ObjectRef src, Vec3 localPos) : Source(src), LocalPosition(localPos) {}
    ObjectRef Source;
    Vec3 LocalPosition;
    void Execute() override;
};

class Animate::SetLocalScale : public Animate::ICommand {
  public:
    SetLocalScale(ObjectRef src, Vec3 localScale) : Source(src), LocalScale(localScale) {}
    ObjectRef Source;
    Vec3 LocalScale;
    void Execute() override;
};

// Shows or hides a 2D animation, which is activating or deactivating its object.
class Animate::SetVisibleAnimation2D : public Animate::ICommand {
  public:
    SetVisibleAnimation2D(ObjectRef src, bool show) : Source(src), IsVisible(show) {}
    ObjectRef Source;  // the 2D animation's object
    bool IsVisible;
    void Execute() override;
};

}  // namespace ir::anim
