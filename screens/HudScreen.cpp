/*
 * Drives the HUD's flash, storm panel and warnings frame by frame, comparing the run state and
 * GameplayUI's counts with the copies of what was last shown. onStart has to come first: it hides
 * the scene objects to match the initial values of those copies and reads the life bar's healthy
 * colour. showHit only starts the flash, and onFrame fades it. A new window size leads through
 * followScreen, which places the anchored elements again before the flash is resized and
 * GameplayUI is told.
 */
#include "screens/HudScreen.h"

#include <charconv>
#include <cmath>

#include "core/RunState.h"
#include "platform/render/Material.h"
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
    c.field("stormLabel", &HudScreen::stormLabel);
    c.field("shieldOutline", &HudScreen::shieldOutline);
    c.field("lifeBar", &HudScreen::lifeBar);
    c.field("lifeLow", &HudScreen::lifeLow);
    c.field("ammoLowRight", &HudScreen::ammoLowRight);
    c.field("ammoLowLeft", &HudScreen::ammoLowLeft);
    c.field("uiCamera", &HudScreen::uiCamera);
    c.op("showHit", &HudScreen::showHit);
}

// The panel, outline and tags are hidden because shownSeconds_ starts at -1, lifeLowShown_ at
// false and ammoShown_ at fine. showStorm and showWarnings act only on a difference from these, so
// an object left active here would stay visible until its state changed.
void HudScreen::onStart() {
    width_ = App::screenWidth();
    height_ = App::screenHeight();
    if (SceneObject* flash = hitFlash.get()) flash_ = flash->getComponent<Renderer>();
    setFlashAlpha(0);
    if (SceneObject* panel = stormPanel.get()) panel->setActive(false);
    if (SceneObject* outline = shieldOutline.get()) outline->setActive(false);
    if (SceneObject* low = lifeLow.get()) low->setActive(false);
    for (const Ref<TextMesh>& tag : {ammoLowRight, ammoLowLeft})
        if (TextMesh* t = tag.get()) t->object().setActive(false);
    // Read before showWarnings can tint the bar, since this is the colour it goes back to when
    // life is no longer low.
    if (const Renderer* bar = lifeBar.get())
        if (const Material* m = bar->drawnMaterial()) {
            const Vec4 c = m->mainColor();
            lifeColor_ = Color(c.r, c.g, c.b, c.a);
        }
    fitFlash();
}

void HudScreen::fitFlash() {
    SceneObject* flash = hitFlash.get();
    const Camera* cam = uiCamera.get();
    if (!flash || !cam || !cam->orthographic) return;
    // orthographicSize is half the height of the view and the quad is one unit wide and high, so
    // the scale is the view's full size: a size of 5 with an aspect of 1.6 gives 16 by 10.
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
    showWarnings();
    if (flashLeft_ > 0) {
        // The clamp makes the last step set the alpha to exactly 0, after which this branch stops
        // running. Squaring makes the fade quick at first and slow at the end: with 0.225 s left,
        // t is 0.5 and the alpha 0.65 * 0.25, about 0.16.
        flashLeft_ = std::fmax(0.0f, flashLeft_ - Time::unscaledDeltaTime());
        const float t = flashLeft_ / kFlashSeconds;
        setFlashAlpha(kFlashAlpha * t * t);
    }
}

// A hit during a fade starts it again from full strength; hits do not add up.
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

namespace {

// The text's colour, and its material's where it draws with one of its own.
void tint(TextMesh& text, const Color& colour) {
    text.color = colour;
    if (text.drawnMaterial())
        if (Material* m = text.material()) m->setMainColor(colour.vec());
}

void tint(Renderer& r, const Color& colour) {
    if (Material* m = r.material()) m->setMainColor(colour.vec());
}

bool isProtected(StromStatus s) {
    return s == StromStatus::running || s == StromStatus::blinking;
}

}  // namespace

