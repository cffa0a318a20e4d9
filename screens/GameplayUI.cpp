/*
 * Turns touches, keys and vehicle messages into fire orders, reloads, purchases, popups and the
 * end of the run, and keeps the cash, distance, ammunition and life displays current. Touches
 * arrive at processButtonsDown and processButtonsUp; pressButton then chooses by button name, and
 * back() and togglePause() go through it too. popups_ holds what is open, and the run resumes once
 * it is empty. Rounds live in the weapons: the HUD hands them stored counts at start, then reads
 * them back and saves them. RunState carries pause, life and game over, while Settings keeps
 * counts and the best distance.
 */
#include "screens/GameplayUI.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "animation/FadeEffects.h"
#include "core/Armament.h"
#include "core/CommonFunctions.h"
#include "core/RunRecords.h"
#include "core/RunState.h"
#include "core/SceneLookup.h"
#include "core/SettingsKeys.h"
#include "core/StoredCounters.h"
#include "core/VehicleChoice.h"
#include "input/FocusNavigator.h"
#include "input/ObserverCollider.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/World.h"
#include "platform/services/Ads.h"
#include "platform/settings/Settings.h"
#include "platform/tween/Tween.h"
#include "screens/HudScreen.h"
#include "screens/ScreenControls.h"

namespace ir {

// Ops are reached by these texts: tweens finish with "pausePopupShown", "blinkon" or
// "hidecashminus", and startRoutine() is given "MainMenu" or "Restart". An op renamed here must be
// renamed where its text is passed, since the compiler does not link the two.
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
    c.field("tmGameOverBest", &GameplayUI::tmGameOverBest);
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
    c.field("navigator", &GameplayUI::navigator);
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
    c.op("pausePopupShown", &GameplayUI::pausePopupShown);
    c.op("closePopup", &GameplayUI::closePopup);
    c.op("showHelp", &GameplayUI::showHelp);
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

// The HUD created last, or null when there is none. onCreate() sets it and onDestroy() clears it.
Ref<GameplayUI> g_hud;
const Name kSaveMeBlink("SaveMeBlink");
const Name kKillPlayer("KillPlayer");
const Name kStartNOSPower("startNOSPower");
const Name kAddBullets("AddBullets");

constexpr const char* kNotEnoughCash = "Ooops!!!\n\nYou don't have\n\nenough cash";
// refillLife() uses this width both for the bar's scale and for the divider, so the two must stay
// the same number. At the start of a run the width comes from the scene's bar instead.
constexpr float kLifeBarWidth = 10;  // local x scale of a full bar after a save-me
constexpr Vec3 kLifeBarPlace{0, 0, -0.2f};
constexpr Vec3 kCashMinusPlace{0, -0.34f, -0.2f};
constexpr float kReloadBlinkScale = 7;
constexpr float kGameOverCameraY = 4.3f;

// What the not-enough-cash popup's OK leads to.
enum MessageAfter { kResume = 0, kDeath = 1 };

// One row per shop button: its name, the ammunition, the price and the rounds. "btn200_rockets"
// sells 200 rockets for 25 cash. openShop() gives the focus to "btn100_" plus the ammunition name,
// so each kind needs a button of that name.
constexpr std::array<GameplayUI::ShopOffer, 12> kShopOffers{{
    {"btn100_bullets", "bullets", 40, 100},
    {"btn200_bullets", "bullets", 100, 200},
    {"btn400_bullets", "bullets", 220, 400},
    {"btn500_bullets", "bullets", 300, 500},
    {"btn100_rockets", "rockets", 10, 100},
    {"btn200_rockets", "rockets", 25, 200},
    {"btn400_rockets", "rockets", 60, 400},
    {"btn500_rockets", "rockets", 80, 500},
    {"btn100_missiles", "missiles", 5, 100},
    {"btn200_missiles", "missiles", 15, 200},
    {"btn400_missiles", "missiles", 40, 400},
    {"btn500_missiles", "missiles", 60, 500},
}};

// The primary side counts and reloads bullets only for these codes; the launcher codes below do
// the same for the secondary side. CheckReload() offers no reload to a side whose code is in
// neither list.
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
    return selectedTank();
}

int storedCash() {
    return counters::cash();
}

// Writes a number without touching the heap (the counters are rebuilt while the run plays).
void showNumber(const Ref<TextMesh>& display, int value) {
    TextMesh* t = display.get();
    if (!t) return;
    // The longest int, -2147483648, takes 11 characters, so the conversion always fits and its
    // error result need not be checked.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    t->text.assign(digits, end);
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
    screens::playSound(source);
}

TweenOptions slideOptions(float seconds, std::string_view onComplete = {}, ObjectRef target = {}) {
    // Pausing sets the time scale to 0, and popups must still slide then, so these tweens ignore
    // it. onComplete names an op on the target object; left empty, nothing is called at the end.
    return TweenOptions{.time = seconds,
                        .easing = Ease::linear,
                        .space = Space::Self,
                        .ignoreTimeScale = true,
                        .onComplete = onComplete,
                        .onCompleteTarget = target};
}

std::string upper(std::string s) {
    // Only the letters a to z change; other bytes are kept, so the result has the same length as
    // the input.
    for (char& ch : s)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return s;
}

bool isOfferButton(std::string_view name, const GameplayUI::ShopOffer*& offer) {
    // offer is written only on a match. The caller must not read it after a false result, when it
    // still holds what it held before.
    for (const auto& o : kShopOffers)
        if (name == o.button) {
            offer = &o;
            return true;
        }
    return false;
}

}  // namespace

const std::array<GameplayUI::ShopOffer, 12>& GameplayUI::shopOffers() {
    return kShopOffers;
}

int GameplayUI::savemePrice(int earlier) {
    // The price rises with the continues already offered: 100 for the first, 300 for the second,
    // 500 for the third, then kSavemeLastPrice. A negative count also gets the last price.
    return earlier >= 0 && earlier < 3 ? 100 + 200 * earlier : kSavemeLastPrice;
}

GameplayUI* GameplayUI::current() {
    return g_hud.get();
}

// --- creation and start ---

void GameplayUI::onCreate() {
    // Set at creation so that current() answers before onStart() has run. The price labels are
    // written once, from the costs this component holds at that moment.
    g_hud = this;
    show(tmLeftReloadCost, "$" + std::to_string(reloadCost));
    show(tmRightReloadCost, "$" + std::to_string(reloadCost));
    show(tmNOSCost, "$" + std::to_string(nosCost));
}

