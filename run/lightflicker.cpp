/*
 * Two timed calls drive the light: the repeating startFlicker begins a flash and schedules
 * stopFlicker, and between them onFrame eases the intensity towards random targets. doFlicker
 * marks a flash under way, while isDisabled blocks both new flashes and the easing.
 */
#include "run/lightflicker.h"

#include "core/RunState.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Light.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(lightflicker) {
    c.field("time", &lightflicker::time);
    c.field("min", &lightflicker::min);
    c.field("max", &lightflicker::max);
    c.field("smoothTime", &lightflicker::smoothTime);
    c.field("auThunder", &lightflicker::auThunder);
    c.op("startFlicker", &lightflicker::startFlicker);
    c.op("stopFlicker", &lightflicker::stopFlicker);
}

void lightflicker::onCreate() {
    light_ = object().getComponent<Light>();
    rng_ = world().makeRng();
}

void lightflicker::onStart() {
    static const Name kStart("startFlicker");
    isDisabled = false;
    invokeRepeating(kStart, 0.5f, time);
}

void lightflicker::onFrame() {
    Light* light = light_.get();
    if (isDisabled || !doFlicker || !light) return;
    const float target = rng_.range(min, max);
    // The target is drawn anew each frame. With smoothTime 10 and a 0.02 s frame the intensity
    // goes 0.2 of the way there.
    light->intensity = lerp(light->intensity, target, Time::deltaTime() * smoothTime);
}

void lightflicker::onActivated() {
    isDisabled = false;
    setIntensity(kDimmed);
}

void lightflicker::onDeactivated() {
    isDisabled = true;
    setIntensity(kAfterStorm);
}

void lightflicker::startFlicker() {
    static const Name kStop("stopFlicker");
    // A flash due at such a moment is skipped, not postponed.
    if (RunState::current().isGameOver || RunState::current().blnPause || isDisabled) return;
    if (auThunder)
        if (auto* thunder = auThunder->getComponent<AudioSource>()) thunder->play();
    doFlicker = true;
    invoke(kStop, kFlashSeconds);
}

void lightflicker::stopFlicker() {
    doFlicker = false;
    // A flash cut short by deactivation still gets this call later; the check keeps it from
    // dimming the light onDeactivated has brightened.
    if (!isDisabled) setIntensity(kDimmed);
}

void lightflicker::setIntensity(float value) {
    if (Light* light = light_.get()) light->intensity = value;
}

}  // namespace ir
