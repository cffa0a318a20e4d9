/*
 * Writes camera settings in one go, or moves an orthographic size or a volume towards a target
 * over several frames. Update returns true while there is more to do, and a camera or sound source
 * that is gone ends the keyframe. The two gradual kinds share approach(), which works on the live
 * value, so a change made elsewhere during the run is carried into the next frame.
 */
#include "animation/keyframes/CameraAudioKeyFrames.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "animation/keyframes/KeyFrameSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace ir::anim {

namespace {
// One frame of an accelerating approach; true once `value` sits on `target`.
bool approach(float& value, float target, float& elapsed, float speed, float arrival) {
    // A speed of zero or less puts the clock at 2, so the value lands on its target in the first
    // frame.
    elapsed = support::advance(elapsed, speed);
    if (elapsed >= 1) {
        value = target;
        return true;
    }
    // Starts from the current value, so the steps compound: from 10 to 0 with the clock growing by
    // 0.1 a frame, the value goes 9, 7.2, 5.04.
    value = ir::lerp(value, target, elapsed);
    if (std::abs(value - target) < arrival) {
        value = target;
        return true;
    }
    return false;
}
}  // namespace

bool Animate::CameraSettings::Update() {
    Camera* c = Cam.get();
    if (!c) return false;
    SceneObject& o = c->object();
    if (Flags & CameraSettingsFlags::Fov) c->fieldOfView = Fov;
    if (Flags & CameraSettingsFlags::Position) o.setLocalPosition(Position);
    if (Flags & CameraSettingsFlags::Rotation) o.setLocalRotation(Rotation);
    if (Flags & CameraSettingsFlags::Scale) o.setLocalScale(Scale);
    return false;
}

// The camera isn't compared, so settings for two different cameras count as equal.
bool Animate::CameraSettings::IsEqual(const IAnimateKeyFrame& obj) const {
    return typeid(obj) == typeid(CameraSettings);
}

Animate::SizeCamOrtho::SizeCamOrtho(int id, float target, float speed)
    : SizeCamOrtho(id, Camera::main(), target, speed) {
    // Without a main camera the keyframe still exists, and its first Update ends it.
    if (!Cam) log::error("SizeCamOrtho " + std::to_string(id) + ": the scene has no main camera");
}

bool Animate::SizeCamOrtho::Update() {
    Camera* c = Cam.get();
    if (!c) return false;
    return !approach(c->orthographicSize, Target, Elapsed, Speed, MinArrivalDistance);
}

bool Animate::SizeCamOrtho::IsEqual(const IAnimateKeyFrame& obj) const {
    return support::sameKind(*this, obj, &SizeCamOrtho::Cam);
}

void Animate::MusicFade::Start() {
    Elapsed = 0;
    // Written as a negation so that NaN fails too; it then becomes 0, as a negative target does,
    // while 1.4 becomes 1.
    if (!(Target >= 0 && Target <= 1)) {
        const float fixed = Target > 1 ? 1.0f : 0.0f;
        log::error("MusicFade " + std::to_string(Id) + ": volume " + std::to_string(Target) +
                   " is outside 0 to 1; fading to " + std::to_string(fixed));
        Target = fixed;
    }
}

bool Animate::MusicFade::Update() {
    AudioSource* a = Audio.get();
    if (!a) return false;
    return !approach(a->volume, Target, Elapsed, Speed, MinArrivalDistance);
}

bool Animate::MusicFade::IsEqual(const IAnimateKeyFrame& obj) const {
    return support::sameKind(*this, obj, &MusicFade::Audio);
}

}  // namespace ir::anim
