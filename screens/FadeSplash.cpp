/*
 * Shows one splash image picked by aspect ratio, fades it in, then waits and loads the main menu.
 * onCreate() shows a first choice, onStart() settles it and starts the fade, and the fade's end
 * calls done(), which starts LoadScene().
 */
#include "screens/FadeSplash.h"

#include "platform/render/Camera.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "screens/CompanySplash.h"

namespace ir {

IR_COMPONENT(FadeSplash) {
    c.field("trSplashiPad", &FadeSplash::trSplashiPad);
    c.field("trSplashiPhone4", &FadeSplash::trSplashiPhone4);
    c.field("trSplashiPhone5", &FadeSplash::trSplashiPhone5);
    c.op("done", &FadeSplash::done);
    c.op("LoadScene", &FadeSplash::LoadScene);
}

FadeSplash::Image FadeSplash::imageFor(float aspect) {
    // The order of the tests makes the bands: 1.5 gives iPhone4, 1.55 iPad, 1.6 iPhone5, and 16:9
    // (about 1.78) falls through to iPad.
    if (aspect <= 1.5f) return Image::iPhone4;
    if (aspect < 1.6f) return Image::iPad;
    if (aspect <= 1.7f) return Image::iPhone5;
    return Image::iPad;
}

SceneObject* FadeSplash::chosenImage() const {
    const Camera* cam = Camera::main();
    if (!cam)  // at creation the scene's cameras may not be live yet
        if (SceneObject* tagged = world().findWithTag("MainCamera"))
            cam = tagged->getComponent<Camera>();
    const float aspect = cam ? cam->view().effectiveAspect() : 16.0f / 9.0f;
    switch (imageFor(aspect)) {
        case Image::iPhone4:
            return trSplashiPhone4.get();
        case Image::iPhone5:
            return trSplashiPhone5.get();
        case Image::iPad:
            break;
    }
    return trSplashiPad.get();
}

void FadeSplash::onCreate() {
    screens::forbidPortrait();
    shown_ = chosenImage();
    if (SceneObject* image = shown_.get()) image->setActive(true);
}

void FadeSplash::onStart() {
    // Chosen again because the camera may have been missing in onCreate(); a different earlier
    // image is switched off so two never overlap.
    SceneObject* image = chosenImage();
    if (SceneObject* earlier = shown_.get(); earlier && earlier != image) earlier->setActive(false);
    shown_ = image;
    if (image) {
        image->setActive(true);
        screens::fadeIn(*image, kFadeSeconds, *this, "done");
        return;
    }
    // Without an image there is no fade to call done(), so it is called here and the menu still
    // loads.
    done();
}

void FadeSplash::done() {
    startRoutine(Name("LoadScene"));
}

Routine FadeSplash::LoadScene() {
    co_await wait(kWaitSeconds);
    world().loadScene("MainMenu");
}

}  // namespace ir
