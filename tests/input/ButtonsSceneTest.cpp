// The sample scene scenes/Buttons.yaml with its script tests/input/buttons.input, headless: a
// finger, the mouse, the keyboard and the pad all reach the screen's two handlers, the frame
// passes over a hidden button, and a touch cancelled by the loss of focus presses nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/script/ScriptedInput.h"
#include "platform/input/InputSystem.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace ir {
namespace {

TEST(ButtonsScene, EveryWayOfPressingReachesTheSameHandlers) {
    World world(WorldConfig{IRONROAD_SOURCE_DIR, 1, 0.02f});
    std::vector<ScriptedEvent> events;
    ASSERT_EQ(
        loadInputScript(std::string(IRONROAD_SOURCE_DIR) + "/tests/input/buttons.input", events),
        "");
    InputSystem input(world, std::make_unique<ScriptedInput>(std::move(events)));
    LogCapture log;
    std::string error;
    ASSERT_TRUE(world.loadSceneNow("Buttons", &error)) << error;
    world.run(100);
    std::vector<std::string> lines;
    for (const LogLine& l : log.lines()) lines.push_back(l.text);
    const std::vector<std::string> want = {
        "ButtonsDemo: down btnPlay",     "ButtonsDemo: pressed btnPlay",
        "ButtonsDemo: down btnToggle",   "ButtonsDemo: pressed btnToggle",
        "ButtonsDemo: down btnQuit",     "ButtonsDemo: pressed btnQuit",
        "ButtonsDemo: down btnSettings", "ButtonsDemo: pressed btnSettings",
        "ButtonsDemo: down btnSettings", "ButtonsDemo: cancelled btnSettings",
    };
    EXPECT_EQ(lines, want);
}

}  // namespace
}  // namespace ir