void GameplayUI::onStart() {
    // The reload buttons' shown position is measured from the missile icon. With the icon at x = 5
    // it is 7: the left button then slides to +7 and the right one to -7. screenChanged() repeats
    // the sum.
    if (SceneObject* missile = trMissileLeft.get()) reloadPosition = missile->position().x + 2;

    SceneObject* truck = findNamed(world(), "playertruck");
    trPlayerTruck = truck;
    trCamMain = findNamed(world(), "Main Camera");
    SceneObject* gui = findNamed(world(), "GUI/camGUI");
    camGUI = gui ? gui->getComponent<Camera>() : nullptr;
    goPopupPause = findNamed(world(), "Popup/popup_pause");
    // The title and message lines are children of the purchase popup. If either is missing its
    // reference stays empty and show() skips it.
    if (SceneObject* inApp = goPopupInApp.get()) {
        SceneObject* msg = inApp->find("msg");
        SceneObject* title = inApp->find("title");
        tmInAppMsg = msg ? msg->getComponent<TextMesh>() : nullptr;
        tmInAppTitle = title ? title->getComponent<TextMesh>() : nullptr;
    }
    // The fire orders go to these two objects. If one is not found here, the fire methods look it
    // up again at the press.
    firePrimary_ = findNamed(world(), "Weapon_Primary");
    fireSecondary_ = findNamed(world(), "Weapon_Secondary");
    screen_ = world().findComponent<HudScreen>(true);

    // Every button gets the same two handlers, which tell the buttons apart by object name.
    // Entries without an object or a collider are skipped and so answer no touch.
    for (const ObjectRef& ref : allColliders) {
        SceneObject* o = ref.get();
        ObserverCollider* b = o ? o->getComponent<ObserverCollider>() : nullptr;
        if (!b) continue;
        b->TouchDown +=
            ObserverColliderTouchEventHandler::of(this, &GameplayUI::processButtonsDown);
        b->TouchUp += ObserverColliderTouchEventHandler::of(this, &GameplayUI::processButtonsUp);
    }
    popups_.setButtons(allColliders);
    popups_.setNavigator(navigator.get());

    trLifeBar = findNamed(world(), "GUI/top_center_lifebar/bar_green");
    const int s = selectedVehicle();
    cntLife =
        CommonFunctions::getGameDictionaryData(CommonFunctions::dictionaryKey(s, "resistance"));
    lifebarVal = parseDecimal(cntLife, CommonFunctions::dictionaryKey(s, "resistance"));
    const float width = trLifeBar ? trLifeBar->localScale().x : 0.0f;
    // Bar scale lost per point of life. A bar 10 wide and a resistance of 200 give 0.05 per point.
    // Zero or negative resistance gives 0, which avoids the division and leaves the bar unmoved by
    // hits.
    lifebarDivider = lifebarVal > 0 ? width / static_cast<float>(lifebarVal) : 0.0f;
    // The shared life starts equal to the bar's full value. LifebarMinus() only reads it, so
    // whoever deals the damage must lower it first.
    RunState::current().cntPlayerLife = lifebarVal;

    strWeapon1 = typeCode(
        CommonFunctions::getGameDictionaryData(CommonFunctions::dictionaryKey(s, "weapon1")));
    const std::string weapon2 =
        CommonFunctions::getGameDictionaryData(CommonFunctions::dictionaryKey(s, "weapon2"));
    // The catalogue writes the text "null" for a vehicle without a second weapon. It is kept
    // whole, because typeCode() would cut it to "ll" and the test below would miss it.
    strWeapon2 = weapon2 == "null" ? "null" : typeCode(weapon2);

    setActive(trPause, true);
    // All three ammunition icons go off first, then the ones that match the vehicle's weapon codes
    // come on, whatever state the scene left them in.
    setActive(trBulletRight, false);
    setActive(trRocketLeft, false);
    setActive(trMissileLeft, false);

    if (isBulletType(strWeapon1)) {
        setActive(trBulletRight, true);
        SetAmmo("bullets");
    }
    if (strWeapon2 == "null") {
        // With no second weapon the left counter has nothing to show, so its whole object is
        // switched off rather than left at zero.
        if (SceneObject* counter = objectOf(tmLeftAmmos2)) counter->setActive(false);
    } else if (strWeapon2 == "RL") {
        setActive(trRocketLeft, true);
        SetAmmo("rockets");
    } else if (strWeapon2 == "ML") {
        setActive(trMissileLeft, true);
        SetAmmo("missiles");
    }
    // Only the fire buttons and the shops of what the vehicle carries are there.
    for (const ObjectRef& ref : allColliders)
        if (SceneObject* b = ref.get()) {
            if (b->name() == "btnRocketLeft") b->setActive(strWeapon2 == "RL");
            if (b->name() == "btnMissileLeft") b->setActive(strWeapon2 == "ML");
            if (b->name() == "btnGrenadeLeft") b->setActive(strWeapon2 == "GL");
        }
    for (const char* ammo : {"bullets", "rockets", "missiles"})
        if (SceneObject* pause = goPopupPause.get())
            if (SceneObject* b = pause->find(std::string("btnShop_") + ammo))
                b->setActive(carries(ammo));

    // Side 0 is the right button and side 1 the left. The rest sizes must be taken before
    // CheckReload() below can start a blink, because blinkon() and hideReload() restore the size
    // from here.
    for (int side = 0; side < 2; ++side)
        if (SceneObject* b = (side ? goReloadLeft : goReloadRight).get())
            reloadScale_[static_cast<std::size_t>(side)] = b->localScale();

    setCount(false, rightsideAmmos);
    setCount(true, leftsideAmmos);
    // Must follow SetAmmo(): a run that starts with few rounds and enough cash is offered its
    // reload at once.
    CheckReload();

    // The HUD starts first, so each weapon begins with the stored count of its side.
    for (auto [weapon, count] :
         {std::pair{&firePrimary_, rightsideAmmos}, std::pair{&fireSecondary_, leftsideAmmos}})
        if (SceneObject* w = weapon->get())
            for (Armament* a : w->getComponents<Armament>()) a->takeHudCount(count);
}

// --- every frame, paused or not ---

