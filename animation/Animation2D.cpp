/*
 * Plays frame-by-frame sprite animation on a four-corner mesh. The Play overloads settle event,
 * start frame, frame time and flags; StartPlaying then shows the first frame and adds the
 * component to the AnimationContainer, and each Tick advances elapsedTime and either steps whole
 * frames or interpolates the position between them. Showing a frame sets winding, material, UVs
 * and corners before FrameChanged is raised. Handlers may stop or restart playback in the middle
 * of a step, so starts and stops change playGeneration_, which the steps compare before going on.
 * Despite its name, currentFps holds seconds per frame.
 */
#include "animation/Animation2D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "animation/AnimationContainer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/services/App.h"

namespace ir::anim {

IR_COMPONENT(Animation2D) {
    c.field("EventsAsset", &Animation2D::EventsAsset);
    c.field("CurrentFrame", &Animation2D::CurrentFrame);
    c.field("CurrentEvent", &Animation2D::CurrentEvent);
    c.field("Autoplay", &Animation2D::Autoplay);
    c.field("Winding", &Animation2D::Winding);
    c.field("LocalTransform", &Animation2D::LocalTransform);
    c.field("Interpolate", &Animation2D::Interpolate);
    c.field("trans", &Animation2D::trans);
    c.field("stayOnPosition", &Animation2D::stayOnPosition);
    c.field("width", &Animation2D::width);
    c.field("height", &Animation2D::height);
    // The casts pick the overload without arguments; the bare name would be ambiguous.
    c.op("Play", static_cast<void (Animation2D::*)()>(&Animation2D::Play));
    c.op("Stop", static_cast<void (Animation2D::*)()>(&Animation2D::Stop));
    c.op("PlayFromFrame", &Animation2D::PlayFromFrame);
    c.op("PlayFromFrameSafe", &Animation2D::PlayFromFrameSafe);
    c.op("SetFrame", static_cast<void (Animation2D::*)()>(&Animation2D::SetFrame));
    c.op("Show", &Animation2D::Show);
    c.op("Hide", &Animation2D::Hide);
    c.op("EnableAndShow", &Animation2D::EnableAndShow);
    c.op("DisableAndHide", &Animation2D::DisableAndHide);
}

// Two triangles sharing the edge between corners 1 and 3; the second row turns the other way
// round. Rows are picked by casting WindingMode to an index, so their order must follow that enum.
const std::array<std::array<std::uint32_t, 6>, 2> Animation2D::Faces = {{
    {0, 1, 3, 3, 1, 2},  // CCW
    {0, 3, 1, 3, 2, 1},  // CW
}};

namespace {
// Armed frames are compared with frame indexes, which start at 0, so this value matches none of
// them.
constexpr int kDisarmed = -100;
constexpr Color kWhite{1, 1, 1, 1};

std::string objectName(const Animation2D& a) {
    return a.object().name();
}
}  // namespace

// --- the subscriber lists ---

void Animation2D::Signal::add(const void* key, Animation2DEventHandler handler) {
    if (!key || !handler) {
        log::error("Animation2D: a subscriber needs a key and a handler");
        return;
    }
    // An entry marked as removed does not count, so a key removed during a raise can subscribe
    // again before the raise ends.
    for (Entry& e : entries_)
        if (e.key == key && !e.removed) return;
    entries_.push_back({key, std::move(handler), false});
    ++live_;
}

void Animation2D::Signal::remove(const void* key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->key != key || it->removed) continue;
        --live_;
        // While raised, a handler may be removing itself: its entry stays until the raise ends.
        if (depth_ > 0)
            it->removed = true;
        else
            entries_.erase(it);
        return;
    }
}

