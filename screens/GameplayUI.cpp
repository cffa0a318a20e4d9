#include "screens/GameplayUI.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "animation/FadeEffects.h"
#include "core/Armament.h"
#include "core/CommonFunctions.h"
#include "core/RunState.h"
#include "core/SceneLookup.h"
#include "core/SettingsKeys.h"
#include "core/StoredCounters.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/World.h"
#include "platform/settings/Settings.h"
#include "platform/tween/Tween.h"

namespace ir {

IR_COMPONENT(GameplayUI) {
    c.field("allColliders", &GameplayUI::allColliders);
    c.field("trBulletRight", &GameplayUI::trBulletRight);
    c.field("trRocketLeft", &GameplayUI::trRocketLeft);
    c.field("trMissileLeft", &GameplayUI::trMissileLeft);
    c.field("trPause", &GameplayUI::trPause);
    c.field("tmCash", &GameplayUI::tmCash);
    c.field("tmDistance", &GameplayUI::tmDistance);
    c.field("tmLeftAmmos1", &GameplayUI::tmLeftAmmos1);
    c.field("tmLeftAmmos2", &GameplayUI::tmLeftAmmos2);
    c.field("tmCashMinusDisplay", &GameplayUI::tmCashMinusDisplay);
    c.field("tmGameOverDistance", &GameplayUI::tmGameOverDistance);
    c.field("tmGameOverCash", &GameplayUI::tmGameOverCash);
    c.field("tmMessage", &GameplayUI::tmMessage);
    c.field("tmSavemeAmount", &GameplayUI::tmSavemeAmount);
    c.field("tmLeftReloadCost", &GameplayUI::tmLeftReloadCost);
    c.field("tmRightReloadCost", &GameplayUI::tmRightReloadCost);
    c.field("tmNOSCost", &GameplayUI::tmNOSCost);
    c.field("goGUI", &GameplayUI::goGUI);
    c.field("goPopupbg", &GameplayUI::goPopupbg);
    c.field("goPopupbullets", &GameplayUI::goPopupbullets);
    c.field("goPopuprockets", &GameplayUI::goPopuprockets);
    c.field("goPopupmissiles", &GameplayUI::goPopupmissiles);
    c.field("goPopupHollow", &GameplayUI::goPopupHollow);
    c.field("goPopupLife", &GameplayUI::goPopupLife);
    c.field("goPopupTornado", &GameplayUI::goPopupTornado);
    c.field("goPopupSaveme", &GameplayUI::goPopupSaveme);
    c.field("goPopupInApp", &GameplayUI::goPopupInApp);
    c.field("goSocialPopup", &GameplayUI::goSocialPopup);
    c.field("goLoading", &GameplayUI::goLoading);
    c.field("goGameOverObjects", &GameplayUI::goGameOverObjects);
    c.field("goReloadLeft", &GameplayUI::goReloadLeft);
    c.field("goReloadRight", &GameplayUI::goReloadRight);
    c.field("asbuttonclick", &GameplayUI::asbuttonclick);
    c.field("auReload", &GameplayUI::auReload);
    c.field("auReloadVoice", &GameplayUI::auReloadVoice);
    c.field("showReloadPrimaryAfter", &GameplayUI::showReloadPrimaryAfter);
    c.field("showReloadSecondaryAfter", &GameplayUI::showReloadSecondaryAfter);
    c.field("reloadCost", &GameplayUI::reloadCost);
    c.field("nosCost", &GameplayUI::nosCost);
    c.op("SetAmmo", &GameplayUI::SetAmmo);
    c.op("LifebarMinus", &GameplayUI::LifebarMinus);
    c.op("UpdateBulletCounter", &GameplayUI::UpdateBulletCounter);
    c.op("BulletCounterRight", &GameplayUI::BulletCounterRight);
    c.op("BulletCounterLeft", &GameplayUI::BulletCounterLeft);
    c.op("CheckReload", &GameplayUI::CheckReload);
    c.op("blinkon", &GameplayUI::blinkon);
    c.op("showCashMinusEffect", &GameplayUI::showCashMinusEffect);
    c.op("hidecashminus", &GameplayUI::hidecashminus);
    c.op("doPause", &GameplayUI::doPause);
    c.op("doResume", &GameplayUI::doResume);
    c.op("Start_Machinegun_Left", &GameplayUI::Start_Machinegun_Left);
    c.op("Start_Machinegun_Right", &GameplayUI::Start_Machinegun_Right);
    c.op("BuyStormPower", &GameplayUI::BuyStormPower);
    c.op("SavemeYes", &GameplayUI::SavemeYes);
    c.op("SavemeNo", &GameplayUI::SavemeNo);
    c.op("WaitForGameOver", &GameplayUI::WaitForGameOver);
    c.op("MainMenu", &GameplayUI::MainMenu);
    c.op("Restart", &GameplayUI::Restart);
    c.startOrder(-10);  // before the weapons, which it hands their counts
}

namespace {

Ref<GameplayUI> g_hud;
const Name kSaveMeBlink("SaveMeBlink");
const Name kKillPlayer("KillPlayer");
const Name kStartNOSPower("startNOSPower");

constexpr const char* kNotEnoughCash = "Ooops!!!\n\nYou don't have\n\nenough cash";
constexpr float kLifeBarWidth = 10;  // local x scale of a full bar after a save-me
constexpr Vec3 kLifeBarPlace{0, 0, -0.2f};
constexpr Vec3 kCashMinusPlace{0, -0.34f, -0.2f};
constexpr float kReloadBlinkScale = 7;
constexpr float kGameOverCameraY = 4.3f;

bool isBulletType(const std::string& type) {
    return type == "MG" || type == "TG" || type == "SG";
}
bool isLauncherType(const std::string& type) {
    return type == "GL" || type == "RL" || type == "ML";
}

// The two letters after the first two of a weapon code ("RKRL015" -> "RL").
std::string typeCode(const std::string& weapon) {
    return weapon.size() >= 4 ? weapon.substr(2, 2) : std::string();
}

int selectedVehicle() {
    const int s = Settings::current().getInt(keys::selectedtank);
    if (s >= 0 && s < CommonFunctions::totalPlayerTrucks) return s;
    log::error("GameplayUI: stored \"selectedtank\" " + std::to_string(s) +
               " is no vehicle; vehicle 0 is used");
    return 0;
}

int storedCash() {
    return counters::cash();
}

void show(const Ref<TextMesh>& display, const std::string& text) {
    if (TextMesh* t = display.get()) t->text = text;
}
std::string shown(const Ref<TextMesh>& display) {
    const TextMesh* t = display.get();
    return t ? t->text : std::string();
}
SceneObject* objectOf(const Ref<TextMesh>& display) {
    TextMesh* t = display.get();
    return t ? &t->object() : nullptr;
}
void setActive(const ObjectRef& ref, bool active) {
    if (SceneObject* o = ref.get()) o->setActive(active);
}
void play(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get())
        if (s->isActiveAndEnabled()) s->play();
}

TweenOptions slideOptions(float seconds, std::string_view onComplete = {}, ObjectRef target = {}) {
    return TweenOptions{.time = seconds,
                        .easing = Ease::linear,
                        .space = Space::Self,
                        .ignoreTimeScale = true,
                        .onComplete = onComplete,
                        .onCompleteTarget = target};
}

}  // namespace

