#pragma once
// Keyframes that fade and recolour materials and cross-fade textures.
//
// AlphaToParam: an eased tween of the material's main colour alpha, on the game clock from its
// construction. ColorLerp: fraction style, Speed = 1 / seconds, ending with alpha 1.
// TextureLerp: switches the target's renderer to a cross-fade material ("2D/Zbuf/UnlitAlphaMulti":
// "_MainTex" fading into "_SubTex" by the alpha of "_SubColor") and, when it ends or is stopped,
// puts the renderer's own material back showing the destination texture with the shader
// "2D/Zbuf/UnlitAlphaColoring". That end state is the same however often Stop() runs.
#include <memory>

#include "animation/Animate.h"
#include "animation/TweenObjects.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Handle.h"

namespace ir {
class Renderer;
}

namespace ir::anim {

class Animate::AlphaToParam : public Animate::KeyFrameBase {
  public:
    AlphaToParam(int id, std::shared_ptr<ir::Material> target, float destination, float seconds,
                 float delay, Ease ease);

    std::shared_ptr<ir::Material> Target;
    float Speed;  // the duration in seconds

    // An ended tween plays again from its start, its delay counted from now.
    void Start() override;
    bool Update() override {
        DetectDelay();
        return UpdateTween();
    }
    bool IsEqual(const IAnimateKeyFrame& obj) const override;  // same kind and Id

    void DetectDelay();
    bool UpdateTween();
    const std::shared_ptr<TweenAlphaObject>& Tween() const { return tween; }

  private:
    std::shared_ptr<TweenAlphaObject> tween;
};

class Animate::ColorLerp : public Animate::KeyFrameBase {
  public:
    static constexpr float MinArrivalDistance = 0.005f;

    // `empty` is carried and not used.
    ColorLerp(int id, std::shared_ptr<ir::Material> target, Color destination, float speed,
              std::shared_ptr<Texture> empty = nullptr)
        : KeyFrameBase(id),
          Target(std::move(target)),
          Destination(destination),
          Speed(speed),
          Empty(std::move(empty)) {}

    std::shared_ptr<ir::Material> Target;
    Color Destination;  // its alpha becomes 1 at Start()
    float Speed;
    float Elapsed = 0;
    bool IsPlaying = false;
    Color StartColor;
    std::shared_ptr<Texture> Empty;

    void Start() override;
    bool Update() override;
    bool IsEqual(const IAnimateKeyFrame& obj) const override;  // same kind and Id
};

class Animate::TextureLerp : public Animate::KeyFrameBase {
  public:
    static constexpr float MinArrivalDistance = 0.005f;

    // `sharedMat` is the cross-fade material the renderer shows while the fade runs.
    TextureLerp(int id, ObjectRef target, std::shared_ptr<ir::Material> sharedMat,
                std::shared_ptr<Texture> destination, float speed)
        : KeyFrameBase(id),
          Target(target),
          Destination(std::move(destination)),
          Speed(speed),
          Material(std::move(sharedMat)) {}

    ObjectRef Target;  // the object whose renderer is cross-faded
    std::shared_ptr<Texture> Destination;
    std::shared_ptr<Texture> Source;  // the renderer's texture when the fade started
    float Speed;
    std::shared_ptr<ir::Material> Material;
    std::shared_ptr<ir::Material> SaveMaterial;
    float Elapsed = 0;
    float Alpha = 0;
    float StartAlpha = 0;
    float EndAlpha = 1;
    bool IsPlaying = false;
    Color MatColor;

    void Start() override;
    void Stop() override;
    bool Update() override;
    bool IsEqual(const IAnimateKeyFrame& obj) const override;  // same kind and Target

    // Swaps the two textures, keeping the clock.
    void ReverseNow();
    // Fades back towards `destination` from where the fade is now.
    void ReverseNow(std::shared_ptr<Texture> destination);

  protected:
    virtual void prepareColors(Color c);
    virtual void applyAlpha();
    virtual Color endColor() const { return MatColor; }
    void setTextures();

  private:
    Renderer* renderer() const;
    bool fading_ = false;  // between Start() and the Stop() that restores the renderer
};

// The cross-fade that fades the destination in through a colour of its own, DestinationCol.
class Animate::TextureLerpNoAlpha : public Animate::TextureLerp {
  public:
    TextureLerpNoAlpha(int id, ObjectRef target, std::shared_ptr<ir::Material> sharedMat,
                       std::shared_ptr<Texture> destination, float speed, Color destinationCol);

    Color DestinationCol;
    Color StartColor;

  protected:
    void prepareColors(Color c) override;
    void applyAlpha() override;
    Color endColor() const override { return DestinationCol; }
};

}  // namespace ir::anim
