/*
 * Runs child keyframes, waits, callbacks and commands, each wrapped as a keyframe itself so that
 * they can be nested. A parent updates its children directly; sequences and groups report the
 * identifier of a child whose Update() returns false. That report can call back into the parent in
 * mid-update, so both compare a run counter before and after it. The delayed start instead passes
 * its child's result on as its own.
 */
#include "animation/keyframes/SchedulingKeyFrames.h"

#include <algorithm>
#include <string>
#include <typeinfo>

#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"

namespace ir::anim {

namespace {
// Keeps the order of the remaining entries. Later loops call through the pointers unchecked, so
// anything added to the public lists after construction must not be null.
template <class T>
std::vector<std::shared_ptr<T>> withoutNulls(std::vector<std::shared_ptr<T>> items,
                                             const char* kind, int id) {
    const auto before = items.size();
    std::erase(items, nullptr);
    if (items.size() != before)
        log::error(std::string(kind) + " " + std::to_string(id) + ": " +
                   std::to_string(before - items.size()) + " empty entries left out");
    return items;
}

void reportFinished(int id) {
    if (Animate* a = Animate::Instance()) a->OnFinished(id);
}
}  // namespace

// --- sequence ---

Animate::SequenceKeyFrame::SequenceKeyFrame(int id, std::vector<KeyFramePtr> keyFrames)
    : KeyFrameBase(id), KeyFrames(withoutNulls(std::move(keyFrames), "SequenceKeyFrame", id)) {}

void Animate::SequenceKeyFrame::Start() {
    ++runs_;
    running_ = true;
    index = 0;
    if (!KeyFrames.empty()) KeyFrames[0]->Start();
}

bool Animate::SequenceKeyFrame::Update() {
    // Also covers an empty sequence and one already finished, whose index equals the size.
    if (index < 0 || index >= static_cast<int>(KeyFrames.size())) return false;
    // A copy: a subscriber told of the completion may change KeyFrames.
    KeyFramePtr child = KeyFrames[static_cast<std::size_t>(index)];
    if (child->Update()) return true;
    // Saved before the report, since a subscriber may call Start() or Stop(), which both raise the
    // counter. After a restart running_ is true and the new run goes on next frame; after a stop
    // it is false.
    const std::uint64_t run = runs_;
    reportFinished(child->GetId());
    // Stopped, replaced or restarted by a subscriber: this run starts nothing more.
    if (run != runs_) return running_;
    // The last child played gets Stop() here and again below, so it must tolerate a second call.
    child->Stop();
    ++index;
    // StopSequence is looked at only between children: the current one plays out first. Clearing
    // it on a natural end too keeps it from cutting a later run short.
    if (index >= static_cast<int>(KeyFrames.size()) || StopSequence) {
        StopSequence = false;
        child->Stop();
        return false;
    }
    KeyFrames[static_cast<std::size_t>(index)]->Start();
    return true;
}

void Animate::SequenceKeyFrame::Stop() {
    ++runs_;
    running_ = false;
}

bool Animate::SequenceKeyFrame::IsEqual(const IAnimateKeyFrame& obj) const {
    if (typeid(obj) == typeid(SequenceKeyFrame))
        return static_cast<const SequenceKeyFrame&>(obj).Id == Id;
    if (index >= 0 && index < static_cast<int>(KeyFrames.size()))
        return KeyFrames[static_cast<std::size_t>(index)]->IsEqual(obj);
    return false;
}

// --- simultaneous group ---

Animate::SimultaneousKeyFrame::SimultaneousKeyFrame(int id, std::vector<KeyFramePtr> keyFrames)
    : KeyFrameBase(id), KeyFrames(withoutNulls(std::move(keyFrames), "SimultaneousKeyFrame", id)) {}

void Animate::SimultaneousKeyFrame::Start() {
    ++starts_;
    // Filled before the children start. Their Start() must not change KeyFrames, which the loop is
    // walking.
    playingFrames.assign(KeyFrames.begin(), KeyFrames.end());
    for (const KeyFramePtr& k : KeyFrames) k->Start();
}

bool Animate::SimultaneousKeyFrame::Update() {
    std::size_t i = 0;
    while (i < playingFrames.size()) {
        KeyFramePtr child = playingFrames[i];
        if (child->Update()) {
            ++i;
            continue;
        }
        const std::uint64_t run = starts_;
        reportFinished(child->GetId());
        // Restarted by a subscriber: the new run begins with a full list.
        if (run != starts_) return !playingFrames.empty();
        // Searched again because the list may have changed during the report. With B of A, B, C
        // complete, C slides into its place and is updated next in the same frame, so i does not
        // advance.
        auto at = std::find(playingFrames.begin(), playingFrames.end(), child);
        if (at != playingFrames.end()) {
            if (static_cast<std::size_t>(at - playingFrames.begin()) < i) --i;
            playingFrames.erase(at);
        }
    }
    return !playingFrames.empty();
}

bool Animate::SimultaneousKeyFrame::IsEqual(const IAnimateKeyFrame& obj) const {
    if (typeid(obj) == typeid(SimultaneousKeyFrame))
        return static_cast<const SimultaneousKeyFrame&>(obj).Id == Id;
    return std::any_of(playingFrames.begin(), playingFrames.end(),
                       [&](const KeyFramePtr& k) { return k->IsEqual(obj); });
}

// --- delayed start ---

Animate::TimeKeyFrame::TimeKeyFrame(int id, float startTime, KeyFramePtr keyFrame)
    : KeyFrameBase(id), StartTime(startTime), KeyFrame(std::move(keyFrame)) {
    if (!KeyFrame) log::error("TimeKeyFrame " + std::to_string(id) + " has no keyframe to start");
}

void Animate::TimeKeyFrame::Start() {
    Elapsed = 0;
    Started = false;
}

bool Animate::TimeKeyFrame::Update() {
    if (!KeyFrame) return false;
    if (Started) return KeyFrame->Update();
    Elapsed += Time::deltaTime();
    if (Elapsed <= StartTime) return true;
    // The rival is stopped first, so a child that captures its start values in Start() takes them
    // from where the rival left the object.
    if (Animate* a = Animate::Instance())
        if (KeyFramePtr rival = a->FindKeyframe(*KeyFrame)) a->StopKeyFrame(rival);
    Started = true;
    KeyFrame->Start();
    return true;
}

bool Animate::TimeKeyFrame::IsEqual(const IAnimateKeyFrame& obj) const {
    // Two delayed starts without a child also match, both pointers being null.
    if (typeid(obj) == typeid(TimeKeyFrame))
        return static_cast<const TimeKeyFrame&>(obj).KeyFrame == KeyFrame;
    if (!KeyFrame || &obj == KeyFrame.get()) return false;
    return KeyFrame->IsEqual(obj);
}

// --- waits, callbacks, commands ---

bool Animate::DelayKeyframe::Update() {
    elapsed += Time::deltaTime();
    // With a Delay of 1 and frames of 0.25 the fourth update ends it; a SleepKeyFrame of 1 ends on
    // the fifth.
    return elapsed < Delay;
}

bool Animate::SleepKeyFrame::Update() {
    Elapsed += Time::deltaTime();
    return Elapsed <= Duration;
}

bool Animate::InvokeDelagate::Update() {
    if (handler) handler(Id, invokeParam);
    return false;
}

Animate::CommandGroupKeyFrame::CommandGroupKeyFrame(int id, std::vector<CommandPtr> commands)
    : KeyFrameBase(id), Commands(withoutNulls(std::move(commands), "CommandGroupKeyFrame", id)) {}

void Animate::CommandGroupKeyFrame::Start() {
    // Runs inside Start(), so within a sequence the commands execute in the frame in which the
    // previous child completes.
    for (const CommandPtr& c : Commands) c->Execute();
}

}  // namespace ir::anim
