/*
 * Checks the application services that game code reaches through App: opening web addresses, the
 * quit request, screen size, reachability, platform and display settings. App keeps its state in
 * statics and forwards to whichever backend setBackend was given, so the fixture puts the fallback
 * back after each test. The desktop backend starts programs through a spawner function; most tests
 * pass one that records or counts its calls, while SpawnTest uses the default one with a small
 * script in place of xdg-open.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/null/NullServices.h"
#include "platform/backends/sdl/SdlServices.h"
#include "platform/runtime/Log.h"
#include "platform/services/App.h"

namespace ir {
namespace {

using Args = std::vector<std::string>;

// Every test starts from the fallback and leaves it behind.
class AppTest : public ::testing::Test {
  protected:
    // Test bodies give App the address of a backend that is a local variable, so the pointer has
    // to be replaced before the next test calls App.
    void TearDown() override {
        App::setBackend(nullptr);
        App::clearQuitRequest();
    }
};

TEST_F(AppTest, OpensOnlyWebAddresses) {
    struct Case {
        const char* address;
        bool opens;
    };
    // The scheme is matched without regard to case, and something must follow "://". Spaces and
    // line breaks are refused wherever they stand, as is a scheme that merely begins like http.
    const Case cases[] = {
        {"http://example.com", true},
        {"HTTPS://Example.com/path?q=1&r=2#top", true},
        {"https://play.example.com/store/apps/details?id=com.example.game", true},
        {"mailto:support@example.com", false},
        {"market://details?id=com.example.game", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"data:text/html,<script>x</script>", false},
        {"/usr/bin/xterm", false},
        {"-e http://example.com", false},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"", false},
        {"http:", false},
        {"https://", false},
        {"mailto:", false},
        {"httpx://example.com", false},
        {" http://example.com", false},
        {"http://exa mple.com", false},
        {"https://example.com/\nnext", false},
    };
    NullServices services;
    App::setBackend(&services);
    for (const Case& c : cases) {
        LogCapture log;
        // The backend's list grows over the whole loop, so each case compares with the length it
        // found. The log capture is new for each case.
        const std::size_t before = services.opened().size();
        EXPECT_EQ(App::openURL(c.address), c.opens) << c.address;
        if (c.opens) {
            ASSERT_EQ(services.opened().size(), before + 1) << c.address;
            EXPECT_EQ(services.opened().back(), c.address);
            EXPECT_TRUE(log.lines().empty()) << c.address;
        } else {
            EXPECT_EQ(services.opened().size(), before) << c.address;
            EXPECT_TRUE(log.contains("openURL: refused", LogLevel::Error)) << c.address;
        }
    }
}

TEST_F(AppTest, DesktopHandsTheAddressToXdgOpenAsOneArgument) {
    std::vector<Args> started;
    SdlServices services(nullptr, [&](const Args& argv) {
        started.push_back(argv);
        return true;
    });
    App::setBackend(&services);
    // Everything a shell would act on, kept as it is.
    const std::string address = "https://example.com/a;b&c=$(reboot)'\"|`x`>out*?";
    EXPECT_TRUE(App::openURL(address));
    ASSERT_EQ(started.size(), 1u);
    // The program and the address are two separate entries with no quoting added, so no shell gets
    // to interpret the address.
    EXPECT_EQ(started[0], (Args{"xdg-open", address}));
}

TEST_F(AppTest, DesktopRefusesWhatTheCheckRefusesEvenWhenCalledDirectly) {
    int calls = 0;
    // Counts the call and returns true, so a false from openURL can only come from the address
    // check.
    SdlServices services(nullptr, [&](const Args&) { return ++calls > 0; });
    LogCapture log;
    EXPECT_FALSE(services.openURL("--version"));
    EXPECT_FALSE(services.openURL("file:///etc/passwd"));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log.count("openURL: refused"), 2u);
}

TEST_F(AppTest, ASpawnerThatFailsMakesOpenURLFail) {
    SdlServices services(nullptr, [](const Args&) { return false; });
    App::setBackend(&services);
    // The address itself is acceptable, so the failure can only be the spawner's.
    EXPECT_FALSE(App::openURL("https://example.com"));
}

// The real spawner, against stand-ins for xdg-open on a PATH of our own.
class SpawnTest : public AppTest {
  protected:
    // PATH is cut down to a directory of this process alone, so an xdg-open installed on the
    // machine is not found. The process id in the name keeps parallel runs apart.
    SpawnTest() {
        dir_ = std::filesystem::temp_directory_path() /
               ("ironroad-spawn-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // The value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* p = std::getenv("PATH")) oldPath_ = p;
        ::setenv("PATH", dir_.c_str(), 1);
    }
    ~SpawnTest() override {
        ::setenv("PATH", oldPath_.c_str(), 1);
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path dir_;
    std::string oldPath_;
};

TEST_F(SpawnTest, StartsTheOpenerWithTheAddressAsItsOnlyArgument) {
    const auto out = dir_ / "args.txt";
    {
        // The inner block closes the stream before the script is started; Linux refuses to execute
        // a file that is still open for writing.
        std::ofstream script(dir_ / "xdg-open");
        // The script writes the number of its arguments and the first of them to a temporary file,
        // then renames it. The waiting loop looks for the final name, so it cannot find a
        // half-written file.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << ".tmp'\n"
               << "mv '" << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    // Without the execute permission the script could not be started. PATH is then widened because
    // the script calls mv, with the test's directory kept first so that its xdg-open is the one
    // found.
    std::filesystem::permissions(dir_ / "xdg-open", std::filesystem::perms::owner_all);
    ::setenv("PATH", (dir_.string() + ":/usr/bin:/bin").c_str(), 1);

    const std::string address = "https://example.com/?a=1&b=$(id);c'd";
    SdlServices services;
    ASSERT_TRUE(services.openURL(address));
    // The opener runs on its own; wait for what it wrote, not for how long it took.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait ends after 500 rounds of 10 ms, about five seconds. If the file never came, both
    // strings stay empty and the checks below fail.
    std::ifstream in(out);
    std::string count, first;
    std::getline(in, count);
    std::getline(in, first);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(first, address);
}

TEST_F(SpawnTest, AMissingOpenerIsLogged) {
    SdlServices services;
    LogCapture log;
    // The directory on PATH is empty in this test, so there is no opener to start.
    EXPECT_FALSE(services.openURL("https://example.com"));
    EXPECT_TRUE(log.contains("openURL: cannot start xdg-open", LogLevel::Error));
}

TEST_F(AppTest, QuitIsAFlagTheLoopPolls) {
    EXPECT_FALSE(App::quitRequested());
    App::quit();
    EXPECT_TRUE(App::quitRequested());
    App::quit();
    EXPECT_TRUE(App::quitRequested());
    // One clear is enough after two quits, as the request is a flag and not a count.
    App::clearQuitRequest();
    EXPECT_FALSE(App::quitRequested());
}

TEST_F(AppTest, ScreenSizeIsSetByTheApplicationAndBadSizesAreRefused) {
    EXPECT_EQ(App::screenWidth(), 1280);
    EXPECT_EQ(App::screenHeight(), 720);
    NullServices headless;
    SdlServices windowless(nullptr, [](const Args&) { return true; });
    for (AppBackend* b :
         {static_cast<AppBackend*>(&headless), static_cast<AppBackend*>(&windowless)}) {
        App::setBackend(b);
        // The size belongs to the backend: the second one starts at 1280 again although the first
        // was set to 800.
        EXPECT_EQ(App::screenWidth(), 1280);
        App::setScreenSize(800, 480);
        LogCapture log;
        // A bad size is refused as a whole. Neither the valid height here nor the valid width in
        // the next call is taken over.
        App::setScreenSize(0, 600);
        App::setScreenSize(1024, -1);
        EXPECT_EQ(log.count("refused"), 2u);
        EXPECT_EQ(App::screenWidth(), 800);
        EXPECT_EQ(App::screenHeight(), 480);
    }
}

TEST_F(AppTest, Reachability) {
    EXPECT_EQ(App::internetReachability(), Reachability::NotReachable);  // nothing installed
    NullServices headless;
    App::setBackend(&headless);
    EXPECT_EQ(App::internetReachability(), Reachability::ViaLocalAreaNetwork);
}

TEST_F(AppTest, DesktopReachabilityFromTheInterfaces) {
    using I = SdlServices::Interface;
    // Three flags follow the name, and the samples vary them one at a time: lo sets the second,
    // ethDown clears the first and ethLinkLocal clears the third. wwan has the same flags as eth,
    // so only its name sets it apart.
    const I lo{"lo", true, true, true};
    const I eth{"eth0", true, false, true};
    const I ethDown{"eth0", false, false, true};
    const I ethLinkLocal{"eth0", true, false, false};
    const I wwan{"wwan0", true, false, true};
    const I wlan{"wlp2s0", true, false, true};
    struct Case {
        std::vector<I> interfaces;
        Reachability expected;
    };
    // In the last case the local network wins although the carrier's interface is listed first.
    const Case cases[] = {
        {{}, Reachability::NotReachable},
        {{lo}, Reachability::NotReachable},
        {{lo, eth}, Reachability::ViaLocalAreaNetwork},
        {{lo, ethDown}, Reachability::NotReachable},
        {{ethLinkLocal}, Reachability::NotReachable},
        {{lo, wwan}, Reachability::ViaCarrierData},
        {{wwan, wlan}, Reachability::ViaLocalAreaNetwork},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(SdlServices::classify(cases[i].interfaces), cases[i].expected) << "case " << i;
}

TEST_F(AppTest, PlatformAndBuild) {
    EXPECT_EQ(App::platform(), Platform::Desktop);
    EXPECT_STREQ(App::platformName(), "desktop");
    NullServices phone(Platform::Android);
    App::setBackend(&phone);
    EXPECT_STREQ(App::platformName(), "android");
    EXPECT_FALSE(App::isEditor());
#ifdef NDEBUG
    // The answer is expected to follow NDEBUG, so this test and App must be built with the same
    // setting.
    EXPECT_FALSE(App::isDebugBuild());
#else
    EXPECT_TRUE(App::isDebugBuild());
#endif
}

TEST_F(AppTest, PhoneDisplaySettingsAreKept) {
    // The fixture resets only the backend and the quit flag, so these three are saved here and put
    // back at the end.
    const SleepTimeout sleep = App::sleepTimeout();
    const ScreenOrientation orientation = App::orientation();
    const Autorotation rotation = App::autorotation();
    App::setSleepTimeout(SleepTimeout::NeverSleep);
    App::setOrientation(ScreenOrientation::LandscapeLeft);
    // The two members not named keep their defaults, which the comparison below expects to be
    // true.
    App::setAutorotation({.toPortrait = false, .toPortraitUpsideDown = false});
    EXPECT_EQ(App::sleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_EQ(App::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(App::autorotation(), (Autorotation{false, false, true, true}));
    App::setSleepTimeout(sleep);
    App::setOrientation(orientation);
    App::setAutorotation(rotation);
}

}  // namespace
}  // namespace ir