void Animation2D::Signal::raise(Animation2D& source) {
    if (live_ == 0) return;
    ++depth_;
    // Subscribers that join during the raise wait for the next one.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (!entries_[i].removed) entries_[i].handler(source);
    // A handler can raise the same signal again. Purging waits for the outermost raise, because
    // erasing earlier would shift the indexes the outer loop is using.
    if (--depth_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

void Animation2D::AddStarted(const void* key, Animation2DEventHandler h) {
    Started.add(key, std::move(h));
}
void Animation2D::RemoveStarted(const void* key) {
    Started.remove(key);
}
void Animation2D::AddFinished(const void* key, Animation2DEventHandler h) {
    Finished.add(key, std::move(h));
}
void Animation2D::RemoveFinished(const void* key) {
    Finished.remove(key);
}
void Animation2D::AddFrameChanged(const void* key, Animation2DEventHandler h) {
    FrameChanged.add(key, std::move(h));
}
void Animation2D::RemoveFrameChanged(const void* key) {
    FrameChanged.remove(key);
}
void Animation2D::AddProgressEnd(const void* key, Animation2DEventHandler h) {
    ProgressEnd.add(key, std::move(h));
}
void Animation2D::RemoveProgressEnd(const void* key) {
    ProgressEnd.remove(key);
}
void Animation2D::OnStarted() {
    Started.raise(*this);
}
void Animation2D::OnFinished() {
    Finished.raise(*this);
}
void Animation2D::OnFrameChanged() {
    FrameChanged.raise(*this);
}
void Animation2D::OnProgressEnd() {
    ProgressEnd.raise(*this);
}

// --- life ---

void Animation2D::onCreate() {
    Initialize();
}

void Animation2D::onStart() {
    if (Autoplay) Play(CurrentEvent);
}

void Animation2D::onDestroy() {
    isPlaying = false;
    // Existing() is used because Instance() could make a container just to remove from it. No
    // signal is raised on destruction.
    if (AnimationContainer* c = AnimationContainer::Existing()) c->RemoveAnimation2D(this);
}

void Animation2D::Initialize() {
    if (initialized) return;
    ForceInitialize();
}

void Animation2D::ForceInitialize() {
    initialized = true;
    MeshRenderer* r = object().getComponent<MeshRenderer>();
    if (!r) r = object().addComponent<MeshRenderer>();
    annMeshFilter = r;
    // A mesh given through SetMesh before initialization is kept; otherwise a fresh quad is built.
    if (annMesh)
        r->mesh = annMesh;
    else
        InitAnimationMesh();
    if (!trans) trans = &object();
}

void Animation2D::InitAnimationMesh() {
    // Clone can call this before Initialize has set annMeshFilter, so the renderer is looked up
    // and, failing that, added here too.
    MeshRenderer* r = annMeshFilter.get();
    if (!r) r = object().getComponent<MeshRenderer>();
    if (!r) r = object().addComponent<MeshRenderer>();
    annMeshFilter = r;
    auto mesh = std::make_shared<Mesh>();
    mesh->setName(object().name());
    mesh->clear();
    mesh->setPositions(vertices);
    mesh->setUvs(uvs);
    mesh->setColors(colors);
    mesh->setIndices(faces);
    annMesh = mesh;
    r->mesh = annMesh;
    // These setters write to annMesh, so they come after it is assigned. The first brings the
    // triangles in line with the Winding field.
    SetWindingOrder(Winding);
    SetColor(kWhite);
    offset = Vec3(0);
}

void Animation2D::SetMesh(std::shared_ptr<Mesh> mesh) {
    annMesh = std::move(mesh);
    if (MeshRenderer* r = annMeshFilter.get())
        r->mesh = annMesh;
    else if (MeshRenderer* own = object().getComponent<MeshRenderer>()) {
        annMeshFilter = own;
        own->mesh = annMesh;
    }
}

// --- playback ---

const Animation2DEvent* Animation2D::checkedEvent(int evt, const char* op) const {
    if (!EventsAsset) {
        log::error(std::string("Animation2D.") + op + " on '" + objectName(*this) +
                   "': no EventsAsset");
        return nullptr;
    }
    const Animation2DEvent* e = EventsAsset->find(evt);
    if (!e)
        log::error(std::string("Animation2D.") + op + " on '" + objectName(*this) + "': no event " +
                   std::to_string(evt) + " (the asset has " +
                   std::to_string(EventsAsset->eventCount()) + ")");
    return e;
}

bool Animation2D::checkedFrame(const Animation2DEvent& e, int frame, const char* op) const {
    if (frame >= 0 && frame < e.frameCount()) return true;
    log::error(std::string("Animation2D.") + op + " on '" + objectName(*this) + "': no frame " +
               std::to_string(frame) + " (the event has " + std::to_string(e.frameCount()) + ")");
    return false;
}

namespace {
// Seconds per frame of an event; 0 (its end at once) for a rate that is not positive.
float secondsPerFrame(const Animation2DEvent& e) {
    // Ten frames a second become 0.1 s. Seconds per frame is also the unit of the fps parameters
    // below and of currentFps.
    return e.Fps > 0 ? 1.0f / e.Fps : 0.0f;
}
}  // namespace

void Animation2D::Play() {
    Play(CurrentEvent);
}

void Animation2D::Play(int evt) {
    if (const Animation2DEvent* e = checkedEvent(evt, "Play")) Play(evt, secondsPerFrame(*e));
}

// The type of the second argument decides its meaning: Play(2, 1) starts event 2 at frame 1, while
// Play(2, 1.0f) starts it with one second per frame.
void Animation2D::Play(int evt, float fps) {
    if (const Animation2DEvent* e = checkedEvent(evt, "Play")) Play(evt, fps, e->Flags);
}

void Animation2D::Play(int evt, float fps, AnimationFlags flags) {
    const Animation2DEvent* e = checkedEvent(evt, "Play");
    if (!e) return;
    // Reverse playback starts on the last frame: 5 for an event of six. An empty event gives -1 or
    // 0 here, and the next overload rejects both.
    const int start = (flags & AnimationFlags::EVENT_REVERSE) ? e->frameCount() - 1 : 0;
    Play(evt, start, fps, flags);
}

void Animation2D::Play(int evt, AnimationFlags flags) {
    if (const Animation2DEvent* e = checkedEvent(evt, "Play"))
        Play(evt, secondsPerFrame(*e), flags);
}

void Animation2D::Play(int evt, int frame) {
    if (const Animation2DEvent* e = checkedEvent(evt, "Play"))
        Play(evt, frame, secondsPerFrame(*e), e->Flags);
}

void Animation2D::Play(int evt, int frame, float fps, AnimationFlags flags) {
    const Animation2DEvent* e = checkedEvent(evt, "Play");
    // Checked before anything changes, so a bad event or frame leaves a running playback
    // untouched.
    if (!e || !checkedFrame(*e, frame, "Play")) return;
    // The replaced playback ends without Finished, and Stop also disarms a handler set with
    // SetEvent. When nothing is playing, an armed handler carries over into the new playback.
    if (isPlaying) Stop(false);
    CurrentFrame = frame;
    CurrentEvent = evt;
    currentFps = fps;
    currentFlags = flags;
    StartPlaying();
}

void Animation2D::PlayFromFrame(int startFrame) {
    const Animation2DEvent* e = checkedEvent(CurrentEvent, "PlayFromFrame");
    if (!e || !checkedFrame(*e, startFrame, "PlayFromFrame")) return;
    if (isPlaying) Stop(false);
    // currentFps and currentFlags stay as the last Play left them; the event's own rate is not
    // read here.
    CurrentFrame = startFrame;
    StartPlaying();
}

void Animation2D::PlayFromFrameSafe(int startFrame) {
    const Animation2DEvent* e = checkedEvent(CurrentEvent, "PlayFromFrameSafe");
    // An empty event must leave first: clamp is undefined when the upper bound, here -1, is below
    // the lower.
    if (!e || e->frameCount() == 0) return;
    PlayFromFrame(std::clamp(startFrame, 0, e->frameCount() - 1));
}

void Animation2D::StartPlaying() {
    const Animation2DEvent* e = checkedEvent(CurrentEvent, "StartPlaying");
    if (!e || !checkedFrame(*e, CurrentFrame, "StartPlaying")) return;
    // Found (or made) first: whether this playback interpolates is the container's say.
    AnimationContainer* container = AnimationContainer::Instance();
    // Set before the first frame is shown, so a FrameChanged handler that calls Play finds a
    // running playback and stops it first.
    isPlaying = true;
    const std::uint32_t generation = ++playGeneration_;
    elapsedTime = 0;
    const Animation2DFrame& f = e->Frames[static_cast<std::size_t>(CurrentFrame)];
    // tickInterpolated finds the frame by dividing the clock by the frame time: starting at frame
    // 3 with 0.25 s per frame, the clock begins at 0.75, and 0.75 / 0.25 is 3 again. tickFrames
    // measures time since the last step, so it starts from 0.
    if (CanInterpolate() && GoForward()) {
        // The interpolating clock counts from the event's first frame.
        if (currentFps > 0) elapsedTime = currentFps * static_cast<float>(CurrentFrame);
        SetFrameInterpolate(f, true);
    } else {
        SetFrame(f, true);
    }
    // A FrameChanged handler may have stopped or restarted it already.
    if (generation != playGeneration_) return;
    // Added before Started is raised, so a handler that stops the playback also takes it out of
    // the container.
    if (container) container->AddAnimation2D(this);
    OnStarted();
}

void Animation2D::Stop() {
    Stop(true);
}

void Animation2D::Stop(bool SendSignal) {
    isPlaying = false;
    // Tells the steps further up the call stack that the playback they were working on is over.
    ++playGeneration_;
    if (AnimationContainer* c = AnimationContainer::Existing()) c->RemoveAnimation2D(this);
    ClearEvent();
    // Raised last, with the playback closed and the event disarmed, so a handler may start or arm
    // a new one. There is no check of isPlaying: stopping an idle animation raises Finished too.
    if (SendSignal) OnFinished();
}

void Animation2D::SetEvent(int frameNo, Animation2DEventHandler handler) {
    if (!handler) {
        log::error("Animation2D.SetEvent on '" + objectName(*this) +
                   "': a frame is armed with a handler");
        return;
    }
    // One frame can be armed at a time, and a second call replaces the first. The handler stays
    // armed after it has run, until ClearEvent or Stop.
    eventFrame = frameNo;
    eventHandler = std::move(handler);
}

void Animation2D::ClearEvent() {
    eventFrame = kDisarmed;
    eventHandler = nullptr;
}

// False means the handler stopped or restarted playback, and the caller must leave without showing
// its frame. With nothing armed for this frame the answer is true.
bool Animation2D::fireArmed(int frame) {
    if (frame != eventFrame || !eventHandler) return true;
    const std::uint32_t generation = playGeneration_;
    // A copy: the handler may re-arm or disarm, replacing the one being called.
    Animation2DEventHandler h = eventHandler;
    h(*this);
    return generation == playGeneration_;
}

// --- the tick ---

void Animation2D::Tick() {
    if (!isPlaying) return;
    const Animation2DEvent* e = CurrentEventPtr();
    if (!e || e->frameCount() == 0) {
        log::error("Animation2D on '" + objectName(*this) + "': event " +
                   std::to_string(CurrentEvent) + " is not in its asset; playback stops");
        Stop(false);
        return;
    }
    // Written as a negation so that a NaN rate also ends up here instead of in the divisions
    // below.
    if (!(currentFps > 0)) {
        runToEnd(*e);
        return;
    }
    // Reverse interpolation has no defined course: reverse playback always steps frames.
    if (CanInterpolate() && GoForward())
        tickInterpolated(*e);
    else
        tickFrames(*e);
}

void Animation2D::tickFrames(const Animation2DEvent& e) {
    elapsedTime += Time::deltaTime();
    // At most one pass over the event per tick: at a huge rate the frame time no longer changes
    // the clock it is taken from, and however long the hitch no more would show anyway.
    int budget = e.frameCount();
    // Several frames may be due in one tick: with 0.25 s per frame and 0.6 s on the clock, two
    // steps are taken and 0.1 s stays for the next tick.
    while (isPlaying && currentFps > 0 && elapsedTime >= currentFps) {
        // With the budget spent, the remaining time is dropped: an event of four frames takes at
        // most four steps per tick.
        if (budget-- == 0) {
            elapsedTime = 0;
            return;
        }
        const std::uint32_t generation = playGeneration_;
        advanceFrame(e);
        // Stopped or restarted from a handler: the new playback keeps its own clock.
        if (generation != playGeneration_) return;
        // Subtracting one frame time instead of zeroing the clock carries the remainder over, so
        // playback does not drift.
        elapsedTime -= currentFps;
    }
}

void Animation2D::advanceFrame(const Animation2DEvent& e) {
    const int count = e.frameCount();
    const int next = GoForward() ? CurrentFrame + 1 : CurrentFrame - 1;
    if (next >= 0 && next < count) {
        CurrentFrame = next;
        // The armed handler runs with CurrentFrame already moved but the frame not yet shown, so a
        // restart from it is not overdrawn.
        if (!fireArmed(next)) return;
        SetFrame(e.Frames[static_cast<std::size_t>(next)], true);
        return;
    }
    // Looping is asked of the event, not of currentFlags. Each wrap raises Finished while playback
    // goes on, so Finished does not imply a stop.
    if (e.Loop()) {
        CurrentFrame = GoForward() ? 0 : count - 1;
        SetFrame(e.Frames[static_cast<std::size_t>(CurrentFrame)], true);
        OnFinished();
        return;
    }
    // The end frame has already been shown, so it is not set again. Hide comes before Stop, which
    // lets a Finished handler make the object visible again.
    CurrentFrame = GoForward() ? count - 1 : 0;
    if (e.HideAfterStop()) Hide();
    Stop(true);
}

void Animation2D::runToEnd(const Animation2DEvent& e) {
    const int count = e.frameCount();
    if (e.Loop()) {
        // One wrap per tick: a rate of zero must not loop without end.
        CurrentFrame = GoForward() ? 0 : count - 1;
        elapsedTime = 0;
        SetFrame(e.Frames[static_cast<std::size_t>(CurrentFrame)], true);
        OnFinished();
        return;
    }
    CurrentFrame = GoForward() ? count - 1 : 0;
    SetFrame(e.Frames[static_cast<std::size_t>(CurrentFrame)], true);
    if (!isPlaying) return;  // a FrameChanged handler stopped it
    if (e.HideAfterStop()) Hide();
    Stop(true);
}

void Animation2D::tickInterpolated(const Animation2DEvent& e) {
    elapsedTime += Time::deltaTime();
    const int count = e.frameCount();
    // Truncated toward zero; clamped before the cast so a long clock cannot overflow it.
    const float steps = std::min(elapsedTime / currentFps, static_cast<float>(count));
    // With 0.25 s per frame and 0.6 s elapsed, steps is 2.4: frame 2 is current, and
    // interpolatedPosition uses the remaining 0.4. An index equal to count means the event is
    // over.
    const int index = static_cast<int>(steps);
    // Within the same frame just the position moves; UVs, corners and material stay, and
    // FrameChanged is not raised.
    if (index == CurrentFrame) {
        InterpolateFramePosition();
        return;
    }
    const int before = CurrentFrame;
    CurrentFrame = index;
    // Frames jumped over by a long tick are not shown and do not fire an armed handler.
    if (index < count) {
        if (!fireArmed(index)) return;
        SetFrameInterpolate(e.Frames[static_cast<std::size_t>(index)], true);
        return;
    }
    if (e.Loop()) {
        elapsedTime = 0;
        CurrentFrame = 0;
        SetFrameInterpolate(e.Frames[0], true);
        OnFinished();
        return;
    }
    // A hitch may jump past the last frame; the playback still ends showing it.
    const bool shown = before == count - 1;
    CurrentFrame = count - 1;
    if (!shown) {
        // Showing the frame raises FrameChanged, whose handler may end or restart playback; the
        // Stop below would then hit the wrong one.
        const std::uint32_t generation = playGeneration_;
        SetFrameInterpolate(e.Frames[static_cast<std::size_t>(count - 1)], true);
        if (generation != playGeneration_) return;
    }
    if (e.HideAfterStop()) Hide();
    Stop(true);
}

// --- frames ---

const Animation2DEvent* Animation2D::CurrentEventPtr() const {
    return EventsAsset ? EventsAsset->find(CurrentEvent) : nullptr;
}

const Animation2DFrame* Animation2D::CurrentFramePtr() const {
    const Animation2DEvent* e = CurrentEventPtr();
    if (!e || CurrentFrame < 0 || CurrentFrame >= e->frameCount()) return nullptr;
    return &e->Frames[static_cast<std::size_t>(CurrentFrame)];
}

const Animation2DFrame* Animation2D::NextFramePtr() const {
    const Animation2DEvent* e = CurrentEventPtr();
    if (!e || e->frameCount() == 0) return nullptr;
    // On the last frame the next one is the last itself, so the interpolated position rests there,
    // in a looping event too.
    const int next = std::clamp(CurrentFrame + 1, 0, e->frameCount() - 1);
    return &e->Frames[static_cast<std::size_t>(next)];
}

bool Animation2D::CanInterpolate() const {
    if (!Interpolate) return false;
    const AnimationContainer* c = AnimationContainer::Existing();
    return c && c->AllowInterpolations;
}

const Animation2DFrame* Animation2D::GetCurrentFrameSafe() {
    if (!EventsAsset || EventsAsset->eventCount() == 0) return nullptr;
    // The clamped values are written back to the fields: event 7 in an asset of three events
    // becomes 2.
    CurrentEvent = std::clamp(CurrentEvent, 0, EventsAsset->eventCount() - 1);
    const Animation2DEvent& e = EventsAsset->Events[static_cast<std::size_t>(CurrentEvent)];
    if (e.frameCount() == 0) return nullptr;
    CurrentFrame = std::clamp(CurrentFrame, 0, e.frameCount() - 1);
    return &e.Frames[static_cast<std::size_t>(CurrentFrame)];
}

void Animation2D::SetFrame() {
    SetFrame(CurrentFrame, false);
}

void Animation2D::SetFrame(int frame) {
    SetFrame(frame, true);
}

void Animation2D::SetFrame(int frame, bool SendSignal) {
    const Animation2DEvent* e = checkedEvent(CurrentEvent, "SetFrame");
    if (!e || !checkedFrame(*e, frame, "SetFrame")) return;
    // elapsedTime is left alone: stepped playback goes on from this frame, while interpolated
    // playback returns on its next tick to the frame its clock gives.
    CurrentFrame = frame;
    SetFrame(e->Frames[static_cast<std::size_t>(frame)], SendSignal);
}

void Animation2D::SetFrame(int evt, int frame) {
    SetFrame(evt, frame, true);
}

void Animation2D::SetFrame(int evt, int frame, bool sendSignal) {
    const Animation2DEvent* e = checkedEvent(evt, "SetFrame");
    // Both indexes are checked before CurrentEvent changes, so a bad pair leaves the current event
    // and frame as they were.
    if (!e || !checkedFrame(*e, frame, "SetFrame")) return;
    CurrentEvent = evt;
    SetFrame(frame, sendSignal);
}

SceneObject* Animation2D::transObject() const {
    return trans ? trans.get() : &object();
}

// Must run before UpdateUVs, which picks the texture columns by Winding. The triangles are
// rewritten just when the direction differs.
void Animation2D::applyWinding(const Animation2DFrame& frame) {
    if (frame.WindingCCW() && Winding == WindingMode::CW)
        SetWindingOrder(WindingMode::CCW);
    else if (!frame.WindingCCW() && Winding == WindingMode::CCW)
        SetWindingOrder(WindingMode::CW);
}

void Animation2D::applyMaterial(const Animation2DFrame& frame) {
    MeshRenderer* r = annMeshFilter.get();
    if (!r || !EventsAsset) return;
    const auto& mats = EventsAsset->Materials;
    if (frame.MaterialIndex < 0 || frame.MaterialIndex >= static_cast<int>(mats.size())) return;
    const auto& m = mats[static_cast<std::size_t>(frame.MaterialIndex)];
    // Only on a change: setting it drops the renderer's own material copy.
    if (r->sharedMaterial() != m) r->setSharedMaterial(m);
}

void Animation2D::SetFrame(const Animation2DFrame& frame, bool SendSignal) {
    applyWinding(frame);
    applyMaterial(frame);
    // FramePos is split between object and corners. Without LocalTransform the corners carry all
    // of it. With LocalTransform and stayOnPosition, FramePos (10, 4) and Correct (2, 1) put the
    // object at (8, 3) and centre the quad on (2, 1), which is (10, 4) again for an unscaled,
    // unrotated object.
    currentPosition = Vec3(frame.FramePos - frame.Correct, 0);
    Vec2 origin = frame.FramePos;
    if (LocalTransform) {
        if (SceneObject* t = transObject()) {
            // Without stayOnPosition the object keeps its place: currentPosition records it and
            // the write below puts the same value back.
            if (!stayOnPosition) currentPosition = t->localPosition();
            t->setLocalPosition(currentPosition);
        }
        origin = frame.Correct;
    }
    UpdateUVs(frame.uvRect);
    SetFrameSize(frame.ptRect, origin);
    if (SendSignal) OnFrameChanged();
}

Vec2 Animation2D::interpolatedPosition() const {
    const Animation2DFrame* cur = CurrentFramePtr();
    const Animation2DFrame* next = NextFramePtr();
    if (!cur || !next) return Vec2(currentPosition);
    // The elapsed share of the current frame: at 0.25 s per frame, frame 2 starts at 0.5 s, so a
    // clock of 0.6 s gives 0.4. A rate that is not positive gives the next frame's position.
    const float f = currentFps > 0
                        ? (elapsedTime - currentFps * static_cast<float>(CurrentFrame)) / currentFps
                        : 1.0f;
    const Vec2 from = cur->FramePos - cur->Correct;
    const Vec2 to = next->FramePos - next->Correct;
    return from + (to - from) * std::clamp(f, 0.0f, 1.0f);
}

void Animation2D::InterpolateFramePosition() {
    const Vec2 p = interpolatedPosition();
    const SceneObject* t = transObject();
    currentPosition = Vec3(p, t ? t->localPosition().z : 0.0f);
    object().setLocalPosition(currentPosition);
}

void Animation2D::SetFrameInterpolate(const Animation2DFrame& frame, bool SendSignal) {
    applyWinding(frame);
    // Also here: a sprite that only ever interpolates would otherwise never get its material.
    applyMaterial(frame);
    InterpolateFramePosition();
    UpdateUVs(frame.uvRect);
    // The interpolated position already contains FramePos - Correct, so the corners are offset by
    // Correct alone.
    SetFrameSize(frame.ptRect, frame.Correct);
    if (SendSignal) OnFrameChanged();
}

// --- mesh and appearance ---

void Animation2D::SetColor(Color c) {
    color = c;
    colors.fill(c.vec());
    if (annMesh) annMesh->setColors(colors);
}

void Animation2D::SetWindingOrder(WindingMode order) {
    Winding = order;
    const auto index = static_cast<std::size_t>(order) & 1u;
    faces = Faces[index];
    if (annMesh) annMesh->setIndices(faces);
}

void Animation2D::UpdateUVs(const Rect& r) {
    uvRect = r;
    // The two directions swap the left and right texture columns: with x 0 and xMax 0.5, corners 0
    // and 1 read column 0 when CW and 0.5 when CCW, which mirrors the picture.
    if (Winding == WindingMode::CW)
        uvs = {Vec2{r.x, r.yMax}, Vec2{r.x, r.y}, Vec2{r.xMax, r.y}, Vec2{r.xMax, r.yMax}};
    else
        uvs = {Vec2{r.xMax, r.yMax}, Vec2{r.xMax, r.y}, Vec2{r.x, r.y}, Vec2{r.x, r.yMax}};
    if (annMesh) annMesh->setUvs(uvs);
}

void Animation2D::SetFrameSize(const Rect& pt, Vec2 p) {
    // Two stored corners yield four by mirroring through p. With pt x -2, y 1, xMax 2, yMax 1 and
    // p at zero, the corners are (-2, -1), (-2, 1), (2, 1) and (2, -1), in the order Faces and the
    // UVs expect.
    vertices[0] = Vec3(p.x - pt.xMax, p.y - pt.yMax, 0);
    vertices[1] = Vec3(p.x + pt.x, p.y + pt.y, 0);
    vertices[2] = Vec3(p.x + pt.xMax, p.y + pt.yMax, 0);
    vertices[3] = Vec3(p.x - pt.x, p.y - pt.y, 0);
    pushPositions();
}

void Animation2D::SetFrameSize(const Rect& pt) {
    SetFrameSize(pt, Vec2(0));
}

void Animation2D::SetFrameSizeNoCorrect(const Rect& pt) {
    SetFrameSize(pt, Vec2(0));
}

void Animation2D::pushPositions() {
    // Bounds follow lazily from the positions on the next bounds() read.
    if (annMesh) annMesh->setPositions(vertices);
}

void Animation2D::CalcEdges() {
    topLeft = {-width / 2, height / 2};
    bottomRight = {width / 2, -height / 2};
}

// Show and Hide switch the whole object, while EnableAndShow and DisableAndHide switch just its
// renderer and do not touch the object's active state.
void Animation2D::Show() {
    object().setActive(true);
}

void Animation2D::Hide() {
    object().setActive(false);
}

void Animation2D::EnableAndShow() {
    if (MeshRenderer* r = object().getComponent<MeshRenderer>()) r->setEnabled(true);
}

void Animation2D::DisableAndHide() {
    if (MeshRenderer* r = object().getComponent<MeshRenderer>()) r->setEnabled(false);
}

// --- copies ---

void Animation2D::copySettingsTo(Animation2D& copy) const {
    copy.EventsAsset = EventsAsset;
    copy.CurrentFrame = CurrentFrame;
    copy.CurrentEvent = CurrentEvent;
    copy.Interpolate = Interpolate;
}

Animation2D* Animation2D::Clone() {
    SceneObject& src = object();
    SceneObject* o = world().createObject(src.name() + "(Clone)", src.parent());
    o->setTag(src.tag());
    o->setLayer(src.layer());
    o->setLocalPosition(src.localPosition());
    o->setLocalRotation(src.localRotation());
    o->setLocalScale(src.localScale());
    // Added before Animation2D, whose initialization then finds this renderer and adds none.
    auto* r = o->addComponent<MeshRenderer>();
    if (const MeshRenderer* own = annMeshFilter.get()) r->setSharedMaterial(own->sharedMaterial());
    auto* copy = o->addComponent<Animation2D>();
    if (!copy->annMesh) copy->InitAnimationMesh();  // not yet created when under an inactive parent
    // Does nothing if creation has already initialized the copy; otherwise it attaches the mesh
    // just built.
    copy->Initialize();
    copySettingsTo(*copy);
    copy->Autoplay = Autoplay;
    copy->LocalTransform = LocalTransform;
    copy->stayOnPosition = stayOnPosition;
    copy->width = width;
    copy->height = height;
    // Rate and flags go along so that PlayFromFrame works on the copy as on the source. The
    // playing state is not copied.
    copy->currentFps = currentFps;
    copy->currentFlags = currentFlags;
    // Comes after initialization, because building the mesh paints it white.
    copy->SetColor(color);
    if (copy->CurrentFramePtr()) copy->SetFrame();
    o->setActive(src.activeSelf());
    return copy;
}

// A plainer copy than Clone: tag, layer, colour, Autoplay, LocalTransform and playback rate are
// not taken over from the source.
Animation2D* Animation2D::CloneAnimationOnly() {
    SceneObject& src = object();
    SceneObject* o = world().createObject(src.name(), src.parent());
    o->setPosition(src.position());
    o->setLocalPosition(src.localPosition());
    o->setLocalRotation(src.localRotation());
    o->setLocalScale(src.localScale());
    auto* r = o->addComponent<MeshRenderer>();
    if (const MeshRenderer* own = annMeshFilter.get()) r->setSharedMaterial(own->sharedMaterial());
    auto* copy = o->addComponent<Animation2D>();
    if (!copy->annMesh) copy->InitAnimationMesh();
    copy->Initialize();
    copySettingsTo(*copy);
    if (copy->CurrentFramePtr()) copy->SetFrame();
    return copy;
}

// --- pause ---

void Animation2D::OnPause(const EventArgs* /*param*/) {
    if (isPaused) return;  // a second pause would save "not playing" over the first's state
    if (App::isDebugBuild()) log::plain("Animation2D paused");
    isPaused = true;
    // Read before Stop, which clears isPlaying.
    WasPlaying = isPlaying;
    WasHidden = !object().activeSelf();
    // A pause is not an end, so Finished is not raised; an armed handler is dropped all the same.
    Stop(false);
    if (!WasHidden) DisableAndHide();
}

void Animation2D::OnResume(const EventArgs* /*param*/) {
    if (!isPaused) return;
    if (App::isDebugBuild()) log::plain("Animation2D resumed");
    isPaused = false;
    if (!WasHidden) {
        EnableAndShow();
        Show();
    }
    // Starts the event over with its own rate and flags; the frame and clock at the pause are not
    // restored.
    if (WasPlaying) Play(CurrentEvent);
}

void Animation2D::DumpVertexes() const {
    if (!App::isDebugBuild() || !annMesh) return;
    const auto& p = annMesh->positions();
    for (std::size_t i = 0; i < p.size(); ++i)
        log::plain(std::to_string(i) + ": (" + std::to_string(p[i].x) + ", " +
                   std::to_string(p[i].y) + ", " + std::to_string(p[i].z) + ")");
}

// --- edit-time ---

void Animation2D::SetFrameInEdit() {
    trans = &object();
    if (!EventsAsset) {
        log::error("[Animation2D] EventsAsset does not exists for " + object().name());
        return;
    }
    if (const Animation2DFrame* f = GetCurrentFrameSafe()) SetFrameInEdit(*f);
}

void Animation2D::SetExternalMaterialInEdit(std::shared_ptr<Material> newMat) {
    MeshRenderer* r = object().getComponent<MeshRenderer>();
    if (!r) r = object().addComponent<MeshRenderer>();
    r->setSharedMaterial(std::move(newMat));
}

void Animation2D::SetFrameInEdit(const Animation2DFrame& frame) {
    if (!annMesh) {
        Initialize();
        return;
    }
    trans = &object();
    if (EventsAsset && frame.MaterialIndex >= 0 &&
        frame.MaterialIndex < static_cast<int>(EventsAsset->Materials.size())) {
        const auto& m = EventsAsset->Materials[static_cast<std::size_t>(frame.MaterialIndex)];
        const MeshRenderer* r = object().getComponent<MeshRenderer>();
        // A missing renderer counts as a difference, because SetExternalMaterialInEdit adds one.
        if (!r || !r->sharedMaterial() || r->sharedMaterial() != m) SetExternalMaterialInEdit(m);
    }
    applyWinding(frame);
    object().setLocalScale(Vec3(1));
    // The object's own z is kept, whereas SetFrame derives a position with z 0 from the frame.
    const float z = object().localPosition().z;
    currentPosition = Vec3(frame.FramePos - frame.Correct, z);
    Vec2 origin = frame.FramePos;
    if (LocalTransform) {
        // Moves the object whatever stayOnPosition says, unlike SetFrame.
        object().setLocalPosition(currentPosition);
        origin = frame.Correct;
    }
    UpdateUVs(frame.uvRect);
    SetFrameSize(frame.ptRect, origin);
}

void Animation2D::SetFrameWithoutScript(const AnimationAsset& asset, SceneObject& go,
                                        const Rect& uvRect, int selectedEvent, int selectedFrame) {
    const Animation2DEvent* e = asset.find(selectedEvent);
    // Checked before the old renderer is destroyed, so a bad selection leaves the object as it
    // was.
    if (!e || selectedFrame < 0 || selectedFrame >= e->frameCount()) {
        log::error("Animation2D.SetFrameWithoutScript: no frame " + std::to_string(selectedFrame) +
                   " of event " + std::to_string(selectedEvent) + " in '" + asset.path() + "'");
        return;
    }
    const Animation2DFrame& frame = e->Frames[static_cast<std::size_t>(selectedFrame)];
    // A fresh renderer replaces the old one at once: it holds the mesh.
    if (MeshRenderer* old = go.getComponent<MeshRenderer>()) go.world().destroyImmediate(old);
    auto* r = go.addComponent<MeshRenderer>();
    if (frame.MaterialIndex >= 0 && frame.MaterialIndex < static_cast<int>(asset.Materials.size()))
        r->setSharedMaterial(asset.Materials[static_cast<std::size_t>(frame.MaterialIndex)]);
    auto mesh = std::make_shared<Mesh>();
    mesh->setName(go.name());
    // Zeroed placeholders that give the mesh its four corners; the overload called at the end
    // fills in the values.
    std::array<Vec2, 4> uvs{};
    std::array<Vec3, 4> vertices{};
    const std::array<Vec4, 4> colors{Vec4(1), Vec4(1), Vec4(1), Vec4(1)};
    mesh->setPositions(vertices);
    mesh->setUvs(uvs);
    mesh->setColors(colors);
    mesh->setIndices(Faces[static_cast<std::size_t>(WindingMode::CW)]);
    r->mesh = mesh;
    SetFrameWithoutScript(frame, go, *mesh, uvRect, uvs, vertices);
}

void Animation2D::SetFrameWithoutScript(const Animation2DFrame& frame, SceneObject& /*go*/,
                                        Mesh& annMesh, const Rect& r, std::array<Vec2, 4>& uvs,
                                        std::array<Vec3, 4>& vertices) {
    // The same columns as playback, so a mirrored frame shows mirrored here too.
    if (frame.WindingCCW()) {
        // Triangles and texture columns change as a pair, as SetWindingOrder and UpdateUVs do for
        // a component.
        annMesh.setIndices(Faces[static_cast<std::size_t>(WindingMode::CCW)]);
        uvs = {Vec2{r.xMax, r.yMax}, Vec2{r.xMax, r.y}, Vec2{r.x, r.y}, Vec2{r.x, r.yMax}};
    } else {
        annMesh.setIndices(Faces[static_cast<std::size_t>(WindingMode::CW)]);
        uvs = {Vec2{r.x, r.yMax}, Vec2{r.x, r.y}, Vec2{r.xMax, r.y}, Vec2{r.xMax, r.yMax}};
    }
    const Rect& pt = frame.ptRect;
    const Vec2 p = frame.FramePos;
    // The same corner formula as in SetFrameSize, and the two must stay in step. The object is not
    // moved here, so the corners carry the whole FramePos.
    vertices[0] = Vec3(p.x - pt.xMax, p.y - pt.yMax, 0);
    vertices[1] = Vec3(p.x + pt.x, p.y + pt.y, 0);
    vertices[2] = Vec3(p.x + pt.xMax, p.y + pt.yMax, 0);
    vertices[3] = Vec3(p.x - pt.x, p.y - pt.y, 0);
    annMesh.setUvs(uvs);
    annMesh.setPositions(vertices);
}

}  // namespace ir::anim
