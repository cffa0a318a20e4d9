#pragma once
// The eased keyframes and the tween player's runtime calls, for the Tweens scene: at its start it
// turns `turner` and scales `grower` with the animator's eased RotateTo and ScaleTo, and fades a
// material of its own onto `fader` with AlphaTo; every `interval` seconds it gives `player`'s
// TavroTween a new position, rotation and alpha tween (TweenPosition, TweenRotation, TweenAlpha),
// logging "TweenExtrasDemo: hop <n>"; and
// `grower` rocks along z on the interpolation helpers (Sinerp out, Coserp back).
#include <memory>

#include "animation/Animate.h"
#include "animation/TavroTween.h"
#include "platform/render/Material.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace ir::anim {

class TweenExtrasDemo : public Component {
  public:
    ObjectRef turner;
    ObjectRef grower;
    ObjectRef fader;
    std::shared_ptr<Material> fadeMaterial;  // given to `fader` as its own and faded
    Ref<TavroTween> player;
    float interval = 1.5f;  // seconds between hops
    float hop = 1.2f;       // height of each hop

    void onStart();
    void onFrame();

    int hops() const { return hops_; }

  private:
    float clock_ = 0;
    float rock_ = 0;
    int hops_ = 0;
    float baseY_ = 0;
};

}  // namespace ir::anim
