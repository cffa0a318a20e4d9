#pragma once
// Keyframes for cameras and sound: camera settings applied at once, and two accelerating
// approaches (each frame closes the fraction Elapsed of what is left, Elapsed growing by frame
// step x Speed) of an orthographic size and of a sound source's volume. Both approaches also
// complete, exactly on their target, once Elapsed reaches 1.
#include "animation/Animate.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"

namespace ir::anim {

// Applies the flagged settings in its first update (field of view, then local position,
// rotation and scale of the camera's object) and completes.
class Animate::CameraSettings : public Animate::KeyFrameBase {
  public:
    CameraSettings(int id, Camera* cam, float fov, Vec3 pos, Quat rot, Vec3 scale,
                   CameraSettingsFlags flags)
        : KeyFrameBase(id),
          Cam(cam),
          Fov(fov),
          Position(pos),
          Rotation(rot),
          Scale(scale),
          Flags(flags) {}

    Ref<Camera> Cam;
    float Fov;  // degrees
    Vec3 Position;
    Quat Rotation;
    Vec3 Scale;
    CameraSettingsFlags Flags;

    void Start() override {}
    bool Update() override;
    bool IsEqual(const IAnimateKeyFrame& obj) const override;  // any CameraSettings
};

class Animate::SizeCamOrtho : public Animate::KeyFrameBase {
  public:
    static constexpr float MinArrivalDistance = 0.01f;

    SizeCamOrtho(int id, Camera* c, float target, float speed)
        : KeyFrameBase(id), Cam(c), Speed(speed), Target(target) {}
    // On the scene's main camera.
    SizeCamOrtho(int id, float target, float speed);

    Ref<Camera> Cam;
    float Speed;
    float Target;  // orthographic size
    float Elapsed = 0;

    void Start() override { Elapsed = 0; }
    bool Update() override;
    bool IsEqual(const IAnimateKeyFrame& obj) const override;  // a SizeCamOrtho of the same Cam
};

// A target outside 0..1 is logged and fades to the nearer end.
class Animate::MusicFade : public Animate::KeyFrameBase {
  public:
    static constexpr float MinArrivalDistance = 0.01f;

    MusicFade(int id, AudioSource* a, float target, float speed)
        : KeyFrameBase(id), Audio(a), Speed(speed), Target(target) {}

    Ref<AudioSource> Audio;
    float Speed;
    float Target;  // volume
    float Elapsed = 0;

    void Start() override;
    bool Update() override;
    bool IsEqual(const IAnimateKeyFrame& obj) const override;  // a MusicFade of the same Audio
};

}  // namespace ir::anim
