#pragma once
// Application services: the platform the game runs on, opening web and store addresses, asking
// the application to quit, network reachability, the screen size and the phone-only display
// settings (kept so game code can set them; they change nothing on a desktop).
// The application installs one backend at start (SdlServices in a window, NullServices
// headless); until then a fallback answers: desktop, not reachable, 1280x720, opens nothing.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace ir {

enum class Platform : std::uint8_t { Desktop, Android, IPhone };
enum class Reachability : std::uint8_t { NotReachable, ViaCarrierData, ViaLocalAreaNetwork };
enum class SleepTimeout : std::uint8_t { NeverSleep, SystemSetting };
enum class ScreenOrientation : std::uint8_t {
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    AutoRotation
};

const std::array<std::pair<const char*, int>, 2>& enumNames(SleepTimeout);
const std::array<std::pair<const char*, int>, 5>& enumNames(ScreenOrientation);

// Which orientations AutoRotation may turn to.
struct Autorotation {
    bool toPortrait = true;
    bool toPortraitUpsideDown = true;
    bool toLandscapeLeft = true;
    bool toLandscapeRight = true;
    bool operator==(const Autorotation&) const = default;
};

// What a platform provides. Addresses reach openURL already checked by App::isOpenableURL.
class AppBackend {
  public:
    virtual ~AppBackend() = default;
    virtual Platform platform() const = 0;
    // Hands the address to the system's handler; false (logged) when that cannot be started.
    virtual bool openURL(const std::string& address) = 0;
    virtual Reachability internetReachability() = 0;
    // Pixels. A backend that knows its window answers the window's size.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    virtual void setScreenSize(int width, int height) = 0;
};

class App {
  public:
    static constexpr int kHeadlessWidth = 1280;
    static constexpr int kHeadlessHeight = 720;

    static Platform platform();
    static const char* platformName();  // "desktop", "android", "iphone"

    // http and https addresses only (scheme in any case, a host after it, no spaces or control
    // characters): the store and privacy pages are web pages, and anything else handed to the
    // system's opener could start a program. Anything else is refused with an error line and
    // false, and nothing is opened.
    static bool openURL(std::string_view address);
    static bool isOpenableURL(std::string_view address);

    // Asks the application loop to end after this frame; the loop polls quitRequested().
    static void quit();
    static bool quitRequested();
    static void clearQuitRequest();  // for a fresh run in the same process

    static Reachability internetReachability();

    static int screenWidth();
    static int screenHeight();
    // Set by the application from its window (or the headless size); sizes below 1 are refused.
    static void setScreenSize(int width, int height);

    static SleepTimeout sleepTimeout();
    static void setSleepTimeout(SleepTimeout timeout);
    static ScreenOrientation orientation();
    static void setOrientation(ScreenOrientation orientation);
    static Autorotation autorotation();
    static void setAutorotation(Autorotation allowed);

    static bool isEditor() { return false; }
    static bool isDebugBuild();  // built without NDEBUG

    // Not owned; it must outlive its installation. nullptr restores the fallback.
    static void setBackend(AppBackend* backend);
    static AppBackend& backend();
};

}  // namespace ir
