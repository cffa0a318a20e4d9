#include "screens/MainMenuUI.h"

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
#include "screens/ScreenServices.h"

namespace ir {

IR_COMPONENT(MainMenuUI) {
    c.field("allColliders", &MainMenuUI::allColliders);
    c.field("goLoading", &MainMenuUI::goLoading);
    c.field("objSound", &MainMenuUI::objSound);
    c.field("soundOn", &MainMenuUI::soundOn);
    c.field("soundOff", &MainMenuUI::soundOff);
    c.field("goQuitPopup", &MainMenuUI::goQuitPopup);
}

namespace {

const char* const kSoundObjects[MainMenuUI::length] = {"bgmusic", "sounds/buttonclick",
                                                       "sounds/swipe"};

bool isQuitButton(std::string_view name) {
    return name == "btnQuitYes" || name == "btnQuitNo";
}

std::string address(const char* key, const char* builtIn) {
    std::string stored = Settings::current().getString(key);
    return stored.empty() ? std::string(builtIn) : stored;
}

void logSignIn(const screens::SignInResult& r) {
    if (!r.success) {
        log::plain("Authentication failed");
        return;
    }
    log::plain("Authentication successful");
    log::plain("Username: " + r.userName + "\nUser ID: " + r.userId +
               "\nIsUnderage: " + (r.underage ? "True" : "False"));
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
    if (!s.hasKey(keys::totalcash)) s.setInt(keys::totalcash, kFirstCash);
}

void MainMenuUI::onStart() {
    screens::screenServices().signIn(logSignIn);

    arrSounds.assign(length, {});
    for (int i = 0; i < length; ++i)
        if (SceneObject* o = world().find(kSoundObjects[i]))
            arrSounds[static_cast<std::size_t>(i)] = o->getComponent<AudioSource>();
    screens::playSound(arrSounds[bg]);
    // The music goes on in the vehicle selection, which ends it when it is left.
    if (SceneObject* music = world().find("bgmusic")) world().surviveSceneChange(music);

    Settings& s = Settings::current();
    if (!s.hasKey(keys::GameSound)) s.setInt(keys::GameSound, 1);
    blnSound = s.getInt(keys::GameSound) == 1;
    applySound();

    focus_.setButtons(allColliders);
    focus_.focus("btnPlay");
    if (SceneObject* popup = goQuitPopup.get()) {
        popupFocus_.setButtons({popup->find("btnQuitYes"), popup->find("btnQuitNo")});
        popup->setActive(false);
    }
}

// --- keys: each acts on its press, so a key still held from the last screen does nothing ---

void MainMenuUI::onFrame() {
    if (exit_.requested()) return;
    screens::ButtonFocus& f = blnpopup ? popupFocus_ : focus_;
    if (Input::getKeyDown(Key::Escape)) {
        showQuitPopup(!blnpopup);
    } else if (Input::getKeyDown(Key::Return)) {
        if (SceneObject* b = f.focused()) press(b->name());
    } else if (Input::getKeyDown(Key::Right) || Input::getKeyDown(Key::Down)) {
        f.move(1);
    } else if (Input::getKeyDown(Key::Left) || Input::getKeyDown(Key::Up)) {
        f.move(-1);
    }
}

void MainMenuUI::press(const std::string& name) {
    processButtonsDown(name);
    processButtonsUp(name);
}

// --- buttons ---

void MainMenuUI::processButtonsDown(std::string_view name) {
    if (exit_.requested()) return;
    screens::tintPressed(button(name));
    if (!blnpopup || isQuitButton(name))
        screens::playSound(arrSounds.empty() ? Ref<AudioSource>() : arrSounds[buttonclick]);
}

void MainMenuUI::processButtonsUp(std::string_view name) {
    if (exit_.requested()) return;
    screens::tintReleased(button(name));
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
        exit_.request(*this, goLoading, "TruckSelection");
    } else if (name == "btnRate") {
        App::openURL(storePageAddress());
    } else if (name == "btnpravicy") {
        App::openURL(privacyPageAddress());
    }
    // "btnLeaderboard" and the rest: the click and the tint only.
}

SceneObject* MainMenuUI::button(std::string_view name) const {
    for (const ObjectRef& r : allColliders)
        if (SceneObject* o = r.get(); o && o->name() == name) return o;
    return nullptr;
}

void MainMenuUI::applySound() {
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
        return;
    }
    blnpopup = show;
    popup->setActive(show);
    if (show) {
        focusBeforePopup_ = focus_.focusedName();
        focus_.clear();
        popupFocus_.focus("btnQuitYes");
    } else {
        focus_.focus(focusBeforePopup_);
    }
}

}  // namespace ir
