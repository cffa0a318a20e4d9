/*
 * Lets the player browse the vehicles and leave for the run or the menu. Touches and keys meet in
 * the name-based processButtonsDown and processButtonsUp, and the release does the browsing and
 * the leaving. Browsing moves the old index to currentTank and the new one to tankCount;
 * NextPrevTanks then parks the old model and drops the new one. The drop's tween calls done() by
 * its registered name, and done() brings in the name and panels. Once gotoScene has set isLoading,
 * buttons and keys are ignored.
 */
#include "screens/TruckSelection.h"

#include "core/CommonFunctions.h"
#include "core/Controls.h"
#include "core/SettingsKeys.h"
#include "core/VehicleChoice.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/settings/Settings.h"
#include "platform/tween/Tween.h"

namespace ir {

// The fields are bound by the names a scene uses, the operations by the names that callers pass as
// strings. drop() hands "done" to its tween as text, so renaming that operation here without
// changing drop() would leave the landing without effect, sound and panels.
IR_COMPONENT(TruckSelection) {
    c.field("allColliders", &TruckSelection::allColliders);
    c.field("tmTotalCash", &TruckSelection::tmTotalCash);
    c.field("tmTankName", &TruckSelection::tmTankName);
    c.field("tmTankName1", &TruckSelection::tmTankName1);
    c.field("objDetails", &TruckSelection::objDetails);
    c.field("goLoading", &TruckSelection::goLoading);
    c.field("goInAppPopup", &TruckSelection::goInAppPopup);
    c.field("objTanks", &TruckSelection::objTanks);
    c.field("objTanksLife", &TruckSelection::objTanksLife);
    c.field("objTanksWeapon", &TruckSelection::objTanksWeapon);
    c.field("auTankFall", &TruckSelection::auTankFall);
    c.field("navigator", &TruckSelection::navigator);
    c.op("NextPrevTanks", &TruckSelection::NextPrevTanks);
    c.op("done", &TruckSelection::done);
    c.op("gotoScene", &TruckSelection::gotoScene);
    c.op("DisableCollider", &TruckSelection::DisableCollider);
}

namespace {

// Gives null for an index outside the list: with four entries, -1 and 4 both give null. Callers
// test the result, so a scene may fill the panel lists only partly.
SceneObject* at(const std::vector<ObjectRef>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

// Tweens move scene objects, not texts, so the sliding name needs the object that carries it.
SceneObject* objectOf(const Ref<TextMesh>& display) {
    TextMesh* t = display.get();
    return t ? &t->object() : nullptr;
}

void show(const Ref<TextMesh>& display, const std::string& text) {
    if (TextMesh* t = display.get()) t->text = text;
}

// Panels slide in their own space (Space::Self), unlike the model's drop, which leaves the space
// at its default.
TweenOptions slide(float seconds, Ease ease = Ease::linear) {
    return TweenOptions{.time = seconds, .easing = ease, .space = Space::Self};
}

// Read from the settings at each call and not kept, which is how onFrame notices cash credited
// elsewhere.
int storedCash() {
    return Settings::current().getInt(keys::totalcash);
}

// The menu music that came along from the menu ends with this screen.
void endMenuMusic(World& world) {
    if (SceneObject* music = world.find("bgmusic")) world.destroy(music);
}

}  // namespace

// --- creation and start ---

void TruckSelection::onCreate() {
    // Both indexes start on the stored vehicle. Only its drop is started here; name and panels
    // follow when the landing calls done().
    isLoading = false;
    tankCount = selectedTank();
    currentTank = tankCount;
    drop(tankCount);
}

void TruckSelection::onStart() {
    // The search includes inactive objects, so the background is found even while it is hidden.
    goPopupbg = world().findIncludingInactive("Popup/_transperantBg");
    if (SceneObject* popup = goInAppPopup.get()) {
        SceneObject* msg = popup->find("msg");
        SceneObject* title = popup->find("title");
        tmInAppMsg = msg ? msg->getComponent<TextMesh>() : nullptr;
        tmInAppTitle = title ? title->getComponent<TextMesh>() : nullptr;
    }
    // Makes two empty slots so that the index buttonclick is valid even when the scene has no
    // click sound. The truckfall slot stays empty here; the landing plays auTankFall instead.
    arrSounds.assign(length, {});
    if (SceneObject* click = world().find("sounds/buttonclick"))
        arrSounds[buttonclick] = click->getComponent<AudioSource>();
    showCash(storedCash());
    const std::vector<ObserverCollider*> buttons = screens::attachButtons(allColliders, this);
    if (FocusNavigator* n = navigator.get())
        n->setButtons(buttons, screens::buttonNamed(allColliders, "btnGo"));
}

// --- every frame: the keys, and the cash as stored (a reward arrives in a later frame) ---

void TruckSelection::onFrame() {
    // Comes before the early return below, so a reward shows even while an ad is up or a scene
    // loads. The text is rebuilt only when the stored value differs from the shown one.
    if (const int cash = storedCash(); cash != totalCashValue) showCash(cash);
    if (isLoading || CommonFunctions::isShowingAd()) return;
    // One key acts per frame: back wins over right, and right over left.
    if (actionPressed(Action::back)) {
        press("btnBack");
    } else if (actionKeyPressed(Action::menuRight)) {
        press("btnNext");
    } else if (actionKeyPressed(Action::menuLeft)) {
        press("btnPrev");
    }
}

// Left and Right browse here, so the navigator's move of the highlight that way is undone.
void TruckSelection::onLateFrame() {
    FocusNavigator* n = navigator.get();
    if (!n) return;
    // focusBefore_ still holds what the previous late frame stored, that is, the highlight before
    // this frame's key moved it.
    if (ObserverCollider* before = focusBefore_.get();
        before && (actionKeyPressed(Action::menuLeft) || actionKeyPressed(Action::menuRight)))
        n->focus(before);
    // Stored after the correction above. A move by Up or Down is kept this way and becomes the
    // highlight that a later Left or Right returns to.
    focusBefore_ = n->focused();
}

// A key has no separate release here, so both halves run at once: down gives the tint and the
// click, up removes the tint and acts. The order matters, or the button would stay tinted.
void TruckSelection::press(const std::string& name) {
    processButtonsDown(name);
    processButtonsUp(name);
}

// --- buttons ---

void TruckSelection::processButtonsDown(ObserverTouch& source) {
    processButtonsDown(screens::touchedName(source));
}

void TruckSelection::processButtonsUp(ObserverTouch& source) {
    if (source.Cancelled) {  // the window lost focus: no press
        // Only the tint is taken back; the button's action is not run.
        if (ObserverCollider* b = source.TouchCollider.get()) screens::tintReleased(&b->object());
        return;
    }
    processButtonsUp(screens::touchedName(source));
}

void TruckSelection::processButtonsDown(std::string_view name) {
    if (isAnimating || isLoading || CommonFunctions::isShowingAd()) return;
    ObserverCollider* b = screens::buttonNamed(allColliders, name);
    // A name without a button gives null here instead of an object.
    screens::tintPressed(b ? &b->object() : nullptr);
    screens::playSound(arrSounds.empty() ? Ref<AudioSource>() : arrSounds[buttonclick]);
    if (name != "btnOk" && name != "btnCancel") return;
    screens::playSound(arrSounds[buttonclick]);
    if (SceneObject* popup = goInAppPopup.get()) {
        TweenOptions away{.time = 0.3f};
        if (name == "btnOk") {
            away.onComplete = "doneOk";
        } else {
            away.space = Space::Self;
            away.onComplete = "doneCancel";
        }
        away.onCompleteTarget = object().ref();
        Tween::moveTo(*popup, TweenGoal::x(100), away);
    }
}

void TruckSelection::processButtonsUp(std::string_view name) {
    if (isAnimating || isLoading || CommonFunctions::isShowingAd()) return;
    ObserverCollider* b = screens::buttonNamed(allColliders, name);
    screens::tintReleased(b ? &b->object() : nullptr);
    // The highest vehicle index. With four vehicles it is 3: next goes from 3 to 0, previous from
    // 0 to 3.
    const int last = CommonFunctions::totalPlayerTrucks - 1;
    if (name == "btnBack") {
        endMenuMusic(world());
        gotoScene("MainMenu");
    } else if (name == "btnGo") {
        // Only go stores the choice, and does so before leaving. Browsing and then going back
        // keeps the vehicle stored earlier, which onCreate reads at the next visit.
        storeSelectedTank(tankCount);
        endMenuMusic(world());
        gotoScene("loading");
    } else if (name == "btnNext") {
        // The old index must be saved before tankCount changes, since NextPrevTanks parks
        // currentTank and drops tankCount.
        currentTank = tankCount;
        tankCount = tankCount >= last ? 0 : tankCount + 1;
        NextPrevTanks();
    } else if (name == "btnPrev") {
        currentTank = tankCount;
        tankCount = tankCount <= 0 ? last : tankCount - 1;
        NextPrevTanks();
    } else if (name == "btnFreeCoins") {
        // One ready network is enough to go on; ShowRewardVideoAds then chooses by its own turn
        // counter.
        if (!CommonFunctions::isReadySecondary_RewardAdsAds() &&
            !CommonFunctions::isReadyPrimary_RewardAds()) {
            log::plain("Not Ads");
            return;
        }
        CommonFunctions::ShowRewardVideoAds();
    }
}

// --- browsing ---

void TruckSelection::NextPrevTanks() {
    isAnimating = true;
    if (SceneObject* name = objectOf(tmTankName))
        Tween::moveTo(*name, TweenGoal::y(kNameHiddenY), slide(kSlideSeconds));
    if (SceneObject* details = objDetails.get())
        Tween::moveTo(*details, TweenGoal::y(kDetailsHiddenY), slide(kSlideSeconds));
    // Parking puts the old model back at height 9, so that its next drop down to -19 starts from
    // above again. This has to come before drop(): if both indexes were equal, the model would
    // otherwise end up switched off.
    if (SceneObject* previous = tank(currentTank)) {
        previous->setPosition(kParked);
        previous->setActive(false);
    }
    drop(tankCount);
    // Switches off the old vehicle's life and weapon panels. The name texts still get the old
    // name, so the new one appears only with done().
    showTankDetails(currentTank, false, false);
    isAnimating = false;
}

void TruckSelection::drop(int index) {
    SceneObject* model = tank(index);
    // Without a model no tween starts, so done() is not called and the name and panels stay out of
    // view.
    if (!model) {
        log::error("TruckSelection: no model for vehicle " + std::to_string(index));
        return;
    }
    model->setActive(true);
    Tween::moveTo(*model, TweenGoal::y(kLandedY),
                  {.time = kDropSeconds, .onComplete = "done", .onCompleteTarget = object().ref()});
}

// Runs when a model has landed. It takes tankCount as it is at that moment, not the index that was
// given to drop().
void TruckSelection::done() {
    world().instantiate(kEffect, kEffectAt, Quat(1, 0, 0, 0));
    screens::playSound(auTankFall);
    showTankDetails(tankCount, true, true);
}

void TruckSelection::showTankDetails(int tankNo, bool isShow, bool isShowAnim) {
    const std::string name =
        CommonFunctions::getGameDictionaryData(CommonFunctions::dictionaryKey(tankNo, "name"));
    show(tmTankName, name);
    show(tmTankName1, name);
    if (SceneObject* life = at(objTanksLife, tankNo)) life->setActive(isShow);
    if (SceneObject* weapon = at(objTanksWeapon, tankNo)) weapon->setActive(isShow);
    // Hiding passes false here, because NextPrevTanks has already started the slides away.
    if (!isShowAnim) return;
    if (SceneObject* title = objectOf(tmTankName))
        Tween::moveTo(*title, TweenGoal::y(kNameShownY), slide(kSlideSeconds, Ease::easeOutBack));
    if (SceneObject* details = objDetails.get())
        Tween::moveTo(*details, TweenGoal::y(kDetailsShownY), slide(kSlideSeconds));
}

void TruckSelection::gotoScene(const std::string& scenename) {
    // Set before the request so that no further press can ask for a second scene. Only onCreate
    // clears it.
    isLoading = true;
    exit_.request(*this, goLoading, scenename);
}

void TruckSelection::DisableCollider() {
    for (const Ref<ObserverCollider>& ref : allColliders)
        if (ObserverCollider* b = ref.get()) {
            const std::string& name = b->object().name();
            if (name != "btnOk" && name != "btnCancel") b->setEnabled(false);
        }
}

SceneObject* TruckSelection::tank(int index) const {
    return at(objTanks, index);
}

void TruckSelection::showCash(int cash) {
    // Kept in step with the text; otherwise onFrame would see a difference and rewrite the display
    // every frame.
    totalCashValue = cash;
    show(tmTotalCash, std::to_string(cash));
}

}  // namespace ir