void GameplayUI::onFrame() {
    // When the options panel closes, the highlight goes back to the button that opened it, so keys
    // and pad carry on in the pause popup.
    if (options_.closedNow()) {
        popups_.refocus();
        popups_.focusButton("btnOptions");
    }
    // Hundredths of a mile, rounded as the two decimals shown.
    const double miles = static_cast<double>(RunState::current().runDistance * kMilesPerUnit);
    const int hundredths = records::hundredths(RunState::current().runDistance);
    // The text is rebuilt only when the shown figure changes, not each frame. A move from 1.251 to
    // 1.252 miles leaves it alone.
    if (hundredths != shownHundredths_) {
        shownHundredths_ = hundredths;
        // to_chars and from_chars ignore the locale: the best distance is stored as 1.25
        // whatever the player's decimal separator.
        char text[32];
        const auto end =
            std::to_chars(text, text + sizeof text, miles, std::chars_format::fixed, 2).ptr;
        // dispMiles is read back from the text, so the best distance that endOfLife() stores is
        // the very figure the player saw, such as 1.25 and not 1.2519.
        std::from_chars(text, end, dispMiles);
        if (TextMesh* t = tmDistance.get()) t->text.assign(text, end);
    }
    const int cash = storedCash();
    // Cash is read from the store each frame, so a change made by other code shows up without a
    // call to the HUD.
    if (cash != shownCash_) {
        shownCash_ = cash;
        showNumber(tmCash, cash);
    }

    // A player who leaves the window finds the run paused on return, and resumes it.
    if (Input::focusLost() && takesInput() && !RunState::current().isGameOver && !lifeOver_) {
        // With nothing open, the pause popup is opened and the next line pauses at once instead of
        // waiting for its slide. A pause popup already sliding in is caught the same way. If
        // another popup is open, no pause popup is added over it.
        if (!popups_.any()) openPause();
        if (popups_.isOpen(goPopupPause)) doPause();
    }
}

void GameplayUI::onDestroy() {
    // Cleared only if it still points here. When a new HUD is created before the old one is
    // destroyed, the old one must not wipe out the new pointer.
    if (g_hud.get() == this) g_hud = nullptr;
}

// --- buttons ---

bool GameplayUI::takesInput() const {
    // False while a scene loads, while leave() waits, during an ad and while the options panel is
    // open. It does not test pause or game over; callers check those themselves, since popup
    // buttons must work while paused.
    return !isShowLoading && !leaving_ && !CommonFunctions::isShowingAd() && !options_.isOpen();
}

void GameplayUI::processButtonsDown(ObserverTouch& touch) {
    ObserverCollider* c = touch.TouchCollider.get();
    // Only the guns act on the press; the other buttons wait for the release in
    // processButtonsUp(). Their names have no branch in pressButton(), so letting go of a fire
    // button does not fire again.
    if (!c || !takesInput()) return;
    const RunState& run = RunState::current();
    if (run.isGameOver || run.blnPause) return;
    screens::tintPressed(&c->object());
    if (popups_.any()) return;  // the pause popup sliding in holds the guns already
    const std::string& name = c->object().name();
    if (name == "btnGrenadeLeft" || name == "btnRocketLeft" || name == "btnBulletLeft" ||
        name == "btnMissileLeft")
        Start_Machinegun_Left();
    else if (name == "btnBulletRight")
        Start_Machinegun_Right();
}

void GameplayUI::processButtonsUp(ObserverTouch& touch) {
    ObserverCollider* c = touch.TouchCollider.get();
    if (!c || !takesInput()) return;
    // The tint is undone before the cancelled test, otherwise a button whose touch was taken away
    // would stay in its pressed colour.
    screens::tintReleased(&c->object());
    // A touch the platform took away (focus lost) lets the button go without pressing it.
    if (touch.Cancelled) return;
    if (c->object().compareTag("tagButtonClickable")) play(asbuttonclick);
    pressButton(c->object().name());
}

void GameplayUI::pressButton(std::string_view name) {
    // Shared by touches, keys and the pad, so each rule is kept here once. The order matters:
    // first the game-over buttons, then those of open popups, last the run's own buttons, which
    // are refused while paused or while any popup is open.
    if (!takesInput()) return;
    RunState& run = RunState::current();
    if (name == "btnMainMenuGameOver" || name == "btnRestartGameOver") {
        // These two buttons belong to the game-over panel and do nothing before the run has ended.
        // The reverse holds just below: after the end no other button is answered.
        if (!run.isGameOver) return;
        static const Name kMenu("MainMenu"), kRestart("Restart");
        startRoutine(name == "btnMainMenuGameOver" ? kMenu : kRestart);
        return;
    }
    if (run.isGameOver) return;

    // The popups' buttons answer only while their popup is open; they work while paused.
    if (popups_.isOpen(goPopupPause)) {
        if (name == "btnResume") {
            play(asbuttonclick);
            hidePopup(goPopupPause);
            // The run resumes only when nothing else is open. If a help popup is still up, closing
            // the pause must leave the game paused for it.
            if (!popups_.any()) doResume();
            return;
        }
        if (name == "btnMainMenu" || name == "btnRestart") {
            popups_.closeAll();
            setPopupBackground(false);
            // leave() waits in scaled time, and at scale 0 that wait would not end, so the run is
            // resumed before the routine starts.
            doResume();
            static const Name kMenu("MainMenu"), kRestart("Restart");
            startRoutine(name == "btnMainMenu" ? kMenu : kRestart);
            return;
        }
        if (name == "btnOptions") {
            // The panel goes under the pause popup's parent, beside the popup and not inside it.
            // While it is open takesInput() is false, so the buttons below it do not answer.
            if (SceneObject* pause = goPopupPause.get()) OptionsUI::open(options_, pause->parent());
            return;
        }
        for (const char* ammo : {"bullets", "rockets", "missiles"})
            if (name == std::string("btnShop_") + ammo) {
                openShop(ammo);
                return;
            }
    }
    for (const char* ammo : {"bullets", "rockets", "missiles"}) {
        const ObjectRef shop = shopOf(ammo);
        if (!popups_.isOpen(shop)) continue;
        if (name == std::string("btnClose_") + ammo) {
            closePopup(shop.get());
            return;
        }
        const ShopOffer* offer = nullptr;
        // The offer must also match the shop that is open: with the rockets shop up,
        // "btn100_bullets" buys nothing.
        if (isOfferButton(name, offer) && std::string_view(offer->ammo) == ammo) {
            OpenPopupAmmo(offer->rounds, offer->ammo, shop, offer->price);
            return;
        }
    }
    if (popups_.isOpen(goPopupSaveme)) {
        if (name == "btnSaveMeOk") return SavemeYes();
        if (name == "btnSaveMeCancel") return SavemeNo();
    }
    if (popups_.isOpen(goPopupInApp)) {
        if (name == "btnOk") {
            // doneOk() comes first because it may open the not-enough-cash message. closePopup()
            // then finds a popup still open and leaves the run paused; the other way round the
            // game would resume for a moment.
            doneOk();
            closePopup(goPopupInApp.get());
            return;
        }
        if (name == "btnCancel") return closePopup(goPopupInApp.get());
    }
    if (popups_.isOpen(goSocialPopup) && name == "btnMessageOK") return closeMessage();
    if (name == "btnHollowOK" && popups_.isOpen(goPopupHollow)) {
        closePopup(goPopupHollow.get());
        // Pressing OK on a help popup stores its flag, and the life and tornado popups below do
        // the same with their own keys. Closing a popup in another way leaves the flag as it was.
        Settings::current().setInt(keys::showhollowhelp, 1);
        return;
    }
    if (name == "btnLifeOK" && popups_.isOpen(goPopupLife)) {
        Settings::current().setInt(keys::showlifehelp, 1);
        return closePopup(goPopupLife.get());
    }
    if (name == "btnTornadoOK" && popups_.isOpen(goPopupTornado)) {
        Settings::current().setInt(keys::showtornadohelp, 1);
        return closePopup(goPopupTornado.get());
    }

    // The run's own buttons: not while paused, nor while a popup is sliding in.
    if (run.blnPause || popups_.any()) return;
    if (name == "btnPause") {
        play(asbuttonclick);
        openPause();
    } else if (name == "btnAddRightAmmo") {
        reload(false);
    } else if (name == "btnAddLeftAmmo") {
        reload(true);
    } else if (name == "btnNOS") {
        BuyStormPower();
    } else if (name == "btnAmmoRight") {
        if (isBulletType(strWeapon1)) openShop("bullets");
    } else if (name == "btnAmmoLeft") {
        // The left counter opens the shop of the launcher on board. Grenades have no shop, so with
        // "GL" the press does nothing.
        if (strWeapon2 == "RL") openShop("rockets");
        if (strWeapon2 == "ML") openShop("missiles");
    }
}

