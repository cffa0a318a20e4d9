#pragma once
// A 2D sprite animation on one textured quad: a four-vertex mesh whose positions, texture
// coordinates, winding and material are rewritten for every frame of an AnimationAsset event.
// It plays one event at a time, forward or in reverse, once or looping, optionally moving its
// object from frame to frame (and interpolating between frames when the scene's
// AnimationContainer allows it). Playing components are ticked by the AnimationContainer, which
// Play creates when the scene has none.
//
//   auto* a = object.addComponent<Animation2D>();   // builds its own quad mesh and renderer
//   a->EventsAsset = AnimationAsset::Load("animations/spinner");
//   a->Play(0);                                      // event 0 at its own rate and flags
//   a->AddFinished(this, [](Animation2D& s) { ... });
//   a->SetEvent(3, [](Animation2D& s) { ... });      // after Play: every stop disarms it
//
// Rates: `currentFps` and every `fps` argument are seconds per frame (despite the name); an
// event's Fps is frames per second. A rate of zero or less (or not a number) runs the event to
// its end in one tick: a looping event wraps once per tick, any other stops on its last frame.
// However high the rate, a tick steps at most one pass over the event (the time left over is
// dropped), so a huge rate cannot hold up the frame. Interpolation starts from the frame Play
// names and, after a hitch past the end, still ends showing the last frame.
// Event and frame numbers are checked: a bad one is logged and the call does nothing.
// Handlers may stop or restart playback from inside a tick; the restarted playback keeps its
// own frame and clock. Placement: with LocalTransform, `stayOnPosition` places the object at
// each frame's FramePos - Correct (z = 0); without it the object stays and the quad moves.
#include <any>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "animation/Animation2DEvent.h"
#include "animation/Animation2DTypes.h"
#include "animation/AnimationAsset.h"
#include "input/EventDispatcher.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"

namespace ir::anim {

class Animation2D;
using Animation2DEventHandler = std::function<void(Animation2D& source)>;

class Animation2D : public Component {
  public:
    // The asset's screen: one sprite pixel is 0.1 units; the screen is 48 x 32 units.
    static constexpr float ScreenWidth = 48.0f;
    static constexpr float ScreenHeight = 32.0f;
    static constexpr float ScreenScaleX = 0.1f;
    static constexpr float ScreenScaleY = 0.1f;

    // The quad's two triangles for each winding, indexed by WindingMode. Vertices 0..3 are the
    // top-left, bottom-left, bottom-right and top-right corners of an upright frame.
    static const std::array<std::array<std::uint32_t, 6>, 2> Faces;

    // --- scene-set ---
    std::shared_ptr<AnimationAsset> EventsAsset;
    int CurrentFrame = 0;  // the start frame; then the frame shown
    int CurrentEvent = 0;  // the start event; then the event playing
    bool Autoplay = false;
    WindingMode Winding = WindingMode::CCW;
    bool LocalTransform = true;
    bool Interpolate = false;
    ObjectRef trans;  // the object frames move; its own object unless set
    bool stayOnPosition = false;

    // --- playback state ---
    float currentFps = 0.033333335f;  // seconds per frame
    AnimationFlags currentFlags = AnimationFlags::EVENT_ONCE;
    Vec3 currentPosition{0, 0, 0};
    std::any UserData;

    // --- the quad ---
    Ref<MeshRenderer> annMeshFilter;
    std::shared_ptr<Mesh> annMesh;
    std::array<Vec3, 4> vertices{};
    std::array<Vec4, 4> colors{};
    std::array<Vec2, 4> uvs{};
    std::array<std::uint32_t, 6> faces{};
    float width = 0, height = 0;  // for CalcEdges
    Vec2 topLeft{0, 0}, bottomRight{0, 0};
    Color color;
    Vec3 offset{0, 0, 0};
    Rect uvRect;

    // The armed per-frame callback: called when playback advances to `eventFrame`.
    int eventFrame = -100;  // -100: disarmed
    Animation2DEventHandler eventHandler;
    float elapsedTime = 0;  // into the frame (frame mode) or the event (interpolation mode)
    bool WasPlaying = false, WasHidden = false;  // saved by OnPause

    // --- hooks ---
    void onCreate();
    void onStart();
    void onDestroy();

    // --- playback ---
    void Play();                                          // Play(CurrentEvent)
    void Play(int evt);                                   // at the event's rate and flags
    void Play(int evt, float fps);                        // fps: seconds per frame
    void Play(int evt, float fps, AnimationFlags flags);  // from the first (reverse: last) frame
    void Play(int evt, AnimationFlags flags);
    void Play(int evt, int frame);
    void Play(int evt, int frame, float fps, AnimationFlags flags);
    void PlayFromFrame(int startFrame);      // event, rate and flags unchanged
    void PlayFromFrameSafe(int startFrame);  // startFrame clamped to the event's frames
    void StartPlaying();
    void Stop();                 // Stop(true)
    void Stop(bool SendSignal);  // Finished is raised when SendSignal, playing or not
    void SetEvent(int frameNo, Animation2DEventHandler handler);
    void ClearEvent();
    // One container tick: frame mode, or interpolation mode when CanInterpolate (forward only).
    void Tick();

