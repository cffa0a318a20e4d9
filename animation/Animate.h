#pragma once
// The scene's keyframe animator: one Animate component per scene keeps a registry of running
// keyframes and updates each once per frame until it reports that it is done.
//
//   Animate* a = Animate::Instance();            // null, with a log line, without one
//   a->MoveTo(1, box, Vec3{0, 2, 0}, 2.0f);      // fraction style: Speed = 1 / seconds
//   a->PlaySequence(7, {std::make_shared<Animate::DelayKeyframe>(0, 0.5f), move, fade});
//   a->AddFinished(this, [](int id) { ... });    // each completion, by identifier
//
// Keyframes and commands are shared objects (std::shared_ptr); the registry, composite keyframes
// and callers hold them, and each lives as long as its last holder. Clocks run on scaled game
// time. Starting a keyframe that animates the same thing as a registered one (IsEqual) replaces
// it without a Finished event; so does starting a keyframe that is already registered.
//
// Finished reports each top-level keyframe that completes by itself (after its Stop()), each
// sequence child as it completes (before its Stop()) and each simultaneous child. Keyframes ended
// by StartKeyFrame, StopKeyFrame, Stop(id) or StopAll are not reported. Subscribers may start and
// stop keyframes: the walk keeps its place, and a keyframe restarted during a frame's walk is
// next updated in the following frame.
#include <any>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "animation/Equations.h"
#include "input/EventDispatcher.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"

namespace ir {
class Material;
class Camera;
class AudioSource;
}  // namespace ir

namespace ir::anim {

class Animation2D;

class Animate : public Component {
  public:
    using AnimateEventHandler = std::function<void(int id)>;
    using AnimateInvokeHandler = std::function<void(int id, const std::any& param)>;

    // What every keyframe does. Update() returns true while the keyframe runs and false on the
    // frame in which it completes; IsEqual(obj) says whether obj animates the same thing, so
    // that starting obj replaces this one.
    class IAnimateKeyFrame {
      public:
        virtual ~IAnimateKeyFrame() = default;
        virtual void Start() = 0;
        virtual void Stop() = 0;
        virtual bool Update() = 0;
        virtual bool IsEqual(const IAnimateKeyFrame& obj) const = 0;
        virtual int GetId() const = 0;

      private:
        friend class Animate;
        std::uint64_t walkStamp_ = 0;  // the registry walk that last updated it
    };

    // What the animator's own keyframe kinds share: the identifier Finished reports, and a Stop()
    // that leaves things where they are (kinds that must undo something override it).
    class KeyFrameBase : public IAnimateKeyFrame {
      public:
        explicit KeyFrameBase(int id) : Id(id) {}
        int Id;
        void Stop() override {}
        int GetId() const override { return Id; }
    };

    // An instantaneous action of a command group.
    class ICommand {
      public:
        virtual ~ICommand() = default;
        virtual void Execute() = 0;
    };

    using KeyFramePtr = std::shared_ptr<IAnimateKeyFrame>;
    using CommandPtr = std::shared_ptr<ICommand>;

    class Interpolations {
      public:
        // The linear interpolation (fraction clamped to 0..1) at sin(value * pi/2), and at
        // 1 - cos(value * pi/2).
        static float Sinerp(float start, float end, float value);
        static float Coserp(float start, float end, float value);
    };

    // Scheduling keyframes (SchedulingKeyFrames.h).
    class SequenceKeyFrame;
    class SimultaneousKeyFrame;
    class TimeKeyFrame;
    class DelayKeyframe;
    class SleepKeyFrame;
    class InvokeDelagate;
    class CommandGroupKeyFrame;
    // Placement (PlacementKeyFrames.h).
    class MoveToKeyFrame;
    class RotateToKeyFrame;
    class ScaleToKeyFrame;
    class MoveToKeyFrameParam;
    class RotateToKeyFrameParam;
    class ScaleToKeyFrameParam;
    class RotateAroundKeyFrame;
    class AnnRotateToKeyFrame;
    // 2D frame animation (Animation2DKeyFrames.h).
    class MoveToAnimation2DKeyFrame;
    class PlayAnimation2DKeyFrame;
    // Materials (MaterialKeyFrames.h).
    class AlphaToParam;
    class ColorLerp;
    class TextureLerp;
    class TextureLerpNoAlpha;
    // Camera and sound (CameraAudioKeyFrames.h).
    enum class CameraSettingsFlags : std::int32_t {
        None = 0,
        Fov = 1,
        Position = 2,
        Rotation = 4,
        Scale = 8,
        TurnOffAutoCam = 16,  // carried, no behaviour
    };
    class CameraSettings;
    class SizeCamOrtho;
    class MusicFade;
    // Any registered float field (EaseFloatKeyFrame.h).
    class EaseFloatKeyFrame;
    // Commands (Commands.h).
    class SetLocalPosition;
    class SetLocalScale;
    class SetVisibleAnimation2D;

    // The eased-float functions an EaseFloatKeyFrame picks by index: none, in, out and in-out
    // quad. They are Penner functions, so their third argument is the change.
    static const std::array<EaseFloat, 4> FloatDelegates;

    // A one-shot request: the next sequence to reach a step boundary ends there. A request still
    // pending when the scene's animator goes is dropped with it.
    static inline bool StopSequence = false;

    // The registry: top-level keyframes in the order they were started.
    std::vector<KeyFramePtr> Animations;