void GameplayUI::back() {
    if (!takesInput() || RunState::current().isGameOver) return;
    // Only the topmost popup is answered, by pressing the button that dismisses it, so back
    // follows the same path and the same checks as a touch. With nothing open it opens the pause.
    const SceneObject* top = popups_.top();
    if (!top) return pressButton("btnPause");
    const ObjectRef ref = top->ref();
    if (ref == goPopupPause) return pressButton("btnResume");
    // Declining a continue ends the run: the player does that with the button itself.
    if (ref == goPopupSaveme) {
        popups_.focusButton("btnSaveMeCancel");
        return;
    }
    if (ref == goSocialPopup) return pressButton("btnMessageOK");
    if (ref == goPopupInApp) return pressButton("btnCancel");
    for (const char* ammo : {"bullets", "rockets", "missiles"})
        if (ref == shopOf(ammo)) return pressButton(std::string("btnClose_") + ammo);
    if (ref == goPopupHollow) return pressButton("btnHollowOK");
    if (ref == goPopupLife) return pressButton("btnLifeOK");
    if (ref == goPopupTornado) return pressButton("btnTornadoOK");
}

void GameplayUI::togglePause() {
    if (!takesInput() || RunState::current().isGameOver) return;
    if (!popups_.any()) return pressButton("btnPause");
    // A pause popup covered by another one is left alone; the one on top has to be closed first.
    if (popups_.top() == goPopupPause.get()) pressButton("btnResume");
}

// --- popups ---

void GameplayUI::showPopup(const ObjectRef& popup, std::string_view mainButton) {
    // Returns before anything is registered when the popup is missing. Otherwise it is made
    // active, slid in (the pause along y, the others along x) and entered in popups_, which makes
    // pressButton() answer its buttons. mainButton is the button to focus.
    SceneObject* o = popup.get();
    if (!o) return;
    o->setActive(true);
    setPopupBackground(true);
    if (popup == goPopupPause)
        Tween::moveTo(*o, TweenGoal::y(kPauseShownY),
                      slideOptions(kSlideSeconds, "pausePopupShown", &object()));
    else
        slide(popup, kPopupShownX);
    // Registered at once, not at the end of the slide, so the run's own buttons are refused as
    // soon as the popup starts to move.
    popups_.opened(*o, mainButton);
}

bool GameplayUI::hidePopup(const ObjectRef& popup) {
    SceneObject* o = popup.get();
    // False means the popup was missing or not open, and nothing has changed. Loops that close
    // every popup break on false, since top() would keep returning the same object. The popup
    // slides away but stays active.
    if (!o || !popups_.closed(*o)) return false;
    if (popup == goPopupPause)
        Tween::moveTo(*o, TweenGoal::y(kPauseHiddenY), slideOptions(kSlideSeconds));
    else
        slide(popup, kPopupHiddenX);
    // The dimming stays as long as one popup is left. Code that swaps popups opens the new one
    // before hiding the old, so it does not flicker off between them.
    if (!popups_.any()) setPopupBackground(false);
    return true;
}

void GameplayUI::openPause() {
    // The run goes on while the popup slides in; it pauses when the slide is done.
    if (SceneObject* pause = goPopupPause.get())
        if (SceneObject* options = pause->find("btnOptions")) options->setActive(true);
    showPopup(goPopupPause, "btnResume");
}

void GameplayUI::pausePopupShown() {
    // This runs when the slide ends, and by then the popup may be closed or the vehicle dead.
    // Without the test the time scale would drop to 0 with no popup left to bring it back.
    if (!popups_.isOpen(goPopupPause) || RunState::current().isGameOver || lifeOver_) return;
    doPause();
}

void GameplayUI::closePopup(SceneObject* goPopup) {
    if (!goPopup) return;
    hidePopup(goPopup->ref());
    // The run resumes once the last popup has gone. CheckReload() follows because a purchase may
    // have changed the cash and the rounds.
    if (!popups_.any()) doResume();
    CheckReload();
}

void GameplayUI::showMessage(int after) {
    // Remembered for closeMessage(): kResume goes back to the run, kDeath ends it.
    messageAfter_ = after;
    show(tmMessage, kNotEnoughCash);
    showPopup(goSocialPopup, "btnMessageOK");
    doPause();
}

void GameplayUI::closeMessage() {
    hidePopup(goSocialPopup);
    if (messageAfter_ == kDeath) {
        // Reset before SavemeNo(), so the choice does not carry over to a later message.
        // SavemeNo() resumes the game itself, hence the early return.
        messageAfter_ = kResume;
        SavemeNo();
        return;
    }
    if (!popups_.any()) doResume();
    CheckReload();
}

void GameplayUI::showHelp(const std::string& power) {
    doPause();
    const ObjectRef popup = power == "hollow"    ? goPopupHollow
                            : power == "life"    ? goPopupLife
                            : power == "tornado" ? goPopupTornado
                                                 : ObjectRef();
    if (!popup) return;
    const char* ok = power == "hollow" ? "btnHollowOK"
                     : power == "life" ? "btnLifeOK"
                                       : "btnTornadoOK";
    showPopup(popup, ok);
}