void HudScreen::showStorm() {
    const RunState& run = RunState::current();
    SceneObject* panel = stormPanel.get();
    SceneObject* outline = shieldOutline.get();
    if (!isProtected(run.stromstatus)) {
        if (shownSeconds_ >= 0) {
            if (panel) panel->setActive(false);
            if (outline) outline->setActive(false);
        }
        // shownSeconds_ is both the last number and the mark for hidden. shownStorm_ keeps its old
        // value, so it is the -1 that gets the next protected frame past the early return below,
        // even with the same state and seconds as last time.
        shownSeconds_ = -1;
        return;
    }
    // Rounded up, so 2.1 reads as 3 and 0.2 still as 1. The floor at 0 also keeps a negative time
    // from turning into -1, the mark for a hidden panel.
    const int left = static_cast<int>(std::ceil(std::fmax(0.0f, run.shieldSecondsLeft)));
    if (left == shownSeconds_ && run.stromstatus == shownStorm_) return;
    if (shownSeconds_ < 0) {
        if (panel) panel->setActive(true);
        if (outline) outline->setActive(true);
    }
    if (run.stromstatus != shownStorm_ || shownSeconds_ < 0)
        if (TextMesh* label = stormLabel.get())
            label->text = run.stromstatus == StromStatus::running ? "STORM" : "SHIELD";
    shownStorm_ = run.stromstatus;
    shownSeconds_ = left;
    if (TextMesh* t = stormTimer.get()) {
        char digits[16];
        // to_chars writes no terminating zero, so the text is taken from the range up to its end
        // pointer.
        const auto end = std::to_chars(digits, digits + sizeof digits, left).ptr;
        t->text.assign(digits, end);
        t->text += " s";
    }
}

HudScreen::AmmoLevel HudScreen::ammoLevel(int count, int lowAt) {
    // Tested first, so a count of 0 is empty even when lowAt is 0. With lowAt at 5, a count of 6
    // is fine, 5 is low and 0 is empty.
    if (count <= 0) return AmmoLevel::empty;
    return count <= lowAt ? AmmoLevel::low : AmmoLevel::fine;
}

bool HudScreen::lifeIsLow(int life, int full) {
    // Multiplying avoids the rounding of an integer division, and the wider type keeps the product
    // from overflowing. With full at 100, 33 is low (99) and 34 is not (102). A full of 0 or less
    // gives no warning.
    return full > 0 && life > 0 && static_cast<long long>(life) * 3 <= full;
}

void HudScreen::showWarnings() {
    GameplayUI* hud = GameplayUI::current();
    if (!hud) return;
    const bool low = lifeIsLow(RunState::current().cntPlayerLife, hud->lifebarVal);
    if (low != lifeLowShown_) {
        lifeLowShown_ = low;
        if (SceneObject* tag = lifeLow.get()) tag->setActive(low);
        if (Renderer* bar = lifeBar.get()) tint(*bar, low ? kLifeLowColor : lifeColor_);
    }
    // Refreshed before showAmmo, which tints through them. Side 0 is the right-hand, primary
    // counter and side 1 the left-hand, secondary one, although both texts have Left in their
    // names.
    counters_[0] = hud->tmLeftAmmos1;
    counters_[1] = hud->tmLeftAmmos2;
    showAmmo(0, ammoLevel(hud->rightsideAmmos, hud->showReloadPrimaryAfter));
    showAmmo(1, ammoLevel(hud->leftsideAmmos, hud->showReloadSecondaryAfter));
}

void HudScreen::showAmmo(int side, AmmoLevel level) {
    AmmoLevel& shown = ammoShown_[side];
    if (level == shown) return;
    // Recorded before the texts are looked up, so one that is absent now is not tried again until
    // the level changes.
    shown = level;
    if (TextMesh* count = counters_[side].get())
        tint(*count, level == AmmoLevel::fine  ? Color{}
                     : level == AmmoLevel::low ? kAmmoLowColor
                                               : kAmmoEmptyColor);
    TextMesh* tag = (side ? ammoLowLeft : ammoLowRight).get();
    if (!tag) return;
    tag->object().setActive(level != AmmoLevel::fine);
    if (level == AmmoLevel::fine) return;
    tag->text = level == AmmoLevel::low ? "LOW" : "EMPTY";
    tint(*tag, level == AmmoLevel::low ? kAmmoLowColor : kAmmoEmptyColor);
}

}  // namespace ir
