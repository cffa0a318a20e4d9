/*
 * Keeps a list of running keyframes and steps them once per frame, in the order they were started.
 * StartKeyFrame lists a keyframe after evicting its own earlier entry or an equal keyframe;
 * onFrame updates each entry, and one that reports completion is stopped, announced through
 * Finished and removed. Updates, stops and subscribers may change the list while it is being
 * walked, so removals go through removeAt, which corrects the walk's position. The starters near
 * the end build one keyframe each and feed the same StartKeyFrame path.
 */
#include "animation/Animate.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "animation/Keyframes.h"
#include "animation/SceneSingleton.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir::anim {

IR_COMPONENT(Animate) {}

namespace {
constexpr const char* kNoAnimate =
    "Could not locate an Animate object. You have to have exactly one Animate in the scene.";
constexpr float kHalfPi = 1.5707964f;

SceneSingleton<Animate> g_instance;
}  // namespace

const std::array<EaseFloat, 4> Animate::FloatDelegates = {
    Equations::EaseNone, Equations::EaseInQuad, Equations::EaseOutQuad, Equations::EaseInOutQuad};

float Animate::Interpolations::Sinerp(float start, float end, float value) {
    // Fast first, flat at the end: from 0 to 10 at value 0.5, sin(pi/4) is about 0.707, giving
    // 7.07. Past value 1 the sine falls again, so at 2 the result is back near start.
    return lerp(start, end, std::sin(value * kHalfPi));
}

float Animate::Interpolations::Coserp(float start, float end, float value) {
    // The slow-start counterpart: from 0 to 10 at value 0.5, 1 - cos(pi/4) is about 0.293, giving
    // 2.93.
    return lerp(start, end, 1.0f - std::cos(value * kHalfPi));
}

// --- the scene's animator ---

Animate* Animate::Instance() {
    // Initialize is handed to the lookup so that a caller asking before onStart gets a readied
    // registry; onStart's own call then does nothing.
    return g_instance.get(kNoAnimate, [](Animate& a) { a.Initialize(); });
}

void Animate::Initialize() {
    if (isInitialized) return;
    // Room for a busy scene up front, so starting keyframes rarely grows the list mid-frame.
    Animations.reserve(64);
    isInitialized = true;
}

void Animate::onStart() {
    Initialize();
}

void Animate::onDestroy() {
    // A stop asked for in this scene is not the next scene's business.
    StopSequence = false;
    g_instance.release(this);
}

// --- the frame walk ---

void Animate::onFrame() {
    if (Animations.empty()) return;
    // walkIndex_ and walkEntryGone_ describe one walk at a time; a nested onFrame would reset them
    // under the outer loop.
    assert(!walking_ && "Animate::onFrame re-entered");
    walking_ = true;
    // Incremented before use, so the first walk is number 1 and a keyframe whose stamp is still 0
    // counts as not yet updated.
    const std::uint64_t walk = ++walkCount_;
    walkIndex_ = 0;
    // The length is re-read every step: keyframes started during the walk are appended and
    // updated when it reaches them. Removals anywhere keep walkIndex_ on the same entry.
    while (walkIndex_ < Animations.size()) {
        KeyFramePtr k = Animations[walkIndex_];  // keeps it alive should it leave the registry
        // StartKeyFrame moves a restarted keyframe to the end of the list, where the walk meets it
        // a second time. Skipping it there keeps each keyframe to one update per frame.
        if (k->walkStamp_ == walk) {             // restarted after its update in this walk
            ++walkIndex_;
            continue;
        }
        // Stamped before Update(), so a keyframe that restarts itself from inside Update() is
        // recognised when the walk reaches its new place.
        k->walkStamp_ = walk;
        walkEntryGone_ = false;
        const bool running = k->Update();
        // The next entry has slid into this position, so the index must stay: with A, B, C and B
        // removed at index 1, index 1 now holds C, which advancing would skip.
        if (walkEntryGone_) continue;  // stopped or replaced while it updated
        if (running) {
            ++walkIndex_;
            continue;
        }
        k->Stop();
        // Stop() itself may have led to the removal of this entry; it is then not reported as
        // finished.
        if (walkEntryGone_) continue;
        // The entry is still listed while subscribers run, so IsPlaying answers true for it, and
        // starting an equal keyframe from a subscriber calls its Stop() a second time.
        OnFinished(k->GetId());
        // A subscriber that stopped or restarted it has already taken this entry out.
        if (!walkEntryGone_) removeAt(walkIndex_);
    }
    walking_ = false;
}

void Animate::removeAt(std::size_t index) {
    if (walking_) {
        // Erasing an earlier entry shifts the rest down by one: removing index 1 while the walk is
        // at 3 moves the current entry to 2. A later entry needs no correction.
        if (index < walkIndex_)
            --walkIndex_;
        else if (index == walkIndex_)
            walkEntryGone_ = true;
    }
    Animations.erase(Animations.begin() + static_cast<std::ptrdiff_t>(index));
}