// --- the ammunition shop ---

ObjectRef GameplayUI::shopOf(const std::string& ammoName) const {
    // Gives an empty reference for a name without a shop, "grenades" among them; openShop() then
    // refuses.
    if (ammoName == "bullets") return goPopupbullets;
    if (ammoName == "rockets") return goPopuprockets;
    if (ammoName == "missiles") return goPopupmissiles;
    return {};
}

bool GameplayUI::carries(const std::string& ammoName) const {
    // Decides by the weapon codes read at the start, not by the rounds left: a vehicle with an
    // empty rocket launcher still carries rockets and may buy them.
    if (ammoName == "bullets") return isBulletType(strWeapon1);
    if (ammoName == "rockets") return strWeapon2 == "RL";
    if (ammoName == "missiles") return strWeapon2 == "ML";
    if (ammoName == "grenades") return strWeapon2 == "GL";
    return false;
}

void GameplayUI::openShop(const std::string& ammoName) {
    const ObjectRef shop = shopOf(ammoName);
    if (!shop || !carries(ammoName) || RunState::current().isGameOver || lifeOver_) return;
    if (!RunState::current().blnPause) doPause();
    // The shop opens before the pause popup is hidden, so popups_ is not empty in between and the
    // dimming stays on. Opened straight from the run, the shop finds no pause popup and
    // hidePopup() just returns false.
    showPopup(shop, std::string("btn100_") + ammoName);
    hidePopup(goPopupPause);
}

void GameplayUI::OpenPopupAmmo(int ammoNumbers, const std::string& ammoName,
                               const ObjectRef& goPopup, int deductCash) {
    if (!carries(ammoName)) {
        log::error("GameplayUI: the vehicle carries no " + ammoName + " to buy");
        return;
    }
    // Nothing is charged here: the offer is kept in the purchased fields until doneOk(). For 200
    // rockets they hold "rockets", 25 and 200.
    totalcash = storedCash();
    purchasedAmmoname = ammoName;
    purchasedCashValue = deductCash;
    purchasedAmmoNumbers = ammoNumbers;
    show(tmInAppTitle, "Purchase Ammo");
    if (totalcash < deductCash) {
        // An empty name means that no offer is pending, so a later doneOk() has nothing to sell.
        purchasedAmmoname.clear();
        showMessage(kResume);
    } else {
        show(tmInAppMsg, "You are going to purchase\n\n " + upper(ammoName) + " - " +
                             std::to_string(ammoNumbers) + "\n\n with " +
                             std::to_string(deductCash) + " cash");
        showPopup(goPopupInApp, "btnOk");
    }
    // Hidden last, once the confirmation or the message is open, so there is a popup open
    // throughout.
    hidePopup(goPopup);
}

bool GameplayUI::doneOk() {
    if (purchasedAmmoname.empty()) return false;  // paid once
    // The name is taken out before anything else happens, so a second call finds it empty and
    // neither charges nor delivers again.
    const std::string ammo = std::exchange(purchasedAmmoname, std::string());
    const bool secondary = ammo != "bullets";
    Armament* weapon = secondary ? secondaryWeapon() : primaryWeapon();
    // Checked before charging: without a weapon to receive the rounds the player keeps the cash.
    if (!carries(ammo) || !weapon) {
        log::error("GameplayUI: no weapon for the " + ammo + " bought; nothing charged");
        return false;
    }
    // The cash may have changed since the offer (a storm power bought meanwhile): read it now.
    if (!charge(purchasedCashValue)) {
        showMessage(kResume);
        return false;
    }
    totalcash = storedCash();
    (secondary ? leftsideAmmos : rightsideAmmos) += purchasedAmmoNumbers;
    // The weapon owns the rounds, so they are sent to it. refilled() then reads its count back
    // over the sum made above, and that count is what gets shown and stored.
    if (SceneObject* w = weaponObject(secondary))
        w->sendMessage(kAddBullets, purchasedAmmoNumbers, Receiver::Optional);
    refilled(secondary);
    showSpent(purchasedCashValue);
    showNumber(tmCash, storedCash());
    return true;
}

// --- ammunition ---

