#pragma once
// Tween objects: one eased change of a single property (a position, Euler angles or an alpha)
// with its end value, duration, start delay and curve, plus the state of one playback. The eased
// keyframes of Animate fill them in code; they are shared objects (std::shared_ptr).
#include <string>

#include "animation/Ease.h"
#include "platform/runtime/Math.h"

namespace ir::anim {

enum class TweenType : std::int32_t { TweenPosition = 0, TweenRotation = 1, TweenAlpha = 2 };

class BaseTweenObject {
  public:
    virtual ~BaseTweenObject() = default;

    float totalTime = 0;  // seconds
    float delay = 0;      // seconds before the start value is read
    Ease ease = Ease::Linear;

    TweenType tweenType() const { return _tweenType; }
    float startTime() const { return _startTime; }  // game clock when the playback was scheduled
    void setStartTime(float t) { _startTime = t; }
    bool ended() const { return _ended; }
    void setEnded(bool e) { _ended = e; }
    bool canStart() const { return _canStart; }  // the delay is over
    void setCanStart(bool c) { _canStart = c; }
    const std::string& id() const { return _id; }
    void setId(std::string id) { _id = std::move(id); }

    // Names the playback after the game clock now ("tween1.5"), so tweens made in one frame
    // share an identifier.
    void Init();
    // Takes the duration, delay, curve and kind of another tween.
    void CopyTween(const BaseTweenObject& tween);

    // The playback the eased keyframes share: scheduled now, running once the game clock has
    // passed the start plus the delay, over after totalTime.
    void Schedule(float seconds, float startDelay, Ease curve);
    // Plays an ended tween again, its delay counted from now.
    void Replay();
    // Lets the tween run once its delay is over.
    void DetectDelay();
    // The time into the curve while it runs (0 to totalTime); false once it is past the end or
    // for a duration of zero or less, which must not reach the curve.
    bool CurveTime(float& t) const;

  protected:
    explicit BaseTweenObject(TweenType type) : _tweenType(type) {}

  private:
    TweenType _tweenType;
    float _startTime = 0;
    bool _ended = false;
    bool _canStart = false;
    std::string _id;
};

// A world position (or a local scale, when a keyframe uses it for scale).
class TweenPositionObject : public BaseTweenObject {
  public:
    TweenPositionObject() : BaseTweenObject(TweenType::TweenPosition) {}
    Vec3 tweenValue{0};
    Vec3 startValue{0};
};

// Euler angles in degrees.
class TweenRotationObject : public BaseTweenObject {
  public:
    TweenRotationObject() : BaseTweenObject(TweenType::TweenRotation) {}
    Vec3 tweenValue{0};
    Vec3 startValue{0};
};

class TweenAlphaObject : public BaseTweenObject {
  public:
    TweenAlphaObject() : BaseTweenObject(TweenType::TweenAlpha) {}
    float tweenValue = 0;
    float startValue = 0;
};

}  // namespace ir::anim
