#pragma once
// The main menu: readies the process-wide services when the game reaches it (a new player's
// 500 cash, the two ad networks and the banner, the sign-in), starts the menu music "bgmusic"
// and keeps it playing into the vehicle selection, and handles the menu's buttons by name:
// sound on and off, play, rate, privacy policy, leaderboard. Escape asks whether to quit (on
// its press: one still held from the last screen does nothing); the focus navigator lets the
// arrows and Enter reach the buttons, starting on play. Options opens the options panel over
// the menu (OptionsUI); the menu answers nothing while it is open.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Material.h"
#include "platform/runtime/Component.h"
#include "screens/OptionsUI.h"
#include "screens/ScreenControls.h"

namespace ir {

class AudioSource;

class MainMenuUI : public Component {
  public:
    enum sounds { bg = 0, buttonclick = 1, swipe = 2, length = 3 };
    static constexpr int kFirstCash = 500;
    static constexpr const char* kStorePage = "https://ironroad.example/store";
    static constexpr const char* kPrivacyPage = "https://ironroad.example/privacy";

    std::vector<Ref<ObserverCollider>> allColliders;  // scene: the menu's buttons
    std::vector<Ref<AudioSource>> arrSounds;
    bool blnSound = true;
    ObjectRef goLoading;                          // scene
    ObjectRef objSound;                           // scene: the sound button
    std::shared_ptr<Material> soundOn, soundOff;  // scene
    bool blnpopup = false;          // the quit question is open: other buttons do nothing
    ObjectRef goQuitPopup;          // scene: the quit question with "btnQuitYes" and "btnQuitNo"
    Ref<FocusNavigator> navigator;  // scene: optional

    void onCreate();
    void onStart();
    void onFrame();

    // The dispatcher's touch-down and touch-up of the menu's buttons.
    void processButtonsDown(ObserverTouch& source);
    void processButtonsUp(ObserverTouch& source);
    // The same by the button's name.
    void processButtonsDown(std::string_view name);
    void processButtonsUp(std::string_view name);

    // The addresses the rate and privacy buttons open: the stored settings, else built in.
    static std::string storePageAddress();
    static std::string privacyPageAddress();

    bool leaving() const { return exit_.requested(); }
    bool optionsOpen() const { return options_.isOpen(); }

  private:
    void applySound();
    void showQuitPopup(bool show);
    void focusButtons(const std::vector<ObserverCollider*>& buttons, std::string_view first);

    std::vector<ObserverCollider*> menuButtons_;
    Ref<ObserverCollider> focusBeforePopup_;
    screens::SceneExit exit_;
    screens::OverlayPanel options_;
};

}  // namespace ir
