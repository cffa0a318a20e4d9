#pragma once
// Plays tween descriptions set in the scene against its own object: position tweens (world
// position), rotation tweens (world Euler angles, degrees) and alpha tweens (the colour alpha of
// the object's GuiTexture, or else of its renderer's own material copy).
//
//   - TavroTween:
//       positions: [{tweenValue: [0, 2, 0], totalTime: 2, delay: 1, ease: EaseOutBack}]
//       alphas: [{tweenValue: 0, totalTime: 0.5}, {tweenValue: 1, totalTime: 0.5, delay: 0.5}]
//       loopArray: true
//
// Each tween waits its delay on the game clock from when it was added, then reads its start
// value from the object and runs for totalTime seconds along its curve; the frame that passes
// the end applies the end value exactly (so a long frame never overshoots), and a totalTime of
// zero or less jumps to the end value. When a tween's delay is over, every tween of its kind
// added at another game time is ended, freezing its property where it is. With loopArray, once
// all tweens have ended they all wait their delays again and start from the object's state then;
// without it, ended tweens are dropped.
#include <memory>
#include <vector>

#include "animation/TweenObjects.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/FieldCodec.h"

namespace ir {
class GuiTexture;
class Material;
}  // namespace ir

namespace ir::anim {

class TavroTween : public Component {
  public:
    // Scene-set descriptions: only totalTime, delay, ease and tweenValue are read.
    std::vector<TweenPositionObject> positions;
    std::vector<TweenRotationObject> rotations;
    std::vector<TweenAlphaObject> alphas;
    bool loopArray = false;

    void onStart();
    void onFrame();

    // Adds every description: positions, then rotations, then alphas, in order.
    void AddTweens();
    // Each adds one tween of its kind, made from the description and scheduled now.
    void TweenPosition(const TweenPositionObject& obj);
    void TweenRotation(const TweenRotationObject& obj);
    void TweenAlpha(const TweenAlphaObject& obj);

    void DetectDelay();
    void UpdateTween();
    // Ends every tween of obj's kind with another identifier.
    void ClearTweensSameType(const BaseTweenObject& obj);
    void MakeLoop();
    void UpdatePosition(TweenPositionObject& tween);
    void UpdateRotation(TweenRotationObject& tween);
    void UpdateAlpha(TweenAlphaObject& tween);
    void EndTween(BaseTweenObject& tween) { tween.setEnded(true); }

    const std::vector<std::shared_ptr<BaseTweenObject>>& Tweens() const { return tweens; }

  private:
    template <class T>
    void add(const T& obj);
    void captureStart(BaseTweenObject& tween);
    // The colour an alpha tween drives: a GuiTexture's, else the renderer's own material's.
    // Null (logged once) when the object has neither.
    Color* guiColor() const;
    Material* material() const;
    bool hasAlphaTarget();
    float readAlpha();
    void writeAlpha(float a);

    std::vector<std::shared_ptr<BaseTweenObject>> tweens;
    bool missingAlphaLogged_ = false;
};

}  // namespace ir::anim

namespace ir {

// A tween description in a file: {totalTime, delay, ease, tweenValue}; all optional.
template <>
struct FieldCodec<anim::TweenPositionObject> {
    static void decode(const DataNode& n, anim::TweenPositionObject& v, LoadContext& ctx);
};
template <>
struct FieldCodec<anim::TweenRotationObject> {
    static void decode(const DataNode& n, anim::TweenRotationObject& v, LoadContext& ctx);
};
template <>
struct FieldCodec<anim::TweenAlphaObject> {
    static void decode(const DataNode& n, anim::TweenAlphaObject& v, LoadContext& ctx);
};

}  // namespace ir
