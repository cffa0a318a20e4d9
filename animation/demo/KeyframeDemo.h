#pragma once
// Plays one sequence through every scheduling keyframe (steps, a delay, a simultaneous group, a
// delayed start, a callback, a sleep, command groups) and the main effect keyframes on objects the
// scene names, logging each completion as "KeyframeDemo: finished <id> <step>" and showing the
// step on a label. With `loop` it plays again, cross-fading the panel back the other way.
#include <memory>
#include <string>

#include "animation/Animate.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace ir::anim {

class KeyframeDemo : public Component {
  public:
    ObjectRef cube;    // moved, turned, scaled and recoloured
    ObjectRef pillar;  // dropped from the air with a bounce
    ObjectRef orb;     // swung about `pivot`
    Vec3 pivot{0, 0, 0};
    ObjectRef panel;   // its texture is cross-faded
    ObjectRef flag;    // shown and hidden by command groups
    ObjectRef light;   // its intensity is eased
    ObjectRef camera;  // its field of view is set and eased back
    ObjectRef label;   // a TextMesh naming the running step
    std::shared_ptr<Material> crossFade;
    std::shared_ptr<Texture> textureA;
    std::shared_ptr<Texture> textureB;
    bool loop = true;

    void onStart();
    void onFrame();
    void onDestroy();

  private:
    void startPass();
    void finished(int id);
    void showStep();

    Ref<Animate> animate_;
    std::shared_ptr<Animate::SequenceKeyFrame> sequence_;
    int pass_ = 0;
    int shownStep_ = -2;
};

}  // namespace ir::anim