void GameplayUI::SetAmmo(const std::string& ammoName) {
    // Loads the stored count into the right side for bullets and the left side for the other
    // three; an unknown name changes nothing. The ammunition name is itself the settings key.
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

SceneObject* GameplayUI::weaponObject(bool secondary) const {
    // Searched below the truck on each call, so a truck that has gone gives null and the callers
    // skip their work.
    SceneObject* truck = trPlayerTruck.get();
    return truck ? truck->find(secondary ? "Weapon_Secondary" : "Weapon_Primary") : nullptr;
}

Armament* GameplayUI::primaryWeapon() const {
    SceneObject* w = weaponObject(false);
    return w ? w->getComponent<Armament>() : nullptr;
}

Armament* GameplayUI::secondaryWeapon() const {
    SceneObject* w = weaponObject(true);
    return w ? w->getComponent<Armament>() : nullptr;
}

void GameplayUI::storeSecondary(int count) const {
    // Each launcher type has its own key. With any other code key is null and nothing is written,
    // so a vehicle without a launcher does not overwrite another one's rounds.
    const char* key = strWeapon2 == "GL"   ? keys::grenades
                      : strWeapon2 == "RL" ? keys::rockets
                      : strWeapon2 == "ML" ? keys::missiles
                                           : nullptr;
    if (key) Settings::current().setInt(key, count);
}

void GameplayUI::UpdateBulletCounter() {
    // The message does not say which weapon fired, so both counts are read: a burst still
    // firing after the other button was pressed is counted on its own side.
    for (bool secondary : {false, true})
        if (readCount(secondary)) storeCount(secondary);
    CheckReload();
}

void GameplayUI::BulletCounterRight() {
    refilled(false);
}

void GameplayUI::BulletCounterLeft() {
    refilled(true);
}

void GameplayUI::setCount(bool secondary, int count) {
    // Remembers the last number written per side, so an unchanged count does not rebuild the text.
    int& shownCount = shownCount_[secondary ? 1 : 0];
    if (count == shownCount) return;
    shownCount = count;
    showNumber(secondary ? tmLeftAmmos2 : tmLeftAmmos1, count);
}

bool GameplayUI::readCount(bool secondary) {
    const Armament* w = secondary ? secondaryWeapon() : primaryWeapon();
    // The weapon's own count replaces the HUD's copy. Without a weapon the copy is kept and false
    // tells the caller not to store it.
    if (!w) return false;
    int& count = secondary ? leftsideAmmos : rightsideAmmos;
    count = w->roundsLeft();
    setCount(secondary, count);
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
    const int count = secondary ? leftsideAmmos : rightsideAmmos;
    const int threshold = secondary ? showReloadSecondaryAfter : showReloadPrimaryAfter;
    // Above the threshold the reload is no longer needed. With a threshold of 20, 21 rounds hide
    // the button and 20 leave it, which matches the test in CheckReload().
    if (count > threshold && reloadShown(secondary)) hideReload(secondary);
    storeCount(secondary);
}

// --- reload buttons ---

void GameplayUI::CheckReload() {
    // A side is offered its reload when it is armed, at or below its threshold, and the cash
    // covers the cost. With a threshold of 20 and a cost of 50, 20 rounds and 50 cash are enough,
    // while 21 rounds or 49 cash are not.
    const int cash = storedCash();
    for (bool secondary : {false, true}) {
        const bool armed = secondary ? isLauncherType(strWeapon2) : isBulletType(strWeapon1);
        const int count = secondary ? leftsideAmmos : rightsideAmmos;
        const int threshold = secondary ? showReloadSecondaryAfter : showReloadPrimaryAfter;
        const bool offer = armed && count <= threshold && cash >= reloadCost;
        SceneObject* button = (secondary ? goReloadLeft : goReloadRight).get();
        if (!button) continue;
        if (offer && !reloadShown(secondary)) {
            // Set before the slide begins, so calls made while the button is still moving do not
            // start the slide again.
            reloadShown_[secondary ? 1 : 0] = true;
            const float side = secondary ? 1.0f : -1.0f;
            Tween::moveTo(*button, TweenGoal::x(side * reloadPosition),
                          slideOptions(kSlideSeconds, "blinkon", &object()));
        } else if (reloadShown(secondary) && cash < reloadCost) {
            // Offered while the cash lasted: a button that would refuse the press goes.
            hideReload(secondary);
        }
    }
}

void GameplayUI::blinkon() {
    // The end of a slide does not say which button arrived, so both sides are checked. A button
    // hidden during its slide is no longer marked as shown and gets no blink.
    for (bool secondary : {false, true}) {
        SceneObject* button = (secondary ? goReloadLeft : goReloadRight).get();
        if (!button || !reloadShown(secondary)) continue;
        const bool armed = secondary ? isLauncherType(strWeapon2) : isBulletType(strWeapon1);
        if (!armed) continue;
        // A new blink starts from the button's rest size, so blinks never drift or stack.
        const Vec3 rest = reloadScale_[secondary ? 1 : 0];
        // The blink runs back and forth until it is stopped. A button that is already blinking
        // would otherwise take a half-grown size as its new base.
        Tween::stop(*button, TweenKind::Scale);
        button->setLocalScale(rest);
        TweenOptions o = slideOptions(1);
        o.loop = TweenLoop::pingPong;
        Tween::scaleTo(*button, Vec3{kReloadBlinkScale, kReloadBlinkScale, rest.z}, o);
    }
}

void GameplayUI::hideReload(bool secondary) {
    SceneObject* button = (secondary ? goReloadLeft : goReloadRight).get();
    // Cleared even when the button is missing, so the flag cannot stay set. The blink is then
    // stopped and the rest size restored, because the button must come back at its normal size.
    reloadShown_[secondary ? 1 : 0] = false;
    if (!button) return;
    Tween::stop(*button, TweenKind::Scale);
    button->setLocalScale(reloadScale_[secondary ? 1 : 0]);
    Tween::moveTo(*button, TweenGoal::x((secondary ? -1.0f : 1.0f) * kReloadHiddenX),
                  slideOptions(kSlideSeconds));
    if (SceneObject* label = button->child(0)) Tween::pause(*label);
}

void GameplayUI::placeReload(bool secondary) {
    SceneObject* button = (secondary ? goReloadLeft : goReloadRight).get();
    if (!button || !reloadShown(secondary)) return;
    // A slide still running would carry the button on to its old goal after it has been placed, so
    // it is stopped first. Hidden buttons are not touched; they use the new position when they are
    // next shown.
    Tween::stop(*button, TweenKind::Move);
    Vec3 p = button->localPosition();
    p.x = (secondary ? 1.0f : -1.0f) * reloadPosition;
    button->setLocalPosition(p);
}

void GameplayUI::screenChanged() {
    // The icon may have moved with the screen, so the distance is measured again before the
    // buttons on show are put in place.
    if (SceneObject* missile = trMissileLeft.get()) reloadPosition = missile->position().x + 2;
    placeReload(false);
    placeReload(true);
}

void GameplayUI::reload(bool secondary) {
    if (!takesInput() || RunState::current().isGameOver || RunState::current().blnPause) return;
    // The keys reach this too, so a press counts only while the button is on offer.
    if (!reloadShown(secondary)) return;
    Armament* weapon = secondary ? secondaryWeapon() : primaryWeapon();
    // Checked before the charge, so cash is not taken for rounds that cannot be delivered.
    if (!weapon) return;
    // The cash may have been spent since the button was offered.
    if (!charge(reloadCost)) {
        hideReload(secondary);
        return;
    }
    play(auReload);
    purchasedAmmoNumbers = secondary ? kSecondaryReloadRounds : kPrimaryReloadRounds;
    showSpent(reloadCost);
    // Both buttons go, not just the one pressed. If the other side is still short of rounds and
    // the cash suffices, the next CheckReload() brings its button back.
    hideReload(false);
    hideReload(true);
    if (SceneObject* w = weaponObject(secondary))
        w->sendMessage(kAddBullets, purchasedAmmoNumbers, Receiver::Optional);
    refilled(secondary);
}

// --- life bar and the end of life ---

void GameplayUI::LifebarMinus(int damage) {
    // Shrinks the bar and shifts it by half the loss. With 0.05 per point a hit of 30 takes 1.5
    // off the scale and moves the bar 0.75 to the left. With only 0.4 of scale left, the same hit
    // takes 0.4.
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
    if (damage > 0)
        if (HudScreen* s = screen_.get()) s->showHit();
    // The bar does not decide the death: cntPlayerLife does, and it must already have been lowered
    // when this is called.
    if (RunState::current().cntPlayerLife > 0) return;
    // Once per death: a second hit of the same step, or hits while the vehicle explodes, have
    // nothing left to end.
    if (lifeOver_ || RunState::current().isGameOver) return;
    // Stays set until SavemeYes() clears it, and keeps the shops and the pause from opening over a
    // dead vehicle.
    lifeOver_ = true;
    endOfLife();
}

void GameplayUI::endOfLife() {
    Settings& settings = Settings::current();
    // Stored before the continue is offered, so a best distance is kept whatever the player then
    // chooses, and the game-over panel can read it back.
    if (dispMiles > settings.getFloat(keys::highscore))
        settings.setFloat(keys::highscore, dispMiles);
    // The price is taken before the count goes up, so the first death asks 100. The count rises
    // even when the offer is declined or cannot be paid.
    savemeAmount = savemePrice(countSaveme);
    ++countSaveme;
    // A pause still sliding in (or any popup) gives way to what follows.
    for (SceneObject* top = popups_.top(); top; top = popups_.top())
        if (!hidePopup(top->ref())) break;
    SceneObject* popup = goPopupSaveme.get();
    // Without the popup no offer can be shown, so the run ends as if it had been declined.
    if (storedCash() < savemeAmount || !popup) {
        SavemeNo();
        return;
    }
    show(tmSavemeAmount, std::to_string(savemeAmount));
    // The offer opens before doPause(); its slide ignores the time scale and still arrives while
    // the game stands still.
    showPopup(goPopupSaveme, "btnSaveMeOk");
    doPause();
}

void GameplayUI::SavemeYes() {
    if (!popups_.isOpen(goPopupSaveme) || RunState::current().isGameOver) return;
    // Closed before the cash is checked again, so the message does not open on top of the offer.
    hidePopup(goPopupSaveme);
    if (storedCash() < savemeAmount) {
        // Cash fell since the offer: say so; the popup's OK then ends the run.
        showMessage(kDeath);
        return;
    }
    charge(savemeAmount);
    showSpent(savemeAmount);
    // Time runs again, the life is refilled and lifeOver_ is cleared before the vehicle is told.
    // Anything it does in answer meets a living player, and a later hit can end the life anew.
    if (!popups_.any()) doResume();
    refillLife();
    lifeOver_ = false;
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
        // The bar returns to a fixed size and place, not to those it had at the start, so the
        // divider is worked out again from the same width. Resistance 200 gives 10 / 200 = 0.05.
        bar->setLocalScale({kLifeBarWidth, 1, 1});
        bar->setLocalPosition(kLifeBarPlace);
    }
    lifebarDivider = lifebarVal > 0 ? kLifeBarWidth / static_cast<float>(lifebarVal) : 0.0f;
    RunState::current().cntPlayerLife = lifebarVal;
}