int GameplayUI::savemePrice(int earlier) {
    return earlier >= 0 && earlier < 3 ? 100 + 200 * earlier : kSavemeLastPrice;
}

GameplayUI* GameplayUI::current() {
    return g_hud.get();
}

// --- creation and start ---

void GameplayUI::onCreate() {
    g_hud = this;
    show(tmLeftReloadCost, "$" + std::to_string(reloadCost));
    show(tmRightReloadCost, "$" + std::to_string(reloadCost));
    show(tmNOSCost, "$" + std::to_string(nosCost));
}

void GameplayUI::onStart() {
    if (SceneObject* missile = trMissileLeft.get()) reloadPosition = missile->position().x + 2;

    SceneObject* truck = findNamed(world(), "playertruck");
    trPlayerTruck = truck;
    trCamMain = findNamed(world(), "Main Camera");
    SceneObject* gui = findNamed(world(), "GUI/camGUI");
    camGUI = gui ? gui->getComponent<Camera>() : nullptr;
    goPopupPause = findNamed(world(), "Popup/popup_pause");
    if (SceneObject* inApp = goPopupInApp.get()) {
        SceneObject* msg = inApp->find("msg");
        SceneObject* title = inApp->find("title");
        tmInAppMsg = msg ? msg->getComponent<TextMesh>() : nullptr;
        tmInAppTitle = title ? title->getComponent<TextMesh>() : nullptr;
    }
    firePrimary_ = findNamed(world(), "Weapon_Primary");
    fireSecondary_ = findNamed(world(), "Weapon_Secondary");

    trLifeBar = findNamed(world(), "GUI/top_center_lifebar/bar_green");
    const int s = selectedVehicle();
    cntLife =
        CommonFunctions::getGameDictionaryData(CommonFunctions::dictionaryKey(s, "resistance"));
    lifebarVal = parseDecimal(cntLife, CommonFunctions::dictionaryKey(s, "resistance"));
    const float width = trLifeBar ? trLifeBar->localScale().x : 0.0f;
    lifebarDivider = lifebarVal > 0 ? width / static_cast<float>(lifebarVal) : 0.0f;
    RunState::current().cntPlayerLife = lifebarVal;

    strWeapon1 = typeCode(
        CommonFunctions::getGameDictionaryData(CommonFunctions::dictionaryKey(s, "weapon1")));
    const std::string weapon2 =
        CommonFunctions::getGameDictionaryData(CommonFunctions::dictionaryKey(s, "weapon2"));
    strWeapon2 = weapon2 == "null" ? "null" : typeCode(weapon2);

    setActive(trPause, true);
    setActive(trBulletRight, false);
    setActive(trRocketLeft, false);
    setActive(trMissileLeft, false);

    if (isBulletType(strWeapon1)) {
        setActive(trBulletRight, true);
        SetAmmo("bullets");
    }
    if (strWeapon2 == "null") {
        if (SceneObject* counter = objectOf(tmLeftAmmos2)) counter->setActive(false);
    } else if (strWeapon2 == "RL") {
        setActive(trRocketLeft, true);
        SetAmmo("rockets");
    } else if (strWeapon2 == "ML") {
        setActive(trMissileLeft, true);
        SetAmmo("missiles");
    }

    show(tmLeftAmmos1, std::to_string(rightsideAmmos));
    show(tmLeftAmmos2, std::to_string(leftsideAmmos));
    CheckReload();

    // The HUD starts first, so each weapon begins with the stored count of its side.
    for (auto [weapon, count] :
         {std::pair{&firePrimary_, rightsideAmmos}, std::pair{&fireSecondary_, leftsideAmmos}})
        if (SceneObject* w = weapon->get())
            for (Armament* a : w->getComponents<Armament>()) a->takeHudCount(count);
}

