// The window as it opens: the player's stored fullscreen and vsync, unless the command line says.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/WindowLoop.h"
#include "core/Options.h"
#include "platform/settings/Settings.h"

namespace ir::test {
namespace {

// A row stores both options, builds a command line from its flags and compares what openingWindow
// returns. The two options are settled apart: in the last row both are stored on and --vsync off
// is given, so the window opens fullscreen without vsync.
TEST(WindowOptions, TheCommandLineWinsOverTheStoredOptionsWhereGiven) {
    struct Case {
        const char* what;
        bool storedFullscreen, storedVsync;
        bool fullscreenFlag;
        const char* vsyncFlag;  // null: not given
        bool fullscreen, vsync;
    };
    const Case cases[] = {
        {"nothing stored or given: as before", false, true, false, nullptr, false, true},
        {"stored fullscreen, vsync off", true, false, false, nullptr, true, false},
        {"--fullscreen over a stored window", false, true, true, nullptr, true, true},
        {"--vsync on over stored off", false, false, false, "on", false, true},
        {"--vsync off over stored on", true, true, false, "off", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh store for each row keeps one row's options out of the next, and it is made
        // current before the options are set.
        std::unique_ptr<Settings> store = makeMemorySettings();
        Settings::setCurrent(store.get());
        setOption(Option::fullscreen, c.storedFullscreen ? 1.0f : 0.0f);
        setOption(Option::vsync, c.storedVsync ? 1.0f : 0.0f);
        std::vector<std::string> args = {"--window", "800x600"};
        if (c.fullscreenFlag) args.push_back("--fullscreen");
        if (c.vsyncFlag) args.insert(args.end(), {"--vsync", c.vsyncFlag});
        const app::ParseResult parsed = app::parseCommandLine(args);
        ASSERT_EQ(parsed.error, "");
        const WindowOptions w = app::openingWindow(parsed.options);
        EXPECT_EQ(w.fullscreen, c.fullscreen);
        EXPECT_EQ(w.vsync, c.vsync);
        EXPECT_EQ(w.width, 800);
        // The store dies at the end of this pass, so the global pointer must let go of it first.
        Settings::setCurrent(nullptr);
    }
}

}  // namespace
}  // namespace ir::test
