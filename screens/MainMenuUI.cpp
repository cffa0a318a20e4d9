/*
 * Runs the main menu: it prepares settings, ads, sound and buttons once, then turns touches and
 * Escape into actions. The touch handlers reduce their source to a button name and pass it to the
 * overloads taking a name, which choose the action. A requested exit, a showing ad or open options
 * stop both of those and the Escape key. While the quit question is up, blnpopup narrows the
 * actions to its two answers, and the navigator's buttons are swapped to match.
 */
#include "screens/MainMenuUI.h"

#include "core/CommonFunctions.h"
#include "core/Controls.h"
#include "core/SettingsKeys.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/render/Assets.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/services/App.h"
#include "platform/settings/Settings.h"
#include "screens/CompanySplash.h"
#include "services/GS.h"

namespace ir {

IR_COMPONENT(MainMenuUI) {
    c.field("allColliders", &MainMenuUI::allColliders);
    c.field("goLoading", &MainMenuUI::goLoading);
    c.field("objSound", &MainMenuUI::objSound);
    c.field("soundOn", &MainMenuUI::soundOn);
    c.field("soundOff", &MainMenuUI::soundOff);
    c.field("goQuitPopup", &MainMenuUI::goQuitPopup);
    c.field("navigator", &MainMenuUI::navigator);
}

namespace {

// onStart fills arrSounds slot by slot from this list, so its order must agree with the indexes bg
// and buttonclick.
const char* const kSoundObjects[MainMenuUI::length] = {"bgmusic", "sounds/buttonclick",
                                                       "sounds/swipe"};

bool isQuitButton(std::string_view name) {
    return name == "btnQuitYes" || name == "btnQuitNo";
}

std::string address(const char* key, const char* builtIn) {
    std::string stored = Settings::current().getString(key);
    // A stored address that is empty counts as none, so the built-in one is used.
    return stored.empty() ? std::string(builtIn) : stored;
}

}  // namespace

std::string MainMenuUI::storePageAddress() {
    return address(keys::storePageAddress, kStorePage);
}

std::string MainMenuUI::privacyPageAddress() {
    return address(keys::privacyPageAddress, kPrivacyPage);
}

// --- creation and start ---

void MainMenuUI::onCreate() {
    world().setTimeScale(1);
    screens::forbidPortrait();
    Settings& s = Settings::current();
    // Given only while the key is absent: a player whose stored cash is 0 keeps 0 on coming back
    // to the menu.
    if (!s.hasKey(keys::totalcash)) s.setInt(keys::totalcash, kFirstCash);
    CommonFunctions::initAdNetworks();
}

void MainMenuUI::onStart() {
    CommonFunctions::initAds();
    GS::authenticateLocalUser();
    CommonFunctions::showBannerAds();
    CommonFunctions::RequestFullScreenAds();

    // Every slot exists before the search, so a sound object that is not found leaves an empty
    // handle and the other indexes keep their meaning.
    arrSounds.assign(length, {});
    for (int i = 0; i < length; ++i)
        if (SceneObject* o = world().find(kSoundObjects[i]))
            arrSounds[static_cast<std::size_t>(i)] = o->getComponent<AudioSource>();
    screens::playSound(arrSounds[bg]);
    // The music goes on in the vehicle selection, which ends it when it is left.
    if (SceneObject* music = world().find("bgmusic")) world().surviveSceneChange(music);

    Settings& s = Settings::current();
    // The default is stored before the value is read, so sound is on at the first start.
    // Afterwards any value but 1 means off.
    if (!s.hasKey(keys::GameSound)) s.setInt(keys::GameSound, 1);
    blnSound = s.getInt(keys::GameSound) == 1;
    applySound();

    menuButtons_ = screens::attachButtons(allColliders, this);
    if (SceneObject* popup = goQuitPopup.get()) popup->setActive(false);
    focusButtons(menuButtons_, "btnPlay");
}

// --- keys: Escape on its press; the navigator moves the highlight and presses buttons ---

void MainMenuUI::onFrame() {
    // Comes before the return for open options, and hands the navigator the menu's buttons again,
    // starting on the one that opened them.
    if (options_.closedNow()) focusButtons(menuButtons_, "btnOptions");
    if (options_.isOpen()) return;
    if (exit_.requested() || CommonFunctions::isShowingAd()) return;
    // Escape toggles the quit question: a second press closes it, as btnQuitNo does.
    if (actionPressed(Action::back)) showQuitPopup(!blnpopup);
}

// --- buttons ---

void MainMenuUI::processButtonsDown(ObserverTouch& source) {
    processButtonsDown(screens::touchedName(source));
}

void MainMenuUI::processButtonsUp(ObserverTouch& source) {
    if (source.Cancelled) {  // the window lost focus: no press
        // The press had tinted the button, so the tint is still taken back, but without the
        // overload taking a name no action runs.
        if (ObserverCollider* b = source.TouchCollider.get()) screens::tintReleased(&b->object());
        return;
    }
    processButtonsUp(screens::touchedName(source));
}

void MainMenuUI::processButtonsDown(std::string_view name) {
    if (exit_.requested() || CommonFunctions::isShowingAd() || options_.isOpen()) return;
    ObserverCollider* b = screens::buttonNamed(allColliders, name);
    screens::tintPressed(b ? &b->object() : nullptr);
    // Under the quit question only its two answers click. arrSounds is empty until onStart has
    // filled it, hence the empty handle.
    if (!blnpopup || isQuitButton(name))
        screens::playSound(arrSounds.empty() ? Ref<AudioSource>() : arrSounds[buttonclick]);
}

void MainMenuUI::processButtonsUp(std::string_view name) {
    if (exit_.requested() || CommonFunctions::isShowingAd() || options_.isOpen()) return;
    ObserverCollider* b = screens::buttonNamed(allColliders, name);
    screens::tintReleased(b ? &b->object() : nullptr);
    // The answers are handled before the blnpopup return below, which would otherwise swallow
    // them. Without the question on screen they do nothing.
    if (isQuitButton(name)) {
        if (!blnpopup) return;
        if (name == "btnQuitYes") {
            Settings::current().save();
            App::quit();
        } else {
            showQuitPopup(false);
        }
        return;
    }
    if (blnpopup) return;
    if (name == "btnSound") {
        blnSound = !blnSound;
        Settings::current().setInt(keys::GameSound, blnSound ? 1 : 0);
        applySound();
    } else if (name == "btnPlay") {
        // Once exit_ reports the request, the guards at the top of both handlers ignore further
        // presses while the menu is on its way out.
        exit_.request(*this, goLoading, "TruckSelection");
    } else if (name == "btnRecords") {
        exit_.request(*this, goLoading, "Records");
    } else if (name == "btnRate") {
        App::openURL(storePageAddress());
    } else if (name == "btnpravicy") {
        App::openURL(privacyPageAddress());
    } else if (name == "btnOptions") {
        OptionsUI::open(options_, b ? b->object().root() : nullptr);
    }
    // "btnLeaderboard" and the rest: the click and the tint only.
}

void MainMenuUI::applySound() {
    // Sound off only sets the listener's volume to 0; no source is stopped here, so the music need
    // not be started again when sound comes back.
    AudioListener::setVolume(blnSound ? 1.0f : 0.0f);
    SceneObject* b = objSound.get();
    if (!b) return;
    if (Renderer* r = b->getComponent<Renderer>())
        if (const std::shared_ptr<Material>& look = blnSound ? soundOn : soundOff)
            r->setMaterial(std::make_shared<Material>(look->copyAsInstance()));
    if (SceneObject* label = b->find("label"))
        if (auto* text = label->getComponent<TextMesh>())
            text->text = blnSound ? "SOUND ON" : "SOUND OFF";
}

void MainMenuUI::showQuitPopup(bool show) {
    SceneObject* popup = goQuitPopup.get();
    if (!popup) {
        // Without the question, Escape quits as the back key always did.
        if (show) {
            Settings::current().save();
            App::quit();
        }
        // blnpopup stays false on this path, so each Escape arrives with show true.
        return;
    }
    blnpopup = show;
    popup->setActive(show);
    FocusNavigator* n = navigator.get();
    if (show) {
        // Must be read before focusButtons replaces the navigator's buttons with the two answers,
        // as it is where the focus returns. If Escape was pressed on btnRecords, closing the
        // question goes back to btnRecords.
        focusBeforePopup_ = n ? n->focused() : nullptr;
        std::vector<ObserverCollider*> answers;
        for (ObserverCollider* b : menuButtons_)
            if (isQuitButton(b->object().name())) answers.push_back(b);
        focusButtons(answers, "btnQuitYes");
    } else {
        // The handle is empty when nothing had the focus or the button has gone since; the focus
        // then starts on btnPlay.
        ObserverCollider* before = focusBeforePopup_.get();
        focusButtons(menuButtons_, before ? std::string_view(before->object().name()) : "btnPlay");
    }
}

void MainMenuUI::focusButtons(const std::vector<ObserverCollider*>& buttons,
                              std::string_view first) {
    FocusNavigator* n = navigator.get();
    if (!n) return;
    // Stays null when no button has the name, and the navigator then gets the list without a first
    // choice. If two share the name, the later one is taken.
    ObserverCollider* main = nullptr;
    for (ObserverCollider* b : buttons)
        if (b->object().name() == first) main = b;
    n->setButtons(buttons, main);
}

}  // namespace ir