// --- every frame, paused or not ---

void GameplayUI::onFrame() {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f",
                  static_cast<double>(RunState::current().runDistance * kMilesPerUnit));
    show(tmDistance, text);
    dispMiles = std::strtof(text, nullptr);
    show(tmCash, std::to_string(storedCash()));
}

void GameplayUI::onDestroy() {
    if (g_hud.get() == this) g_hud = nullptr;
}

// --- ammunition ---

void GameplayUI::SetAmmo(const std::string& ammoName) {
    const bool primary = ammoName == "bullets";
    if (!primary && ammoName != "grenades" && ammoName != "rockets" && ammoName != "missiles")
        return;
    Settings& settings = Settings::current();
    int count = 0;
    if (settings.hasKey(ammoName)) {
        count = settings.getInt(ammoName);
    } else {
        // The catalogue seeds a count only the first time its key is used; it is shared after.
        count = CommonFunctions::dictionaryInt(selectedVehicle(), primary ? "ammos1" : "ammos2");
        settings.setInt(ammoName, count);
    }
    (primary ? rightsideAmmos : leftsideAmmos) = count;
}

Armament* GameplayUI::primaryWeapon() const {
    SceneObject* truck = trPlayerTruck.get();
    SceneObject* w = truck ? truck->find("Weapon_Primary") : nullptr;
    return w ? w->getComponent<Armament>() : nullptr;
}

Armament* GameplayUI::secondaryWeapon() const {
    SceneObject* truck = trPlayerTruck.get();
    SceneObject* w = truck ? truck->find("Weapon_Secondary") : nullptr;
    return w ? w->getComponent<Armament>() : nullptr;
}

