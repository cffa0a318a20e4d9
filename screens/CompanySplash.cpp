/*
 * Shows an image with a fade and then loads "MainMenu". The tween is given the name "done" and
 * this object as its target, so the end of the fade comes back to done(), which changes the scene.
 */
#include "screens/CompanySplash.h"

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/services/App.h"
#include "platform/tween/Tween.h"

namespace ir {

IR_COMPONENT(CompanySplash) {
    c.field("trSplashiPad", &CompanySplash::trSplashiPad);
    // The fade finds its callback by this name; it must match the string onStart passes.
    c.op("done", &CompanySplash::done);
    c.op("LoadScene", &CompanySplash::LoadScene);
}

namespace screens {

void forbidPortrait() {
    // Starts from the current settings, so the other rotation flags keep their values.
    Autorotation a = App::autorotation();
    a.toPortrait = false;
    a.toPortraitUpsideDown = false;
    App::setAutorotation(a);
}

void fadeIn(SceneObject& image, float seconds, const Component& owner, const char* onComplete) {
    Tween::fadeTo(image, 1,
                  {.time = seconds,
                   .easing = Ease::linear,
                   .onComplete = onComplete,
                   .onCompleteTarget = owner.object().ref()});
}

}  // namespace screens

void CompanySplash::onCreate() {
    screens::forbidPortrait();
}

void CompanySplash::onStart() {
    if (SceneObject* image = trSplashiPad.get()) {
        screens::fadeIn(*image, kFadeSeconds, *this, "done");
        return;
    }
    done();  // nothing to show: straight on
}

void CompanySplash::done() {
    world().loadScene("MainMenu");
}

Routine CompanySplash::LoadScene() {
    // Suspends this routine only; the scene changes after 2 s.
    co_await wait(kWaitSeconds);
    world().loadScene("MainMenu");
}

}  // namespace ir
