/*
 * Takes one screen through an optional fade from black, a wait and a fade to black that ends in
 * loading the next scene. Press merely starts the fade out; the load waits for the EffectFinished
 * event. Since that one event serves both directions, the two flags and the fade's Alpha together
 * decide which fade has ended.
 */
#include "animation/demo/FadeFlowDemo.h"

#include "platform/input/Input.h"
#include "platform/render/Gui.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace ir::anim {

IR_COMPONENT(FadeFlowDemo) {
    c.field("nextScene", &FadeFlowDemo::nextScene);
    c.field("buttonText", &FadeFlowDemo::buttonText);
    c.field("startFromBlack", &FadeFlowDemo::startFromBlack);
    c.field("autoPressAfter", &FadeFlowDemo::autoPressAfter);
    c.op("Press", &FadeFlowDemo::Press);
}

void FadeFlowDemo::onStart() {
    FadeEffects* fade = FadeEffects::Instance();
    fade_ = fade;
    if (!fade) return;  // Instance has said why
    fade->EffectFinished += EventListener::of(this, &FadeFlowDemo::fadeFinished);
    if (startFromBlack) {
        // The fade has started (it starts first) and is clearing at once; run it from black.
        fade->Alpha = 1;
        fade->FadeDir = -1;
        fade->setEnabled(true);
        fadingIn_ = true;
    }
}

void FadeFlowDemo::onFrame() {
    age_ += Time::deltaTime();
    // fadeFinished sets age_ back to 0 after a fade in, so a value of 2 means two seconds after
    // the screen is clear.
    if (autoPressAfter >= 0 && age_ >= autoPressAfter && !leaving_ && !fadingIn_) Press();
}

void FadeFlowDemo::onGui() {
    const float w = static_cast<float>(Input::screenWidth());
    const float h = static_cast<float>(Input::screenHeight());
    Gui::label({0, h * 0.18f, w, 60}, world().sceneName(), 48, TextAnchor::MiddleCenter, true);
    if (Gui::button({w * 0.5f - 110, h * 0.75f - 35, 220, 70}, buttonText) && !leaving_) Press();
}

void FadeFlowDemo::onDestroy() {
    if (FadeEffects* fade = fade_.get())
        fade->EffectFinished -= EventListener::of(this, &FadeFlowDemo::fadeFinished);
}

void FadeFlowDemo::Press() {
    FadeEffects* fade = fade_.get();
    if (!fade || leaving_) return;
    // Not cleared again, so a second press cannot restart the fade.
    leaving_ = true;
    log::plain("FadeFlowDemo: fading out");
    fade->FadeOut();
}

void FadeFlowDemo::fadeFinished(const EventArgs*) {
    FadeEffects* fade = fade_.get();
    if (!fade) return;
    // The comparisons are exact, so the fade has to end on precisely 0 or 1. A click during the
    // fade in sets both flags, and Alpha then picks the branch.
    if (fadingIn_ && fade->Alpha == 0) {
        fadingIn_ = false;
        age_ = 0;
        log::plain("FadeFlowDemo: faded in");
    } else if (leaving_ && fade->Alpha == 1) {
        log::plain("FadeFlowDemo: black, loading " + nextScene);
        if (!nextScene.empty()) world().loadScene(nextScene);
    }
}

}  // namespace ir::anim