void GameplayUI::storeSecondary(int count) const {
    const char* key = strWeapon2 == "GL"   ? keys::grenades
                      : strWeapon2 == "RL" ? keys::rockets
                      : strWeapon2 == "ML" ? keys::missiles
                                           : nullptr;
    if (key) Settings::current().setInt(key, count);
}

void GameplayUI::UpdateBulletCounter() {
    // The side is the last fire order's, not the sender's.
    const bool secondary = btnLeftClicked;
    if (!readCount(secondary)) return;
    CheckReload();
    storeCount(secondary);
}

void GameplayUI::BulletCounterRight() {
    refilled(false);
}

void GameplayUI::BulletCounterLeft() {
    refilled(true);
}

bool GameplayUI::readCount(bool secondary) {
    const Armament* w = secondary ? secondaryWeapon() : primaryWeapon();
    if (!w) return false;
    int& count = secondary ? leftsideAmmos : rightsideAmmos;
    count = w->roundsLeft();
    show(secondary ? tmLeftAmmos2 : tmLeftAmmos1, std::to_string(count));
    return true;
}

void GameplayUI::storeCount(bool secondary) const {
    if (secondary)
        storeSecondary(leftsideAmmos);
    else if (isBulletType(strWeapon1))
        Settings::current().setInt(keys::bullets, rightsideAmmos);
}

void GameplayUI::refilled(bool secondary) {
    if (!readCount(secondary)) {
        log::error(std::string("GameplayUI: no weapon \"") +
                   (secondary ? "Weapon_Secondary" : "Weapon_Primary") +
                   "\" below \"playertruck\" to count");
        return;
    }
    // Refilled above its threshold, a shown reload button slides away (the right one to +x).
    SceneObject* button = (secondary ? goReloadLeft : goReloadRight).get();
    const int count = secondary ? leftsideAmmos : rightsideAmmos;
    const int threshold = secondary ? showReloadSecondaryAfter : showReloadPrimaryAfter;
    const float side = secondary ? 1.0f : -1.0f;
    if (button && count > threshold && button->localPosition().x == side * reloadPosition)
        Tween::moveTo(*button, TweenGoal::x(-side * kReloadHiddenX), slideOptions(kSlideSeconds));
    storeCount(secondary);
}

// --- reload buttons ---

void GameplayUI::CheckReload() {
    // Restarted after every round while the condition holds, which restarts the blinking.
    const int cash = storedCash();
    if (SceneObject* right = goReloadRight.get())
        if (isBulletType(strWeapon1) && rightsideAmmos <= showReloadPrimaryAfter &&
            cash >= reloadCost)
            Tween::moveTo(*right, TweenGoal::x(-reloadPosition),
                          slideOptions(kSlideSeconds, "blinkon", &object()));
    if (SceneObject* left = goReloadLeft.get())
        if (isLauncherType(strWeapon2) && leftsideAmmos <= showReloadSecondaryAfter &&
            cash >= reloadCost)
            Tween::moveTo(*left, TweenGoal::x(reloadPosition),
                          slideOptions(kSlideSeconds, "blinkon", &object()));
}

void GameplayUI::blinkon() {
    auto swing = [](SceneObject* button) {
        if (!button) return;
        const float z = button->localScale().z;
        TweenOptions o = slideOptions(1);
        o.loop = TweenLoop::pingPong;
        Tween::scaleTo(*button, Vec3{kReloadBlinkScale, kReloadBlinkScale, z}, o);
    };
    if (isBulletType(strWeapon1)) swing(goReloadRight.get());
    if (isLauncherType(strWeapon2)) swing(goReloadLeft.get());
}

// --- life bar and the end of life ---

void GameplayUI::LifebarMinus(int damage) {
    if (SceneObject* bar = trLifeBar.get()) {
        Vec3 scale = bar->localScale();
        // The bar stops at empty: a hit larger than the life left takes only what is left, so
        // the bar never turns inside out.
        const float loss =
            std::fmax(0.0f, std::fmin(lifebarDivider * static_cast<float>(damage), scale.x));
        scale.x -= loss;
        bar->setLocalScale(scale);
        Vec3 p = bar->position();
        p.x -= 0.5f * loss;
        bar->setPosition(p);
    }
    if (RunState::current().cntPlayerLife > 0) return;
    endOfLife();
}

