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
class Animate::CameraSettings : public Animate::IAnimateKeyFrame {
  public:
    CameraSettings(int id, Camera* cam, float fov, Vec3 pos, Quat rot, Vec3 scale,
                   CameraSettingsFlags flags)
        : Cam(cam), Fov(fov), Position(pos), Rotation(rot), Scale(scale), Flags(flags), Id(id) {}

    Ref<Camera> Cam;
    float Fov;  // degrees
    Vec3 Position;
    Quat Rotation;
    Vec3 Scale;
    CameraSettingsFlags Flags;
    int Id;

    void Start() override {}
    void Stop() override {}
    bool Update() override;
    bool IsEqual(const IAnimateKeyFrame& obj) const override;  // any CameraSettings
    int GetId() const override { return Id; }
};

class Animate::SizeCamOrtho : public Animate::IAnimateKeyFrame {
  public:
    static constexpr float MinArrivalDistance = 0.01f;

    SizeCamOrtho(int id, Camera* c, float target, float speed)
        : Cam(c), Speed(speed), Target(target), Id(id) {}
    // On the scene's main camera.
    SizeCamOrtho(int id, float target, float speed);

    Ref<Camera> Cam;
    float Speed;
    float Target;  // orthographic size
    float Elapsed = 0;
    int Id;

    void Start() override { Elapsed = 0; }
    void Stop() override {}
    bool Update() override;
    bool IsEqual(const IAnimateKeyFrame& obj) const override;  // a SizeCamOrtho of the same Cam
    int GetId() const override { return Id; }
};

// A target outside 0..1 is logged and fades to the nearer end.
class Animate::MusicFade : public Animate::IAnimateKeyFrame {
  public:
    static constexpr float MinArrivalDistance = 0.01f;

    MusicFade(int id, AudioSource* a, float target, float speed)
        : Audio(a), Speed(speed), Target(target), Id(id) {}

    Ref<AudioSource> Audio;
    float Speed;
    float Target;  // volume
    float Elapsed = 0;
    int Id;

    void Start() override;
    void Stop() override {}
    bool Update() override;
    bool IsEqual(const IAnimateKeyFrame& obj) const override;  // a MusicFade of the same Audio
    int GetId() const override { return Id; }
};

}  // namespace ir::anim
