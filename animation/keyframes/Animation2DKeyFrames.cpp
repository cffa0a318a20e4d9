#include "animation/keyframes/Animation2DKeyFrames.h"

#include <typeinfo>

#include "animation/keyframes/KeyFrameSupport.h"
#include "platform/runtime/SceneObject.h"

namespace ir::anim {

namespace {
SceneObject* movedObject(const Animation2D& a) {
    return a.trans ? a.trans.get() : &a.object();
}
}  // namespace

// --- MoveToAnimation2DKeyFrame ---

void Animate::MoveToAnimation2DKeyFrame::Start() {
    if (Animation2D* a = Source.get())
        if (SceneObject* o = movedObject(*a)) StartPos = Vec2(o->localPosition());
    Elapsed = 0;
    TargetPos = StartPos;
}

bool Animate::MoveToAnimation2DKeyFrame::Update() {
    Animation2D* a = Source.get();
    SceneObject* o = a ? movedObject(*a) : nullptr;
    if (!o) return false;
    Elapsed = support::advance(Elapsed, Speed);
    const float t = std::clamp(Elapsed, 0.0f, 1.0f);
    TargetPos = StartPos + (Destination - StartPos) * t;
    const bool arrived = glm::length(Destination - TargetPos) < MinArrivalDistance;
    if (arrived) TargetPos = Destination;
    o->setLocalPosition(Vec3(TargetPos, o->localPosition().z));
    return !arrived;
}

bool Animate::MoveToAnimation2DKeyFrame::IsEqual(const IAnimateKeyFrame& obj) const {
    return support::sameKind(*this, obj, &MoveToAnimation2DKeyFrame::Source);
}

// --- PlayAnimation2DKeyFrame ---

Animate::PlayAnimation2DKeyFrame::~PlayAnimation2DKeyFrame() {
    if (Animation2D* a = Source.get()) a->RemoveFinished(this);
}

void Animate::PlayAnimation2DKeyFrame::Start() {
    Animation2D* a = Source.get();
    if (!a) {
        Playing = false;
        return;
    }
    Playing = true;
    a->AddFinished(this, [this](Animation2D& s) { finished(s); });
    a->Play(EventName);
    if (!a->IsPlaying()) {  // a bad event number, logged by Play, or stopped at once
        a->RemoveFinished(this);
        Playing = false;
        return;
    }
    // After the play: it stops a running animation first, and every stop disarms.
    if (frameNo >= 0 && handler) a->SetEvent(frameNo, handler);
}

void Animate::PlayAnimation2DKeyFrame::finished(Animation2D& source) {
    source.RemoveFinished(this);
    Playing = false;
}

bool Animate::PlayAnimation2DKeyFrame::Update() {
    return Playing && Source.get() != nullptr;
}

void Animate::PlayAnimation2DKeyFrame::Stop() {
    if (Animation2D* a = Source.get()) {
        // Still playing: this keyframe was stopped or replaced early, so the animation stops
        // too. After its own end there is nothing to stop and no second Finished to raise.
        if (a->IsPlaying()) a->Stop(true);
        a->RemoveFinished(this);
    }
    Playing = false;
}

}  // namespace ir::anim