// Matches by address, not by IsEqual, so an equal keyframe that Stop() has just started is left
// alone. False means the entry was already gone, which the callers accept.
bool Animate::removeObject(const IAnimateKeyFrame* keyFrame) {
    for (std::size_t i = 0; i < Animations.size(); ++i)
        if (Animations[i].get() == keyFrame) {
            removeAt(i);
            return true;
        }
    return false;
}

// --- registry ---

Animate::KeyFramePtr Animate::FindKeyframe(const IAnimateKeyFrame& keyFrame) const {
    for (const KeyFramePtr& e : Animations)
        if (e->IsEqual(keyFrame)) return e;
    return nullptr;
}

// By value: the caller's pointer may be a registry entry that this removes.
void Animate::StartKeyFrame(KeyFramePtr keyFrame) {  // NOLINT(performance-unnecessary-value-param)
    if (!keyFrame) {
        log::error("Animate.StartKeyFrame: no keyframe given");
        return;
    }
    Initialize();
    // Started again while registered: it is replaced by itself, never listed twice.
    if (IsPlaying(keyFrame.get())) {
        keyFrame->Stop();
        removeObject(keyFrame.get());
    }
    // The keyframe's own entry was taken out above, so a match is another object. The local
    // pointer keeps it alive through Stop() and the removal.
    if (KeyFramePtr rival = FindKeyframe(*keyFrame)) {
        rival->Stop();
        removeObject(rival.get());
    }
    // Listed before Start(), so code run by Start() can already find or stop it. During a walk the
    // new entry lies beyond the walk's position.
    Animations.push_back(keyFrame);
    keyFrame->Start();
}

void Animate::StopKeyFrame(const KeyFramePtr& keyFrame) {
    if (!keyFrame) return;
    // A copy: the reference may be a registry entry, and Stop() may start keyframes and so
    // move the registry.
    const KeyFramePtr keep = keyFrame;  // NOLINT(performance-unnecessary-copy-initialization)
    keep->Stop();
    removeObject(keep.get());
}

void Animate::Stop(int eventName) {
    // Matches are collected first because each Stop() may change Animations and invalidate a loop
    // over it. A keyframe with the same identifier started by one of these Stop() calls is not in
    // the snapshot and keeps running.
    std::vector<KeyFramePtr> matching;
    for (const KeyFramePtr& e : Animations)
        if (e->GetId() == eventName) matching.push_back(e);
    for (const KeyFramePtr& e : matching) {
        e->Stop();
        removeObject(e.get());
    }
}

void Animate::StopAll() {
    std::vector<KeyFramePtr> all = Animations;
    for (const KeyFramePtr& e : all) {
        e->Stop();
        removeObject(e.get());
    }
}

bool Animate::IsPlaying(int eventName) const {
    return std::any_of(Animations.begin(), Animations.end(),
                       [&](const KeyFramePtr& e) { return e->GetId() == eventName; });
}

bool Animate::IsPlaying(const IAnimateKeyFrame* keyFrame) const {
    return keyFrame && std::any_of(Animations.begin(), Animations.end(),
                                   [&](const KeyFramePtr& e) { return e.get() == keyFrame; });
}

// --- Finished ---

void Animate::OnFinished(int id) {
    if (Finished.listenerCount() == 0) return;
    // A subscriber may cause another Finished during this dispatch. Each depth has its own list:
    // the outer event uses entry 0, one raised from its handler entry 1, so later listeners of the
    // outer event still read the right identifier.
    if (finishedDepth_ == finishedArgs_.size()) finishedArgs_.emplace_back(1);
    EventArgs& args = finishedArgs_[finishedDepth_];
    args[0] = id;
    ++finishedDepth_;
    Finished.Dispatch(args);
    --finishedDepth_;
    // The outermost dispatch has returned, so a handler that removed itself is no longer running
    // and its node can be freed.
    if (finishedDepth_ == 0) retired_.clear();
}

void Animate::AddFinished(const void* key, AnimateEventHandler handler) {
    if (!key || !handler) {
        log::error("Animate.AddFinished: a subscriber needs a key and a handler");
        return;
    }
    for (const auto& s : subscribers_)
        if (s->key == key) return;
    auto node = std::make_unique<FinishedSubscriber>(FinishedSubscriber{key, std::move(handler)});
    // The listener holds only the node's address, so copying it during a dispatch is cheap.
    FinishedSubscriber* raw = node.get();
    Finished.AttachListener(EventListener::keyed(key, [raw](const EventArgs* args) {
        if (!args || args->empty()) return;
        // The pointer form of any_cast yields null for a value that is not an int, so such an
        // event is ignored instead of throwing.
        if (const int* id = std::any_cast<int>(&(*args)[0])) raw->handler(*id);
    }));
    // Growing this vector moves the unique_ptr but not the node it owns, so the address in the
    // listener stays valid.
    subscribers_.push_back(std::move(node));
}

void Animate::RemoveFinished(const void* key) {
    auto it = std::find_if(subscribers_.begin(), subscribers_.end(),
                           [&](const auto& s) { return s->key == key; });
    if (it == subscribers_.end()) return;
    Finished.RemoveListener(EventListener::keyed(key, {}));
    // The node may hold the very handler that is executing, and freeing it now would destroy the
    // running function. After the move the slot is null and erase frees nothing.
    if (finishedDepth_ > 0) retired_.push_back(std::move(*it));
    subscribers_.erase(it);
}