void GameplayUI::endOfLife() {
    Settings& settings = Settings::current();
    if (dispMiles > settings.getFloat(keys::highscore))
        settings.setFloat(keys::highscore, dispMiles);
    savemeAmount = savemePrice(countSaveme);
    ++countSaveme;
    SceneObject* popup = goPopupSaveme.get();
    // Without the popup no offer can be shown, so the run ends as if it had been declined.
    if (storedCash() < savemeAmount || !popup) {
        SavemeNo();
        return;
    }
    setPopupBackground(true);
    slide(goPopupSaveme, kPopupShownX);
    show(tmSavemeAmount, std::to_string(savemeAmount));
    popup->setActive(true);
    doPause();
}

void GameplayUI::SavemeYes() {
    setPopupBackground(false);
    slide(goPopupSaveme, kPopupHiddenX);
    if (storedCash() < savemeAmount) {
        // Cash fell since the offer: say so, and end the run, since the continue cannot be paid
        // and nothing else would ever resume it.
        show(tmMessage, kNotEnoughCash);
        slide(goSocialPopup, kPopupShownX);
        SavemeNo();
        return;
    }
    doResume();
    showCashMinusEffect(savemeAmount);
    refillLife();
    setActive(goPopupSaveme, false);
    RunState::current().carInitialSpeed = RunState::kDriveSpeed;
    toVehicle(kSaveMeBlink);
}

void GameplayUI::refillLife() {
    const int s = selectedVehicle();
    cntLife =
        CommonFunctions::getGameDictionaryData(CommonFunctions::dictionaryKey(s, "resistance"));
    lifebarVal = parseDecimal(cntLife, CommonFunctions::dictionaryKey(s, "resistance"));
    if (SceneObject* bar = trLifeBar.get()) {
        bar->setLocalScale({kLifeBarWidth, 1, 1});
        bar->setLocalPosition(kLifeBarPlace);
    }
    lifebarDivider = lifebarVal > 0 ? kLifeBarWidth / static_cast<float>(lifebarVal) : 0.0f;
    RunState::current().cntPlayerLife = lifebarVal;
}

void GameplayUI::SavemeNo() {
    doResume();
    setPopupBackground(false);
    slide(goPopupSaveme, kPopupHiddenX);
    toVehicle(kKillPlayer);
    if (SceneObject* gui = goGUI.get()) {
        // Off and on again: everything under the HUD sees a deactivation and an activation.
        gui->setActive(false);
        gui->setActive(true);
    }
    if (Camera* cam = camGUI.get()) cam->object().setActive(true);
    show(tmGameOverDistance, shown(tmDistance));
    show(tmGameOverCash, shown(tmCash));
    static const Name kWait("WaitForGameOver");
    startRoutine(WaitForGameOver(), kWait);
    if (SceneObject* cam = trCamMain.get()) {
        cam->setLocalEulerAngles({0, 180, 0});
        Tween::moveTo(*cam, TweenGoal::y(kGameOverCameraY),
                      TweenOptions{.time = 0.1f, .ignoreTimeScale = true});
    }
    RunState::current().isGameOver = true;
}

Routine GameplayUI::WaitForGameOver() {
    setPopupBackground(true);
    co_await wait(kGameOverDelay);
    log::plain("ShowFullScreenAds: no advertising network on this platform");
    setActive(goGameOverObjects, true);
}

// --- pause, resume and leaving ---

void GameplayUI::doPause() {
    Time::setTimeScale(0);
    RunState::current().blnPause = true;
    if (Settings::current().getInt(keys::GameSound) == 1) AudioListener::setVolume(0);
}

void GameplayUI::doResume() {
    Time::setTimeScale(1);
    RunState::current().blnPause = false;
    if (Settings::current().getInt(keys::GameSound) == 1) AudioListener::setVolume(1);
}

Routine GameplayUI::MainMenu() {
    return leave("MainMenu");
}

Routine GameplayUI::Restart() {
    return leave("GamePlay");
}

