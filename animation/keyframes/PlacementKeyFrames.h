#pragma once
// Keyframes that move, rotate and scale scene objects.
//
// Fraction style (MoveTo, RotateTo, ScaleTo): Elapsed grows by frame step x Speed and is the
// fraction from the start captured at Start() to Destination, so Speed is 1 / seconds. MoveTo
// completes in the update that takes Elapsed past 1; RotateTo and ScaleTo when they come within
// their arrival distance, or at the latest when Elapsed reaches 1. All end exactly on
// Destination.
// Exponential approach (RotateAround, AnnRotateTo): each frame closes the fraction
// frame step x Speed of what is left.
// Eased tweens (the *Param kinds): a tween object filled at construction, evaluated against the
// game clock; the clock starts at construction, not at Start(), except that starting one that has
// ended replays it from its start value with the clock starting anew. A tween never evaluates past
// its duration: the frame that passes the end applies the end value exactly.
//
// A Speed or duration of zero or less applies the end value on the first update. A target that is
// gone ends the keyframe.
#include <memory>

#include "animation/Animate.h"
#include "animation/TweenObjects.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"

namespace ir::anim {

class Animate::MoveToKeyFrame : public Animate::KeyFrameBase {
  public:
    static constexpr float MinArrivalDistance = 0.005f;  // carried, not used

    MoveToKeyFrame(int id, ObjectRef src, Vec3 dst, float speed)
        : KeyFrameBase(id), Source(src), Destination(dst), Speed(speed) {}

    ObjectRef Source;
    Vec3 Destination;  // local position
    float Speed;
    Vec3 StartPos{0};
    float Elapsed = 0;

    void Start() override;
    bool Update() override;
    bool IsEqual(const IAnimateKeyFrame& obj) const override;  // same kind and Source

  private:
    bool isPlaying = false;
};

class Animate::RotateToKeyFrame : public Animate::KeyFrameBase {
  public:
    static constexpr float MinArrivalDistance = 0.05f;  // degrees

    RotateToKeyFrame(int id, ObjectRef src, Quat dst, float speed)
        : KeyFrameBase(id), Source(src), Destination(dst), Speed(speed) {}

    ObjectRef Source;
    Quat Destination;  // local rotation
    float Speed;
    Quat StartPos{1, 0, 0, 0};
    float Elapsed = 0;

    void Start() override;
    // Completes within MinArrivalDistance of Destination, or when Elapsed passes 1.
    bool Update() override;
    bool IsEqual(const IAnimateKeyFrame& obj) const override;
};

class Animate::ScaleToKeyFrame : public Animate::KeyFrameBase {
  public:
    static constexpr float MinArrivalDistance = 0.05f;

    ScaleToKeyFrame(int id, ObjectRef src, Vec3 dst, float speed)
        : KeyFrameBase(id), Source(src), Destination(dst), Speed(speed) {}

    ObjectRef Source;
    Vec3 Destination;  // local scale
    float Speed;
    Vec3 StartPos{1};
    float Elapsed = 0;

    void Start() override;
    bool Update() override;
    bool IsEqual(const IAnimateKeyFrame& obj) const override;
};

namespace detail {
// The shared body of the eased placement keyframes: a vector tween of TweenT, applied to the
// Source by the kind.
template <class TweenT>
class EasedVectorKeyFrame : public Animate::KeyFrameBase {
  public:
    ObjectRef Source;

    // A tween that has ended plays again from its start, its delay counted from now.
    void Start() override;
    bool Update() override {
        DetectDelay();
        return UpdateTween();
    }
    bool IsEqual(const IAnimateKeyFrame& obj) const override;  // same kind and Source

    // Lets the tween run once the game clock has passed its start plus its delay.
    void DetectDelay();
    // Applies the tween; false once it has ended (by itself or through EndTween).
    bool UpdateTween();
    void EndTween(BaseTweenObject& t) { t.setEnded(true); }
    void EndTween() { EndTween(*tween); }
    const std::shared_ptr<TweenT>& Tween() const { return tween; }

  protected:
    EasedVectorKeyFrame(int id, ObjectRef src, Vec3 dst, float seconds, float delay, Ease ease);
    virtual Vec3 read(const SceneObject& o) const = 0;
    virtual void apply(SceneObject& o, Vec3 value) const = 0;
    // Reads the start value; the constructors of the kinds call it once their vtable is set.
    void capture();

  private:
    std::shared_ptr<TweenT> tween;
};
}  // namespace detail

// Moves the world position.
class Animate::MoveToKeyFrameParam : public detail::EasedVectorKeyFrame<TweenPositionObject> {
  public:
    MoveToKeyFrameParam(int id, ObjectRef src, Vec3 dst, float seconds, float delay, Ease ease);

  private:
    Vec3 read(const SceneObject& o) const override;
    void apply(SceneObject& o, Vec3 value) const override;
};

// Turns the world rotation through Euler angles in degrees (each angle eased on its own).
class Animate::RotateToKeyFrameParam : public detail::EasedVectorKeyFrame<TweenRotationObject> {
  public:
    RotateToKeyFrameParam(int id, ObjectRef src, Vec3 dstDegrees, float seconds, float delay,
                          Ease ease);

  private:
    Vec3 read(const SceneObject& o) const override;
    void apply(SceneObject& o, Vec3 value) const override;
};

// Scales the local scale (through a position tween).
class Animate::ScaleToKeyFrameParam : public detail::EasedVectorKeyFrame<TweenPositionObject> {
  public:
    ScaleToKeyFrameParam(int id, ObjectRef src, Vec3 dst, float seconds, float delay, Ease ease);

  private:
    Vec3 read(const SceneObject& o) const override;
    void apply(SceneObject& o, Vec3 value) const override;
};

// Turns the object about the world point Point and axis Around until its turn since the start
// equals EndAngle minus the z angle it started with (degrees).
class Animate::RotateAroundKeyFrame : public Animate::KeyFrameBase {
  public:
    static constexpr float MinArrivalDistance = 0.005f;

    RotateAroundKeyFrame(int id, ObjectRef src, Vec3 point, Vec3 around, float end, float speed)
        : KeyFrameBase(id),
          Source(src),
          Speed(speed),
          EndAngle(end),
          Point(point),
          Around(around) {}

    ObjectRef Source;
    float Speed;
    float EndAngle;  // degrees
    Vec3 Point;
    Vec3 Around;  // axis
    float Elapsed = 0;

    void Start() override;
    bool Update() override;
    bool IsEqual(const IAnimateKeyFrame& obj) const override;

  private:
    float curAngle = 0;
    float lastAngle = 0;
};

// Turns a 2D animation's object in its plane (its local z angle, degrees) towards Destination,
// and asks the 2D animation to show its current frame again ("SetFrame", no receiver needed).
// StartPos is read from the object at Start(), as the turn the nearer way round.
class Animate::AnnRotateToKeyFrame : public Animate::KeyFrameBase {
  public:
    static constexpr float MinArrivalDistance = 0.05f;

    AnnRotateToKeyFrame(int id, ObjectRef src, float dst, float speed)
        : KeyFrameBase(id), Source(src), Destination(dst), Speed(speed) {}

    ObjectRef Source;
    float Destination;  // degrees
    float Speed;
    float StartPos = 0;
    float Elapsed = 0;

    void Start() override;
    bool Update() override;
    bool IsEqual(const IAnimateKeyFrame& obj) const override;
    float current() const { return Current; }

  private:
    float Current = 0;
};

}  // namespace ir::anim
