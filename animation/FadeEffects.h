#pragma once
// The scene's full-screen fade: a black overlay drawn in front of every other GUI item, whose
// opacity runs towards clear (FadeIn) or black (FadeOut) at FadeSpeed per second of scaled time
// and which tells EffectFinished's listeners when it gets there (one parameter: the
// FadeEffects*). Listeners run inside the GUI pass.
//
//   FadeEffects* fade = FadeEffects::Instance();   // null, with a log line, without one
//   fade->EffectFinished += EventListener::keyed(this, [](const EventArgs*) { ... });
//   fade->FadeOut();                                // from half to full black
//
// When the component starts it completes a fade to clear at its first GUI pass, which notifies
// once. The fade advances once per game frame however often the GUI pass runs in it; a speed of
// zero or less (or not a number) reaches its end in the first pass. A fade ends (and notifies)
// only at the end it runs towards, so at time scale 0 it waits for time to run again.
#include <cstdint>
#include <memory>

#include "input/EventDispatcher.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Component.h"

namespace ir::anim {

class FadeEffects : public Component {
  public:
    EventDispatcher EffectFinished;
    float Alpha = 0;                          // overlay opacity: 0 clear, 1 black
    float FadeDir = -1;                       // -1 towards clear, +1 towards black
    float FadeSpeed = 1;                      // opacity per second
    std::shared_ptr<Texture> FadeOutTexture;  // a 1 x 1 white texture when the scene sets none
    // Set in a scene: it opens black and fades in at its start, with no code (a scene that
    // follows a fade-out arrives the way the last one left).
    bool StartBlack = false;

    // The scene's fade, found once and kept while it lives; looked up again after a scene load.
    // Null, with a log line, when the scene has none.
    static FadeEffects* Instance();

    void onStart();
    void onGui();
    void onDestroy();

    // Clear at once, also in a scene that opened black: the next GUI pass finds it complete.
    void FadeIn();
    // From half to full black.
    void FadeOut();
    void OnEffectFinished();

    static constexpr int kDepth = -1000;  // in front of every other GUI item

  private:
    void advance();
    std::int64_t advancedFrame_ = -1;
};

}  // namespace ir::anim