void GameplayUI::SavemeNo() {
    if (RunState::current().isGameOver) return;  // one death sequence, one ad
    // Nothing stays open over the death: the run must go on to show it.
    for (SceneObject* top = popups_.top(); top; top = popups_.top())
        if (!hidePopup(top->ref())) break;
    // The death must be seen and WaitForGameOver() waits for its delay, so time has to run again
    // before either begins.
    doResume();
    setPopupBackground(false);
    slide(goPopupSaveme, kPopupHiddenX);
    // Sent while isGameOver is still false; the flag is set near the end of this method, after the
    // panel texts are filled in.
    toVehicle(kKillPlayer);
    if (SceneObject* gui = goGUI.get()) {
        // Off and on again: everything under the HUD sees a deactivation and an activation.
        gui->setActive(false);
        gui->setActive(true);
    }
    if (Camera* cam = camGUI.get()) cam->object().setActive(true);
    // Copied from the live displays, so the panel repeats exactly the figures the player last saw.
    // The best distance comes from Settings, which endOfLife() has already updated.
    show(tmGameOverDistance, shown(tmDistance));
    show(tmGameOverCash, shown(tmCash));
    if (TextMesh* best = tmGameOverBest.get()) {
        char text[32];
        const auto end =
            std::to_chars(text, text + sizeof text, Settings::current().getFloat(keys::highscore),
                          std::chars_format::fixed, 2)
                .ptr;
        best->text.assign(text, end);
    }
    static const Name kWait("WaitForGameOver");
    startRoutine(WaitForGameOver(), kWait);
    if (SceneObject* cam = trCamMain.get()) {
        // Turns the camera by half a circle and lifts it to its game-over height in a tenth of a
        // second of real time.
        cam->setLocalEulerAngles({0, 180, 0});
        Tween::moveTo(*cam, TweenGoal::y(kGameOverCameraY),
                      TweenOptions{.time = 0.1f, .ignoreTimeScale = true});
    }
    // From here on this method returns at its first line, pressButton() accepts only the two
    // game-over buttons, and the fire methods refuse.
    RunState::current().isGameOver = true;
    records::keepRun(RunState::current(), selectedVehicle());
}

Routine GameplayUI::WaitForGameOver() {
    // The dimming comes on first, so its collider catches stray touches through the delay. The
    // panel appears only after the ad call returns.
    setPopupBackground(true);
    co_await wait(kGameOverDelay);
    // Never interrupts on the desktop: its stand-in ad opens and closes at once.
    if (!AdNetworks::primary() && !AdNetworks::secondary())
        log::plain("ShowFullScreenAds: no advertising network on this platform");
    CommonFunctions::ShowFullScreenAds();
    if (SceneObject* panel = goGameOverObjects.get()) {
        panel->setActive(true);
        // Entered like a popup so that keys and pad can reach its buttons, with the focus on
        // Restart.
        popups_.opened(*panel, "btnRestartGameOver");
    }
}

// --- pause, resume and leaving ---

void GameplayUI::doPause() {
    // Pauses are not counted: calling this twice and doResume() once leaves the game running. That
    // is why callers look at popups_.any() before they resume.
    Time::setTimeScale(0);
    RunState::current().blnPause = true;
    // The volume is touched only when the sound setting is on, here and in doResume(), so resuming
    // does not bring sound back for a player who switched it off.
    if (Settings::current().getInt(keys::GameSound) == 1) AudioListener::setVolume(0);
}

void GameplayUI::doResume() {
    Time::setTimeScale(1);
    RunState::current().blnPause = false;
    if (Settings::current().getInt(keys::GameSound) == 1) AudioListener::setVolume(1);
}

Routine GameplayUI::MainMenu() {
    // Hands back the routine of leave(), so both ways out share one fade, one wait and one reset.
    return leave("MainMenu");
}

Routine GameplayUI::Restart() {
    return leave("GamePlay");
}

Routine GameplayUI::leave(const char* scene) {
    // Once: a second press while the first one waits does nothing.
    if (leaving_) co_return;
    // Also makes takesInput() false, so no button, key or back press acts during the wait.
    leaving_ = true;
    // A run left from the pause ends here and counts; after a game over it has counted.
    records::keepRun(RunState::current(), selectedVehicle());
    play(asbuttonclick);
    // The screen goes black within the wait, and the next scene opens from black.
    if (auto* fade = world().findComponent<anim::FadeEffects>()) {
        // The speed is the inverse of the delay: a delay of half a second would give 2 per second,
        // enough to go from 0 to 1 in that time.
        fade->FadeSpeed = 1 / kLeaveDelay;
        fade->FadeOut();
    }
    // Scaled time: a paused run must be resumed before it can be left.
    co_await wait(kLeaveDelay);
    // Cleared only after the wait. Cleared earlier, the run could take hits or move the distance
    // display again while the screen fades.
    RunState::current().isGameOver = false;
    RunState::current().runDistance = 0;
    isShowLoading = true;
    setActive(goLoading, true);
    world().loadScene(scene);
}