Routine GameplayUI::leave(const char* scene) {
    play(asbuttonclick);
    // The screen goes black within the wait, and the next scene opens from black.
    if (auto* fade = world().findComponent<anim::FadeEffects>()) {
        fade->FadeSpeed = 1 / kLeaveDelay;
        fade->FadeOut();
    }
    // Scaled time: a paused run must be resumed before it can be left.
    co_await wait(kLeaveDelay);
    RunState::current().isGameOver = false;
    RunState::current().runDistance = 0;
    isShowLoading = true;
    setActive(goLoading, true);
    world().loadScene(scene);
}

// --- fire orders ---

void GameplayUI::Start_Machinegun_Left() {
    if (RunState::current().isGameOver || RunState::current().blnPause || isShowLoading) return;
    if (leftsideAmmos < showReloadSecondaryAfter) play(auReloadVoice);
    btnLeftClicked = true;
    if (RunState::current().stromstatus == StromStatus::running) return;
    if (!fireSecondary_) fireSecondary_ = world().find("Weapon_Secondary");
    static const Name kFire("Fire_Secondary");
    if (SceneObject* w = fireSecondary_.get()) w->sendMessage(kFire, {}, Receiver::Optional);
}

void GameplayUI::Start_Machinegun_Right() {
    if (RunState::current().isGameOver || RunState::current().blnPause || isShowLoading) return;
    if (rightsideAmmos < showReloadPrimaryAfter) play(auReloadVoice);
    btnLeftClicked = false;
    if (RunState::current().stromstatus == StromStatus::running) return;
    if (!firePrimary_) firePrimary_ = world().find("Weapon_Primary");
    static const Name kFire("Fire_Primary");
    if (SceneObject* w = firePrimary_.get()) w->sendMessage(kFire, {}, Receiver::Optional);
}

void GameplayUI::BuyStormPower() {
    if (RunState::current().isGameOver || RunState::current().blnPause || isShowLoading) return;
    if (storedCash() < nosCost) return;
    if (toVehicle(kStartNOSPower) == 0) return;
    showCashMinusEffect(nosCost);
}

// --- cash spent ---

void GameplayUI::showCashMinusEffect(int cash) {
    counters::add(keys::totalcash, -cash);
    if (SceneObject* total = objectOf(tmCash))
        Tween::punchScale(*total, Vec3{0.04f, 0.11f, 0}, TweenOptions{.time = 0.5f});
    TextMesh* minus = tmCashMinusDisplay.get();
    if (!minus) return;
    SceneObject& o = minus->object();
    o.setActive(true);
    minus->text = "-$" + std::to_string(cash);
    const Color gold{1, 0.855f, 0.211f, 1};
    minus->color = gold;
    if (minus->drawnMaterial())
        if (Material* m = minus->material()) m->setMainColor(gold.vec());
    Tween::moveTo(o, TweenGoal::y(-2), slideOptions(1, "hidecashminus", &object()));
    if (Tween::getAlpha && Tween::getAlpha(o)) Tween::fadeTo(o, 0, slideOptions(1));
}

void GameplayUI::hidecashminus() {
    SceneObject* o = objectOf(tmCashMinusDisplay);
    if (!o) return;
    o->setActive(false);
    o->setLocalPosition(kCashMinusPlace);
}

// --- helpers ---

int GameplayUI::toVehicle(Name order) const {
    SceneObject* truck = trPlayerTruck.get();
    return truck ? truck->sendMessage(order, {}, Receiver::Optional) : 0;
}

void GameplayUI::setPopupBackground(bool on) {
    if (SceneObject* bg = goPopupbg.get())
        if (Renderer* r = bg->getComponent<Renderer>()) r->setEnabled(on);
}

void GameplayUI::slide(const ObjectRef& target, float x) {
    if (SceneObject* o = target.get())
        Tween::moveTo(*o, TweenGoal::x(x), slideOptions(kSlideSeconds));
}

// --- trace ---

namespace {
void traceAmmunition(const World&, TraceLine& line) {
    const GameplayUI* hud = GameplayUI::current();
    if (!hud) return;
    line.add("rightsideAmmos", hud->rightsideAmmos);
    line.add("leftsideAmmos", hud->leftsideAmmos);
}
[[maybe_unused]] const bool registered = registerTraceSource(&traceAmmunition);
}  // namespace

}  // namespace ir
