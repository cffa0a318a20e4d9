#include "screens/ScreenServices.h"

namespace ir::screens {

namespace {

ScreenServices standIns() {
    ScreenServices s;
    s.signIn = [](std::function<void(const SignInResult&)> done) {
        if (done) done(SignInResult{});
    };
    s.rewardVideoReady = [] { return false; };
    s.showRewardVideo = [] {};
    return s;
}

ScreenServices& installed() {
    // Built on first use, so it is ready however early a caller asks.
    static ScreenServices s = standIns();
    return s;
}

}  // namespace

const ScreenServices& screenServices() {
    return installed();
}

void setScreenServices(ScreenServices services) {
    ScreenServices fallback = standIns();
    if (!services.signIn) services.signIn = fallback.signIn;
    if (!services.rewardVideoReady) services.rewardVideoReady = fallback.rewardVideoReady;
    if (!services.showRewardVideo) services.showRewardVideo = fallback.showRewardVideo;
    installed() = std::move(services);
}

}  // namespace ir::screens
