/*
 * Answers the static App calls from two places. Platform, address opening, reachability and screen
 * size go through backend(), which picks the installed backend or a built-in fallback on each
 * call. The quit request and the phone display settings live in one process-wide state and never
 * reach a backend, so they outlast a change of backend. Addresses and screen sizes are checked
 * here first, so a backend called through App sees only accepted values.
 */
#include "platform/services/App.h"

#include <algorithm>
#include <cctype>

#include "platform/runtime/Log.h"

namespace ir {

namespace {

// Answers until the application installs its backend.
class Fallback final : public AppBackend {
  public:
    Platform platform() const override { return Platform::Desktop; }
    bool openURL(const std::string& address) override {
        log::error("openURL: no application services are installed; not opening " + address);
        return false;
    }
    Reachability internetReachability() override { return Reachability::NotReachable; }
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }
    // The size is kept in the fallback alone: installing a backend does not carry it over, and it
    // shows again once the backend is removed.
    void setScreenSize(int width, int height) override {
        width_ = width;
        height_ = height;
    }

  private:
    int width_ = App::kHeadlessWidth;
    int height_ = App::kHeadlessHeight;
};

struct State {
    AppBackend* backend = nullptr;
    bool quit = false;
    SleepTimeout sleep = SleepTimeout::SystemSetting;
    ScreenOrientation orientation = ScreenOrientation::AutoRotation;
    Autorotation autorotation;
};

// A function-local static is built on first use, so a call made while other files' globals are
// still being constructed finds it ready.
State& state() {
    static State s;
    return s;
}

Fallback& fallback() {
    static Fallback f;
    return f;
}

// Only `text` is folded to lower case, so `prefix` must already be lower case. The cast to
// unsigned char is needed because std::tolower is undefined for negative char values.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// The address as a log line may show it: control characters would break the line.
std::string printable(std::string_view address) {
    // At most 200 bytes are kept, so an overlong address cannot flood the log.
    std::string out(address.substr(0, 200));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

}  // namespace

// The argument only selects the overload by its enum type; its value is ignored. The numbers must
// match the enumerators' order in the header, so a change there needs one here.
const std::array<std::pair<const char*, int>, 2>& enumNames(SleepTimeout) {
    static const std::array<std::pair<const char*, int>, 2> names = {
        {{"NeverSleep", 0}, {"SystemSetting", 1}}};
    return names;
}

const std::array<std::pair<const char*, int>, 5>& enumNames(ScreenOrientation) {
    static const std::array<std::pair<const char*, int>, 5> names = {{{"Portrait", 0},
                                                                      {"PortraitUpsideDown", 1},
                                                                      {"LandscapeLeft", 2},
                                                                      {"LandscapeRight", 3},
                                                                      {"AutoRotation", 4}}};
    return names;
}

Platform App::platform() {
    return backend().platform();
}

const char* App::platformName() {
    switch (platform()) {
        case Platform::Desktop:
            return "desktop";
        case Platform::Android:
            return "android";
        case Platform::IPhone:
            return "iphone";
    }
    // Reached only by a value outside the enumerators, since the switch returns for each of them.
    return "desktop";
}

bool App::isOpenableURL(std::string_view address) {
    if (std::any_of(address.begin(), address.end(), [](char c) {
            auto u = static_cast<unsigned char>(c);
            // Compared as unsigned, bytes from 0x80 up pass; as a signed char they would be
            // negative and count as control characters.
            return u <= 0x20 || u == 0x7f;
        }))
        return false;
    // Something after "//": the host.
    for (std::string_view web : {"http://", "https://"})
        if (startsWithNoCase(address, web)) return address.size() > web.size();
    return false;
}

bool App::openURL(std::string_view address) {
    if (!isOpenableURL(address)) {
        log::error("openURL: refused '" + printable(address) +
                   "': only http and https addresses are opened");
        return false;
    }
    return backend().openURL(std::string(address));
}

void App::quit() {
    // The flag stays set until clearQuitRequest(), so a second run in the same process would
    // otherwise end at its first poll.
    state().quit = true;
}
bool App::quitRequested() {
    return state().quit;
}
void App::clearQuitRequest() {
    state().quit = false;
}

Reachability App::internetReachability() {
    return backend().internetReachability();
}

int App::screenWidth() {
    return backend().screenWidth();
}
int App::screenHeight() {
    return backend().screenHeight();
}

void App::setScreenSize(int width, int height) {
    // A refused size leaves the previous one in force; 0x720, for example, is logged and goes no
    // further.
    if (width < 1 || height < 1) {
        log::error("App: screen size " + std::to_string(width) + "x" + std::to_string(height) +
                   " refused; sizes are whole pixels from 1 up");
        return;
    }
    backend().setScreenSize(width, height);
}

SleepTimeout App::sleepTimeout() {
    return state().sleep;
}
void App::setSleepTimeout(SleepTimeout timeout) {
    state().sleep = timeout;
}
ScreenOrientation App::orientation() {
    return state().orientation;
}
void App::setOrientation(ScreenOrientation orientation) {
    state().orientation = orientation;
}
Autorotation App::autorotation() {
    return state().autorotation;
}
void App::setAutorotation(Autorotation allowed) {
    state().autorotation = allowed;
}

bool App::isDebugBuild() {
#ifdef NDEBUG
    // NDEBUG is read when this source file is compiled, so the answer reflects its build flags,
    // not those of the caller.
    return false;
#else
    return true;
#endif
}

void App::setBackend(AppBackend* backend) {
    state().backend = backend;
}

AppBackend& App::backend() {
    // Looked up on every call, so setBackend() takes effect from the next one. A reference kept by
    // a caller would still name the old backend.
    AppBackend* b = state().backend;
    return b ? *b : fallback();
}

}  // namespace ir