    // The scene's animator, found once and kept while it lives; after a scene load (or when it
    // is destroyed) it is looked up again. Null, with a log line, when the scene has none.
    static Animate* Instance();

    // Readies the registry; only the first call does anything. Also run at start.
    void Initialize();

    void onStart();
    void onFrame();
    void onDestroy();

    // The first registered keyframe that judges `keyFrame` to animate the same thing.
    KeyFramePtr FindKeyframe(const IAnimateKeyFrame& keyFrame) const;
    void StartKeyFrame(KeyFramePtr keyFrame);
    void StopKeyFrame(const KeyFramePtr& keyFrame);
    // Stops and removes every keyframe with this identifier, in registry order.
    void Stop(int eventName);
    void StopAll();
    bool IsPlaying(int eventName) const;
    bool IsPlaying(const IAnimateKeyFrame* keyFrame) const;
    bool IsPlaying(const KeyFramePtr& keyFrame) const { return IsPlaying(keyFrame.get()); }

    // Raises Finished with `id` when anyone listens.
    void OnFinished(int id);
    // Finished subscribers are told apart by `key` (any address that identifies one); a key that
    // is already subscribed is not added again.
    void AddFinished(const void* key, AnimateEventHandler handler);
    void RemoveFinished(const void* key);
    int FinishedSubscribers() const { return Finished.listenerCount(); }

    // --- starters: build one keyframe, start it and return it ---
    std::shared_ptr<MoveToKeyFrame> MoveTo(int id, ObjectRef obj, Vec3 dst, float speed);
    std::shared_ptr<MoveToKeyFrameParam> MoveTo(int id, ObjectRef obj, Vec3 dst, float seconds,
                                                float delay, Ease ease);
    std::shared_ptr<AlphaToParam> AlphaTo(int id, std::shared_ptr<Material> obj, float dst,
                                          float seconds, float delay, Ease ease);
    std::shared_ptr<RotateToKeyFrame> RotateTo(int id, ObjectRef obj, Quat dst, float speed);
    std::shared_ptr<RotateToKeyFrameParam> RotateTo(int id, ObjectRef obj, Vec3 dstDegrees,
                                                    float seconds, float delay, Ease ease);
    std::shared_ptr<AnnRotateToKeyFrame> AnnRotateTo(int id, ObjectRef obj, float dstDegrees,
                                                     float speed);
    std::shared_ptr<MoveToAnimation2DKeyFrame> Animation2DMoveTo(int id, Animation2D* obj, Vec2 dst,
                                                                 float speed);
    std::shared_ptr<ScaleToKeyFrame> ScaleTo(int id, ObjectRef obj, Vec3 dst, float speed);
    std::shared_ptr<ScaleToKeyFrameParam> ScaleTo(int id, ObjectRef obj, Vec3 dst, float seconds,
                                                  float delay, Ease ease);
    std::shared_ptr<SequenceKeyFrame> PlaySequence(int id, std::vector<KeyFramePtr> keyFrames);
    std::shared_ptr<SequenceKeyFrame> PlaySequence(std::vector<KeyFramePtr> keyFrames);
    std::shared_ptr<TimeKeyFrame> PlayTimeKeyFrame(int id, float time, KeyFramePtr frame);
    std::shared_ptr<PlayAnimation2DKeyFrame> PlayAnimation2D(int id, Animation2D* anim,
                                                             int eventName);
    std::shared_ptr<RotateAroundKeyFrame> RotateAroundLerp(int id, ObjectRef src, Vec3 point,
                                                           Vec3 around, float end, float speed);
    std::shared_ptr<SizeCamOrtho> CamSizeLerp(int id, Camera* c, float target, float speed);
    std::shared_ptr<SizeCamOrtho> CamSizeLerp(int id, float target, float speed);
    std::shared_ptr<MusicFade> AudioFade(int id, AudioSource* a, float target, float speed);

  private:
    struct FinishedSubscriber {
        const void* key;
        AnimateEventHandler handler;
    };

    template <class K>
    std::shared_ptr<K> started(std::shared_ptr<K> k) {
        StartKeyFrame(k);
        return k;
    }
    void removeAt(std::size_t index);
    bool removeObject(const IAnimateKeyFrame* keyFrame);

    bool isInitialized = false;
    EventDispatcher Finished;
    // Handlers live in nodes the listeners point at; a node removed during a dispatch is freed
    // once the outermost dispatch is over.
    std::vector<std::unique_ptr<FinishedSubscriber>> subscribers_;
    std::vector<std::unique_ptr<FinishedSubscriber>> retired_;
    // One argument list per nesting level of Finished, reused (a deque keeps them in place).
    std::deque<EventArgs> finishedArgs_;
    std::size_t finishedDepth_ = 0;

    // The frame walk: its position, and whether the entry under it left the registry.
    bool walking_ = false;
    std::size_t walkIndex_ = 0;
    bool walkEntryGone_ = false;
    std::uint64_t walkCount_ = 0;
};

constexpr Animate::CameraSettingsFlags operator|(Animate::CameraSettingsFlags a,
                                                 Animate::CameraSettingsFlags b) {
    return static_cast<Animate::CameraSettingsFlags>(static_cast<std::int32_t>(a) |
                                                     static_cast<std::int32_t>(b));
}
constexpr bool operator&(Animate::CameraSettingsFlags a, Animate::CameraSettingsFlags b) {
    return (static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b)) != 0;
}

}  // namespace ir::anim
