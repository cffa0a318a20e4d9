#pragma once
// What the screens ask of the platform's services that are not on every platform: signing the
// player in and rewarded videos. Each goes through one replaceable function, so the service is
// wired here once it exists. Until then: nobody is signed in, and no video is ever ready.
#include <functional>
#include <string>

namespace ir::screens {

struct SignInResult {
    bool success = false;
    std::string userName;
    std::string userId;
    bool underage = false;
};

struct ScreenServices {
    // Asks to sign the local player in; the answer comes through the callback (now or later).
    std::function<void(std::function<void(const SignInResult&)>)> signIn;
    // A rewarded video can be shown now.
    std::function<bool()> rewardVideoReady;
    // Shows it; the reward reaches the stored cash, which the screens read again.
    std::function<void()> showRewardVideo;
};

// The functions in use; setScreenServices({}) puts the stand-ins back.
const ScreenServices& screenServices();
void setScreenServices(ScreenServices services);

}  // namespace ir::screens