// --- starters ---

std::shared_ptr<Animate::MoveToKeyFrame> Animate::MoveTo(int id, ObjectRef obj, Vec3 dst,
                                                         float speed) {
    return started(std::make_shared<MoveToKeyFrame>(id, obj, dst, speed));
}

std::shared_ptr<Animate::MoveToKeyFrameParam> Animate::MoveTo(int id, ObjectRef obj, Vec3 dst,
                                                              float seconds, float delay,
                                                              Ease ease) {
    return started(std::make_shared<MoveToKeyFrameParam>(id, obj, dst, seconds, delay, ease));
}

std::shared_ptr<Animate::AlphaToParam> Animate::AlphaTo(int id, std::shared_ptr<Material> obj,
                                                        float dst, float seconds, float delay,
                                                        Ease ease) {
    return started(std::make_shared<AlphaToParam>(id, std::move(obj), dst, seconds, delay, ease));
}

std::shared_ptr<Animate::RotateToKeyFrame> Animate::RotateTo(int id, ObjectRef obj, Quat dst,
                                                             float speed) {
    return started(std::make_shared<RotateToKeyFrame>(id, obj, dst, speed));
}

std::shared_ptr<Animate::RotateToKeyFrameParam> Animate::RotateTo(int id, ObjectRef obj,
                                                                  Vec3 dstDegrees, float seconds,
                                                                  float delay, Ease ease) {
    return started(
        std::make_shared<RotateToKeyFrameParam>(id, obj, dstDegrees, seconds, delay, ease));
}

std::shared_ptr<Animate::AnnRotateToKeyFrame> Animate::AnnRotateTo(int id, ObjectRef obj,
                                                                   float dstDegrees, float speed) {
    return started(std::make_shared<AnnRotateToKeyFrame>(id, obj, dstDegrees, speed));
}

std::shared_ptr<Animate::MoveToAnimation2DKeyFrame> Animate::Animation2DMoveTo(int id,
                                                                               Animation2D* obj,
                                                                               Vec2 dst,
                                                                               float speed) {
    return started(std::make_shared<MoveToAnimation2DKeyFrame>(id, obj, dst, speed));
}

std::shared_ptr<Animate::ScaleToKeyFrame> Animate::ScaleTo(int id, ObjectRef obj, Vec3 dst,
                                                           float speed) {
    return started(std::make_shared<ScaleToKeyFrame>(id, obj, dst, speed));
}

std::shared_ptr<Animate::ScaleToKeyFrameParam> Animate::ScaleTo(int id, ObjectRef obj, Vec3 dst,
                                                                float seconds, float delay,
                                                                Ease ease) {
    return started(std::make_shared<ScaleToKeyFrameParam>(id, obj, dst, seconds, delay, ease));
}

std::shared_ptr<Animate::SequenceKeyFrame> Animate::PlaySequence(
    int id, std::vector<KeyFramePtr> keyFrames) {
    return started(std::make_shared<SequenceKeyFrame>(id, std::move(keyFrames)));
}

std::shared_ptr<Animate::SequenceKeyFrame> Animate::PlaySequence(
    std::vector<KeyFramePtr> keyFrames) {
    // Sequences started without an identifier share -1, so Stop(-1) ends them all together and
    // IsPlaying(-1) cannot tell them apart.
    return PlaySequence(-1, std::move(keyFrames));
}

std::shared_ptr<Animate::TimeKeyFrame> Animate::PlayTimeKeyFrame(int id, float time,
                                                                 KeyFramePtr frame) {
    return started(std::make_shared<TimeKeyFrame>(id, time, std::move(frame)));
}

std::shared_ptr<Animate::PlayAnimation2DKeyFrame> Animate::PlayAnimation2D(int id,
                                                                           Animation2D* anim,
                                                                           int eventName) {
    return started(std::make_shared<PlayAnimation2DKeyFrame>(id, anim, eventName));
}

std::shared_ptr<Animate::RotateAroundKeyFrame> Animate::RotateAroundLerp(int id, ObjectRef src,
                                                                         Vec3 point, Vec3 around,
                                                                         float end, float speed) {
    return started(std::make_shared<RotateAroundKeyFrame>(id, src, point, around, end, speed));
}

std::shared_ptr<Animate::SizeCamOrtho> Animate::CamSizeLerp(int id, Camera* c, float target,
                                                            float speed) {
    return started(std::make_shared<SizeCamOrtho>(id, c, target, speed));
}

std::shared_ptr<Animate::SizeCamOrtho> Animate::CamSizeLerp(int id, float target, float speed) {
    return started(std::make_shared<SizeCamOrtho>(id, target, speed));
}

std::shared_ptr<Animate::MusicFade> Animate::AudioFade(int id, AudioSource* a, float target,
                                                       float speed) {
    return started(std::make_shared<MusicFade>(id, a, target, speed));
}

}  // namespace ir::anim