    // --- events: subscribers are told apart by `key`; a key already subscribed is not added
    // again. Handlers may subscribe and unsubscribe while an event is raised. ---
    void AddStarted(const void* key, Animation2DEventHandler handler);
    void RemoveStarted(const void* key);
    void AddFinished(const void* key, Animation2DEventHandler handler);
    void RemoveFinished(const void* key);
    void AddFrameChanged(const void* key, Animation2DEventHandler handler);
    void RemoveFrameChanged(const void* key);
    void AddProgressEnd(const void* key, Animation2DEventHandler handler);
    void RemoveProgressEnd(const void* key);
    void OnStarted();
    void OnFinished();
    void OnFrameChanged();
    void OnProgressEnd();  // nothing in playback raises it

    // --- frames ---
    void SetFrame();  // the current frame, no signal
    void SetFrame(int frame);
    void SetFrame(int frame, bool SendSignal);
    void SetFrame(int evt, int frame);
    void SetFrame(int evt, int frame, bool sendSignal);
    void SetFrame(const Animation2DFrame& frame, bool SendSignal);
    void SetFrameInterpolate(const Animation2DFrame& frame, bool SendSignal);
    void InterpolateFramePosition();

    const Animation2DEvent* CurrentEventPtr() const;  // null without asset or a bad number
    const Animation2DFrame* CurrentFramePtr() const;
    const Animation2DFrame* NextFramePtr() const;  // CurrentFrame + 1, clamped to the last
    bool CanInterpolate() const;
    Vec3 CurrentPosition() const { return currentPosition; }
    bool IsPaused() const { return isPaused; }
    bool IsPlaying() const { return isPlaying; }
    bool GoForward() const { return !(currentFlags & AnimationFlags::EVENT_REVERSE); }
    bool GoReverse() const { return !GoForward(); }
    // Clamps CurrentEvent and CurrentFrame into the asset (storing them); null without asset.
    const Animation2DFrame* GetCurrentFrameSafe();

    // --- mesh and appearance ---
    void SetColor(Color c);
    void SetWindingOrder(WindingMode order);
    void UpdateUVs(const Rect& rect);
    void SetFrameSize(const Rect& ptRect, Vec2 framePos);
    void SetFrameSize(const Rect& ptRect);
    void SetFrameSizeNoCorrect(const Rect& ptRect);
    void CalcEdges();
    void SetMesh(std::shared_ptr<Mesh> mesh);
    void InitAnimationMesh();
    void Show();            // activates the object
    void Hide();            // deactivates it
    void EnableAndShow();   // enables the renderer only
    void DisableAndHide();  // disables the renderer only

    // --- life and copies ---
    // Once: takes (or adds) the renderer, builds the component's own quad mesh and defaults
    // `trans` to its own object. A mesh set on the renderer by a file is replaced: file meshes
    // are shared, and playback rewrites its mesh.
    void Initialize();
    void ForceInitialize();
    // A copy of the object (name + "(Clone)", placement, tag, layer, renderer material and this
    // component's settings) under the same parent, with its own mesh, showing the current frame.
    // Other components are not copied.
    Animation2D* Clone();
    // A new object with the source's name, placement and parent, a renderer with its material
    // and an Animation2D with its asset, event, frame and Interpolate, showing the current frame.
    Animation2D* CloneAnimationOnly();
    // Pause handlers in the form of dispatcher listeners. A second pause keeps what the first
    // saved; a resume without a pause does nothing.
    void OnPause(const EventArgs* param);
    void OnResume(const EventArgs* param);
    void DumpVertexes() const;  // debug builds only: one log line per vertex

    // --- edit-time (authoring tools, not playback) ---
    void SetFrameInEdit();
    void SetFrameInEdit(const Animation2DFrame& frame);
    void SetExternalMaterialInEdit(std::shared_ptr<Material> newMat);
    static void SetFrameWithoutScript(const AnimationAsset& asset, SceneObject& go,
                                      const Rect& uvRect, int selectedEvent, int selectedFrame);
    static void SetFrameWithoutScript(const Animation2DFrame& frame, SceneObject& go, Mesh& annMesh,
                                      const Rect& uvRect, std::array<Vec2, 4>& uvs,
                                      std::array<Vec3, 4>& vertices);

  private:
    // One subscriber list, tolerant of changes while it is raised, allocation-free to raise.
    class Signal {
      public:
        void add(const void* key, Animation2DEventHandler handler);
        void remove(const void* key);
        void raise(Animation2D& source);
        bool empty() const { return live_ == 0; }

      private:
        struct Entry {
            const void* key;
            Animation2DEventHandler handler;
            bool removed;
        };
        std::deque<Entry> entries_;  // a handler being called stays in place while others join
        int depth_ = 0;
        int live_ = 0;
    };

    const Animation2DEvent* checkedEvent(int evt, const char* op) const;
    bool checkedFrame(const Animation2DEvent& e, int frame, const char* op) const;
    void advanceFrame(const Animation2DEvent& e);
    void tickFrames(const Animation2DEvent& e);
    void tickInterpolated(const Animation2DEvent& e);
    void runToEnd(const Animation2DEvent& e);
    // Calls the armed handler when `frame` is armed; false when it stopped or restarted playback.
    bool fireArmed(int frame);
    void applyWinding(const Animation2DFrame& frame);
    void applyMaterial(const Animation2DFrame& frame);
    Vec2 interpolatedPosition() const;
    void pushPositions();
    void copySettingsTo(Animation2D& copy) const;
    SceneObject* transObject() const;

    Signal Started, Finished, FrameChanged, ProgressEnd;
    bool initialized = false;
    bool isPaused = false, isPlaying = false;
    // Bumped by every start and stop, so a tick notices a handler that stopped or restarted it.
    std::uint32_t playGeneration_ = 0;
};

}  // namespace ir::anim
