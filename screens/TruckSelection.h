#pragma once
// The vehicle selection: the four vehicles of the catalogue one at a time. The browsed model
// drops into place with a landing effect, its name and its life and weapon panels slide in;
// next and previous wrap around; go stores the choice and starts the run through "loading";
// back returns to the menu; free coins plays a rewarded video when one is ready. The player's
// stored cash is shown, and shown again whenever it changes (after a reward).
//
// Keys: Left and Right browse (the highlight stays where it was), Escape goes back; the focus
// navigator moves the highlight with Up and Down and Enter presses the highlighted button (go at
// first). Every key acts on its press. Nothing answers while an ad covers the screen.
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "screens/ScreenControls.h"

namespace ir {

class AudioSource;
class TextMesh;

class TruckSelection : public Component {
  public:
    enum sounds { buttonclick = 0, truckfall = 1, length = 2 };
    static constexpr Vec3 kParked{0, 9, 30.2f};  // where a model waits once it has been shown
    static constexpr float kLandedY = -19;
    static constexpr float kDropSeconds = 0.25f;
    static constexpr Vec3 kEffectAt{0, -19.35f, 29.8f};
    static constexpr const char* kEffect = "Prefabs/Effects/cylinder/TruckChangeEffect";
    static constexpr float kNameShownY = 10, kNameHiddenY = 40;
    static constexpr float kDetailsShownY = -11, kDetailsHiddenY = -40;
    static constexpr float kSlideSeconds = 0.5f;

    std::vector<Ref<ObserverCollider>> allColliders;  // scene: the buttons
    std::vector<Ref<AudioSource>> arrSounds;
    Ref<TextMesh> tmTotalCash;              // scene
    Ref<TextMesh> tmTankName, tmTankName1;  // scene: the first one slides
    ObjectRef goPopupbg;                    // "Popup/_transperantBg"
    int totalCashValue = 0;
    ObjectRef objDetails;                   // scene: slides with the name
    ObjectRef goLoading;                    // scene
    ObjectRef goInAppPopup;                 // scene
    std::vector<ObjectRef> objTanks;        // scene: the models by vehicle index
    std::vector<ObjectRef> objTanksLife;    // scene
    std::vector<ObjectRef> objTanksWeapon;  // scene
    int tankCount = 0;                      // the vehicle browsed now
    int currentTank = 0;                    // the one browsed before the last next or previous
    Ref<AudioSource> auTankFall;            // scene
    bool isAnimating = false;
    bool isLoading = false;
    Ref<TextMesh> tmInAppTitle, tmInAppMsg;
    Ref<FocusNavigator> navigator;  // scene: optional

    void onCreate();
    void onStart();
    void onFrame();
    void onLateFrame();

    // The dispatcher's touch-down and touch-up of the screen's buttons.
    void processButtonsDown(ObserverTouch& source);
    void processButtonsUp(ObserverTouch& source);
    // The same by the button's name.
    void processButtonsDown(std::string_view name);
    void processButtonsUp(std::string_view name);
    void NextPrevTanks();
    void done();
    void showTankDetails(int tankNo, bool isShow, bool isShowAnim);
    void gotoScene(const std::string& scenename);
    // Leaves only the purchase question's OK and Cancel touchable.
    void DisableCollider();

  private:
    SceneObject* tank(int index) const;
    void drop(int index);
    void showCash(int cash);
    void press(const std::string& name);

    screens::SceneExit exit_;
    Ref<ObserverCollider> focusBefore_;  // the highlight as the frame began
};

}  // namespace ir
