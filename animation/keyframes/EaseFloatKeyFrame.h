#pragma once
// Eases a component's float field, found by name among the fields its class registers, from
// valueStart to valueEnd over `duration` seconds with one of Animate::FloatDelegates. A field
// that is not there, or an ease index outside 0 to 3, is logged at construction and the
// keyframe then completes on its first update without touching anything.
#include <string>

#include "animation/Animate.h"
#include "platform/runtime/Handle.h"

namespace ir::anim {

class Animate::EaseFloatKeyFrame : public Animate::KeyFrameBase {
  public:
    EaseFloatKeyFrame(int id, const std::string& propertyName, Component* target, float valueStart,
                      float valueEnd, float duration, int easeFunction);

    EaseFloat easeFloatDelegate = nullptr;
    Ref<Component> target;
    float valueStart;
    float valueEnd;
    float duration;  // seconds
    float elapsed = 0;

    void Start() override { elapsed = 0; }
    bool Update() override;
    bool IsEqual(const IAnimateKeyFrame&) const override { return false; }

    // The field's address while the target lives, else null.
    float* field() const { return target ? animatedField : nullptr; }

  private:
    float* animatedField = nullptr;  // inside the target, so valid while `target` resolves
};

}  // namespace ir::anim