// --- fire orders ---

void GameplayUI::Start_Machinegun_Left() {
    if (RunState::current().isGameOver || RunState::current().blnPause || !takesInput()) return;
    // Warns below the threshold, whether or not the shot goes ahead: with a threshold of 20 it is
    // silent at 20 rounds and speaks at 19.
    if (leftsideAmmos < showReloadSecondaryAfter) play(auReloadVoice);
    btnLeftClicked = true;
    // While the storm power runs the guns are held, but btnLeftClicked has already recorded which
    // side was asked for.
    if (RunState::current().stromstatus == StromStatus::running) return;
    if (!fireSecondary_) fireSecondary_ = world().find("Weapon_Secondary");
    static const Name kFire("Fire_Secondary");
    if (SceneObject* w = fireSecondary_.get()) w->sendMessage(kFire, {}, Receiver::Optional);
}

void GameplayUI::Start_Machinegun_Right() {
    if (RunState::current().isGameOver || RunState::current().blnPause || !takesInput()) return;
    if (rightsideAmmos < showReloadPrimaryAfter) play(auReloadVoice);
    btnLeftClicked = false;
    // The same hold as on the left side. The right side sends its own message, "Fire_Primary", and
    // reads its own count and threshold.
    if (RunState::current().stromstatus == StromStatus::running) return;
    if (!firePrimary_) firePrimary_ = world().find("Weapon_Primary");
    static const Name kFire("Fire_Primary");
    if (SceneObject* w = firePrimary_.get()) w->sendMessage(kFire, {}, Receiver::Optional);
}

void GameplayUI::BuyStormPower() {
    RunState& run = RunState::current();
    if (run.isGameOver || run.blnPause || !takesInput()) return;
    if (run.stromstatus == StromStatus::running) return;  // already running: nothing to buy
    if (storedCash() < nosCost) return;
    toVehicle(kStartNOSPower);
    // Charged only when the vehicle did start it (it may refuse, during the intro say).
    if (run.stromstatus != StromStatus::running) return;
    charge(nosCost);
    showSpent(nosCost);
}

// --- cash spent ---

bool GameplayUI::charge(int cash) {
    // Takes the whole amount or nothing. With 25 cash a price of 25 passes and leaves 0, while 26
    // is refused. A negative amount is refused too, since subtracting it would add cash.
    const int now = storedCash();
    if (cash < 0 || now < cash) return false;
    // By the change, so cash earned meanwhile by another copy of the game on this folder stays.
    counters::add(keys::totalcash, -cash);
    return true;
}

void GameplayUI::showCashMinusEffect(int cash) {
    // Charges and shows in one step. Code that has already called charge() uses showSpent()
    // instead, or the player would pay twice.
    if (!charge(cash)) {
        log::error("GameplayUI: showCashMinusEffect(" + std::to_string(cash) + ") with " +
                   std::to_string(storedCash()) + " cash; nothing charged");
        return;
    }
    showSpent(cash);
}

void GameplayUI::showSpent(int cash) {
    // Only shows the amount; the cash has been taken by then. The total gets a short punch while
    // "-$50", say, drops and fades below it.
    if (SceneObject* total = objectOf(tmCash))
        Tween::punchScale(*total, Vec3{0.04f, 0.11f, 0}, TweenOptions{.time = 0.5f});
    TextMesh* minus = tmCashMinusDisplay.get();
    if (!minus) return;
    SceneObject& o = minus->object();
    o.setActive(true);
    minus->text = "-$" + std::to_string(cash);
    const Color gold{1, 0.855f, 0.211f, 1};
    // The last fade may have left the text transparent, so the colour is set back to full alpha on
    // both the text and its material.
    minus->color = gold;
    if (minus->drawnMaterial())
        if (Material* m = minus->material()) m->setMainColor(gold.vec());
    Tween::moveTo(o, TweenGoal::y(-2), slideOptions(1, "hidecashminus", &object()));
    // getAlpha is a hook that may be unset, so it is tested before the call. An object without an
    // alpha to fade just moves and is then hidden.
    if (Tween::getAlpha && Tween::getAlpha(o)) Tween::fadeTo(o, 0, slideOptions(1));
}

void GameplayUI::hidecashminus() {
    SceneObject* o = objectOf(tmCashMinusDisplay);
    if (!o) return;
    // Hidden first and then moved back, so the next amount starts from its own place and the jump
    // is not seen.
    o->setActive(false);
    o->setLocalPosition(kCashMinusPlace);
}

// --- helpers ---

int GameplayUI::toVehicle(Name order) const {
    SceneObject* truck = trPlayerTruck.get();
    // Optional means that a truck without a receiver for the order is no error. Without a truck
    // the result is 0.
    return truck ? truck->sendMessage(order, {}, Receiver::Optional) : 0;
}

void GameplayUI::setPopupBackground(bool on) {
    SceneObject* bg = goPopupbg.get();
    if (!bg) return;
    // Only the renderer and the collider are switched; the object itself stays active.
    if (Renderer* r = bg->getComponent<Renderer>()) r->setEnabled(on);
    // The dimming catches the touches that miss the popup, so none reaches the run below.
    if (auto* c = bg->getComponent<ObserverCollider>()) c->setEnabled(on);
}

void GameplayUI::slide(const ObjectRef& target, float x) {
    if (SceneObject* o = target.get())
        Tween::moveTo(*o, TweenGoal::x(x), slideOptions(kSlideSeconds));
}

// --- trace ---

namespace {
void traceHud(const World&, TraceLine& line) {
    const GameplayUI* hud = GameplayUI::current();
    // Without a HUD the trace line is left as it is, so scenes other than the run add none of
    // these values.
    if (!hud) return;
    line.add("rightsideAmmos", hud->rightsideAmmos);
    line.add("leftsideAmmos", hud->leftsideAmmos);
    line.add("popup", hud->openPopup());
    line.add("timeScale", Time::timeScale());
}
// The variable exists for its initialiser, which registers the trace source as the program starts;
// its value is not read.
[[maybe_unused]] const bool registered = registerTraceSource(&traceHud);
}  // namespace

}  // namespace ir
