#pragma once
// Keyframes that drive a 2D frame animation: play one of its events, or move it.
//
// PlayAnimation2DKeyFrame plays event EventName and runs until the animation raises Finished
// (the end of a one-shot event, or the first wrap of a looping one). A frame callback given at
// construction is armed after the play starts, so it survives the play's own stop of a running
// animation. Stopped or replaced while the animation still plays, it stops the animation (which
// raises Finished); after a natural end it leaves the animation alone.
//
// MoveToAnimation2DKeyFrame is fraction style (Speed = 1 / seconds): from where the animation's
// object stands at Start() to Destination, in the local x and y of its `trans` object (z kept).
// It ends exactly on Destination. A Speed of zero or less arrives on the first update.
//
// An animation that is gone ends either keyframe.
#include "animation/Animate.h"
#include "animation/Animation2D.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"

namespace ir::anim {

class Animate::MoveToAnimation2DKeyFrame : public Animate::KeyFrameBase {
  public:
    static constexpr float MinArrivalDistance = 0.005f;

    MoveToAnimation2DKeyFrame(int id, Animation2D* src, Vec2 dst, float speed)
        : KeyFrameBase(id), Source(src), Destination(dst), Speed(speed) {}

    Ref<Animation2D> Source;
    Vec2 Destination;
    float Speed;
    Vec2 StartPos{0, 0};
    float Elapsed = 0;
    Vec2 TargetPos{0, 0};

    void Start() override;
    bool Update() override;
    bool IsEqual(const IAnimateKeyFrame& obj) const override;  // same kind and Source
};

class Animate::PlayAnimation2DKeyFrame : public Animate::KeyFrameBase {
  public:
    static constexpr float MinArrivalDistance = 0.05f;  // carried, not used

    PlayAnimation2DKeyFrame(int id, Animation2D* anim, int eventName)
        : KeyFrameBase(id), Source(anim), EventName(eventName) {}
    PlayAnimation2DKeyFrame(int id, Animation2D* anim, int eventName, int evtFrame,
                            Animation2DEventHandler hdlr)
        : KeyFrameBase(id),
          Source(anim),
          EventName(eventName),
          handler(std::move(hdlr)),
          frameNo(evtFrame) {}
    ~PlayAnimation2DKeyFrame() override;
    PlayAnimation2DKeyFrame(const PlayAnimation2DKeyFrame&) = delete;
    PlayAnimation2DKeyFrame& operator=(const PlayAnimation2DKeyFrame&) = delete;

    Ref<Animation2D> Source;
    int EventName;  // the event number
    bool Playing = false;
    Animation2DEventHandler handler;
    int frameNo = -1;

    void Start() override;
    void Stop() override;
    bool Update() override;
    bool IsEqual(const IAnimateKeyFrame&) const override { return false; }

  private:
    void finished(Animation2D& source);
};

}  // namespace ir::anim
