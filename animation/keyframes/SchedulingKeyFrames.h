#pragma once
// Keyframes that only schedule or group other keyframes: sequences, simultaneous groups, delayed
// starts, waits, one-shot callbacks and command groups. Children are not in the registry; their
// completions are reported through Animate::Instance().
#include <any>
#include <memory>
#include <vector>

#include "animation/Animate.h"

namespace ir::anim {

// Plays its children one after another; the next child starts in the frame in which the one
// before completes and is first updated in the following frame. Stopping or replacing a running
// sequence leaves its current child as it is and starts no further one, also when a Finished
// subscriber does it. An empty sequence completes on its first update.
class Animate::SequenceKeyFrame : public Animate::KeyFrameBase {
  public:
    SequenceKeyFrame(int id, std::vector<KeyFramePtr> keyFrames);

    int index = 0;  // the child being played
    std::vector<KeyFramePtr> KeyFrames;

    void Start() override;
    void Stop() override;
    bool Update() override;
    // Another sequence with the same identifier, or whatever the current child matches.
    bool IsEqual(const IAnimateKeyFrame& obj) const override;

  private:
    std::uint64_t runs_ = 0;  // counts starts and stops
    bool running_ = false;
};

// Starts all of its children together and runs until the last completes. A completed child is
// dropped without its Stop().
class Animate::SimultaneousKeyFrame : public Animate::KeyFrameBase {
  public:
    SimultaneousKeyFrame(int id, std::vector<KeyFramePtr> keyFrames);

    std::vector<KeyFramePtr> KeyFrames;

    void Start() override;
    bool Update() override;
    // Another group with the same identifier, or whatever a child still running matches.
    bool IsEqual(const IAnimateKeyFrame& obj) const override;
    int playing() const { return static_cast<int>(playingFrames.size()); }

  private:
    std::vector<KeyFramePtr> playingFrames;
    std::uint64_t starts_ = 0;
};

// Starts its child once more than StartTime seconds have passed, replacing a registered keyframe
// that animates the same thing; then runs as long as the child does. Its Stop() leaves a running
// child alone.
class Animate::TimeKeyFrame : public Animate::KeyFrameBase {
  public:
    TimeKeyFrame(int id, float startTime, KeyFramePtr keyFrame);

    float StartTime;  // seconds
    float Elapsed = 0;
    KeyFramePtr KeyFrame;
    bool Started = false;

    void Start() override;
    bool Update() override;
    // Another delayed start of the same child, or what the child matches; never its own child,
    // so the search at the start time does not find the entry that holds this keyframe.
    bool IsEqual(const IAnimateKeyFrame& obj) const override;
};

// Runs while less than Delay seconds have passed: it ends in the frame in which they reach it.
class Animate::DelayKeyframe : public Animate::KeyFrameBase {
  public:
    DelayKeyframe(int id, float delay) : KeyFrameBase(id), Delay(delay) {}

    float Delay;  // seconds

    void Start() override { elapsed = 0; }
    bool Update() override;
    bool IsEqual(const IAnimateKeyFrame&) const override { return false; }

  private:
    float elapsed = 0;
};

// Runs until more than Duration seconds have passed: one frame longer than a DelayKeyframe when
// frames land exactly on the duration.
class Animate::SleepKeyFrame : public Animate::KeyFrameBase {
  public:
    SleepKeyFrame(int id, float dur) : KeyFrameBase(id), Duration(dur) {}

    float Duration;  // seconds
    float Elapsed = 0;

    void Start() override { Elapsed = 0; }
    bool Update() override;
    bool IsEqual(const IAnimateKeyFrame&) const override { return false; }
};

// Calls its handler with (Id, param) on its first update and completes.
class Animate::InvokeDelagate : public Animate::KeyFrameBase {
  public:
    InvokeDelagate(int id, AnimateInvokeHandler hdlr, std::any param = {})
        : KeyFrameBase(id), handler(std::move(hdlr)), invokeParam(std::move(param)) {}

    AnimateInvokeHandler handler;
    std::any invokeParam;

    void Start() override {}
    bool Update() override;
    bool IsEqual(const IAnimateKeyFrame&) const override { return false; }
};

// Executes its commands in order when it starts and completes on its first update.
class Animate::CommandGroupKeyFrame : public Animate::KeyFrameBase {
  public:
    CommandGroupKeyFrame(int id, std::vector<CommandPtr> commands);

    std::vector<CommandPtr> Commands;

    void Start() override;
    bool Update() override { return false; }
    bool IsEqual(const IAnimateKeyFrame&) const override { return false; }
};

}  // namespace ir::anim
