#include "screens/HudScreen.h"

#include <charconv>
#include <cmath>

#include "core/RunState.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/services/App.h"
#include "screens/AutomaticPositioning1.h"
#include "screens/GameplayUI.h"

namespace ir {

IR_COMPONENT(HudScreen) {
    c.field("hitFlash", &HudScreen::hitFlash);
    c.field("stormPanel", &HudScreen::stormPanel);
    c.field("stormTimer", &HudScreen::stormTimer);
    c.field("stormSeconds", &HudScreen::stormSeconds);
    c.field("uiCamera", &HudScreen::uiCamera);
    c.op("showHit", &HudScreen::showHit);
}

void HudScreen::onStart() {
    width_ = App::screenWidth();
    height_ = App::screenHeight();
    if (SceneObject* flash = hitFlash.get()) flash_ = flash->getComponent<Renderer>();
    setFlashAlpha(0);
    if (SceneObject* panel = stormPanel.get()) panel->setActive(false);
    fitFlash();
}

void HudScreen::fitFlash() {
    SceneObject* flash = hitFlash.get();
    const Camera* cam = uiCamera.get();
    if (!flash || !cam || !cam->orthographic) return;
    const float h = 2 * cam->orthographicSize;
    flash->setLocalScale({h * cam->view().effectiveAspect(), h, 1});
}

void HudScreen::onFrame() {
    if (App::screenWidth() != width_ || App::screenHeight() != height_) {
        width_ = App::screenWidth();
        height_ = App::screenHeight();
        followScreen();
    }
    showStorm();
    if (flashLeft_ > 0) {
        flashLeft_ = std::fmax(0.0f, flashLeft_ - Time::unscaledDeltaTime());
        const float t = flashLeft_ / kFlashSeconds;
        setFlashAlpha(kFlashAlpha * t * t);
    }
}

void HudScreen::showHit() {
    flashLeft_ = kFlashSeconds;
    setFlashAlpha(kFlashAlpha);
}

void HudScreen::setFlashAlpha(float alpha) {
    Renderer* r = flash_.get();
    Material* m = r ? r->material() : nullptr;
    if (!m) return;
    glm::vec4 c = m->mainColor();
    c.a = alpha;
    m->setMainColor(c);
}

void HudScreen::followScreen() {
    for (const char* root : {"GUI", "Popup"}) {
        SceneObject* r = world().find(root);
        if (!r) continue;
        for (AutomaticPositioning1* a : r->getComponentsInChildren<AutomaticPositioning1>(true)) {
            // Placed once already: placing again starts from the layout's own x.
            if (!a->IsObjectPositionSet) continue;
            a->IsObjectPositionSet = false;
            a->SetPos();
        }
    }
    fitFlash();
    if (GameplayUI* hud = GameplayUI::current()) hud->screenChanged();
}

void HudScreen::showStorm() {
    SceneObject* panel = stormPanel.get();
    if (RunState::current().stromstatus != StromStatus::running) {
        stormElapsed_ = 0;
        if (shownSeconds_ >= 0 && panel) panel->setActive(false);
        shownSeconds_ = -1;
        return;
    }
    stormElapsed_ += Time::deltaTime();
    const int left = static_cast<int>(std::ceil(std::fmax(0.0f, stormSeconds - stormElapsed_)));
    if (left == shownSeconds_) return;
    if (shownSeconds_ < 0 && panel) panel->setActive(true);
    shownSeconds_ = left;
    if (TextMesh* t = stormTimer.get()) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, left).ptr;
        t->text.assign(digits, end);
        t->text += " s";
    }
}

}  // namespace ir
