/*
 * Ties the rotor sound to the object's activation and to the run's state, while the climb waits
 * for a separate request. Activation either plays the sound or leaves a pending mark, which the
 * next frame uses up.
 */
#include "combat/Chopper.h"

#include "core/RunState.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tween.h"

namespace ir {

IR_COMPONENT(Chopper) {
    c.field("firstShot", &Chopper::firstShot);
    c.field("chopperSound", &Chopper::chopperSound);
    c.op("StartChopper", &Chopper::StartChopper);
    c.op("DisableFirstShot", &Chopper::DisableFirstShot);
}

void Chopper::onActivated() {
    AudioSource* s = chopperSound.get();
    soundPending_ = false;
    if (!s) return;
    if (s->isActiveAndEnabled())
        s->play();
    else
        soundPending_ = true;
}

void Chopper::onDeactivated() {
    soundPending_ = false;
    if (AudioSource* s = chopperSound.get()) s->stop();
}

void Chopper::onFrame() {
    AudioSource* s = chopperSound.get();
    if (!s) return;
    if (soundPending_) {
        // Cleared before the check, so there is a single late try: a source still inactive on this
        // frame stays silent until StartChopper or the next activation.
        soundPending_ = false;
        if (s->isActiveAndEnabled() && !RunState::current().isGameOver) s->play();
    }
    if (RunState::current().isGameOver && s->isPlaying()) s->stop();
}

void Chopper::StartChopper() {
    if (AudioSource* s = chopperSound.get(); s && s->isActiveAndEnabled()) s->play();
    // The goal names y alone, and the linear easing keeps the climb at a constant speed.
    Tween::moveTo(object(), TweenGoal::y(kFlyingHeight),
                  {.time = kRiseSeconds, .easing = Ease::linear});
}

void Chopper::DisableFirstShot() {
    // Switches off the camera component, not its object.
    if (SceneObject* shot = firstShot.get())
        if (Camera* cam = shot->getComponent<Camera>()) cam->setEnabled(false);
}

}  // namespace ir
