#pragma once
// The main menu: readies the process-wide services when the game reaches it (a new player's
// 500 cash, the sign-in), starts the menu music "bgmusic" and keeps it playing into the vehicle
// selection, and handles the menu's buttons by name: sound on and off, play, rate, privacy
// policy, leaderboard. Escape asks whether to quit; Enter presses the focused button and the
// arrow keys move the focus.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Material.h"
#include "platform/runtime/Component.h"
#include "screens/ScreenControls.h"

namespace ir {

class AudioSource;

class MainMenuUI : public Component {
  public:
    enum sounds { bg = 0, buttonclick = 1, swipe = 2, length = 3 };
    static constexpr int kFirstCash = 500;
    static constexpr const char* kStorePage = "https://ironroad.example/store";
    static constexpr const char* kPrivacyPage = "https://ironroad.example/privacy";

    std::vector<ObjectRef> allColliders;  // scene: the menu's buttons, in focus order
    std::vector<Ref<AudioSource>> arrSounds;
    bool blnSound = true;
    ObjectRef goLoading;                          // scene
    ObjectRef objSound;                           // scene: the sound button
    std::shared_ptr<Material> soundOn, soundOff;  // scene
    bool blnpopup = false;  // the quit question is open: other buttons do nothing
    ObjectRef goQuitPopup;  // scene: the quit question with "btnQuitYes" and "btnQuitNo"

    void onCreate();
    void onStart();
    void onFrame();

    // A button of the menu pressed and released, by its object's name.
    void processButtonsDown(std::string_view name);
    void processButtonsUp(std::string_view name);

    // The addresses the rate and privacy buttons open: the stored settings, else built in.
    static std::string storePageAddress();
    static std::string privacyPageAddress();

    std::string focusedButton() const { return focus_.focusedName(); }
    bool leaving() const { return exit_.requested(); }

  private:
    SceneObject* button(std::string_view name) const;
    void applySound();
    void showQuitPopup(bool show);
    void press(const std::string& name);

    screens::ButtonFocus focus_, popupFocus_;
    screens::SceneExit exit_;
    std::string focusBeforePopup_;
};

}  // namespace ir
