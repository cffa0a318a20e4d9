#pragma once
// Drives the CameraAudio scene: a looping keyframe sequence of camera settings, an orthographic
// camera's size, a music fade, both texture cross-fades and a 2D animation event with a frame
// callback, plus three GUI buttons that play clips through the scene's MicroSoundSystem (two
// voices, so a third press while both sound is refused). With `autoPress` the buttons press
// themselves on a timer, so a headless run shows the refusals too.
// Logs "CameraAudioDemo: finished <id> <step>", "CameraAudioDemo: sprite frame <n>" and
// "CameraAudioDemo: Play(<clip>) -> true|false".
#include <memory>
#include <string>

#include "animation/Animate.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace ir::anim {

class CameraAudioDemo : public Component {
  public:
    ObjectRef camera;     // the perspective camera: field of view and position are set
    ObjectRef topCamera;  // an orthographic inset: its size is eased
    ObjectRef music;      // an AudioSource whose volume fades down and back
    ObjectRef panel;      // cross-faded by TextureLerp
    ObjectRef tintPanel;  // cross-faded by TextureLerpNoAlpha towards `tint`
    std::shared_ptr<Material> crossFade;  // "2D/Zbuf/UnlitAlphaMulti", one per panel
    std::shared_ptr<Material> crossFadeTint;
    std::shared_ptr<Texture> textureA;
    std::shared_ptr<Texture> textureB;
    Color tint{0.55f, 0.85f, 1.0f, 1};
    ObjectRef sprite;  // an Animation2D
    int spriteEvent = 0;
    int callbackFrame = 3;
    bool autoPress = true;
    bool loop = true;

    void onStart();
    void onFrame();
    void onGui();
    void onDestroy();

  private:
    void startPass();
    void resetPanels();
    void finished(int id);
    void press(const char* clip);

    Ref<Animate> animate_;
    int pass_ = 0;
    int step_ = 0;
    int spriteCalls_ = 0;
    float pressClock_ = 0;
    int pressIndex_ = 0;
    std::string lastPlay_ = "press a button";
};

}  // namespace ir::anim
