// The sample scene scenes/Keyframes.yaml, run headless: the order of completions it logs.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "animation/Animate.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir::anim {
namespace {

TEST(KeyframeDemo, OnePassLogsEveryStepInOrderWithGroupsAfterTheirChildren) {
    World world(WorldConfig{IRONROAD_SOURCE_DIR, 1, 0.02f});
    LogCapture log;
    std::string error;
    ASSERT_TRUE(world.loadSceneNow("Keyframes", &error)) << error;
    std::vector<int> ids;
    int frames = 0;
    while (frames < 1000 && !log.contains("KeyframeDemo: pass 1 done")) {
        world.step();
        ++frames;
    }
    for (const LogLine& line : log.lines()) {
        EXPECT_EQ(line.level, LogLevel::Plain) << line.text;
        if (line.text == "KeyframeDemo: pass 1 done") break;  // pass 2 begins in the same frame
        std::istringstream in(line.text);
        std::string who, what;
        int id = 0;
        if (in >> who >> what >> id && what == "finished") ids.push_back(id);
    }
    ASSERT_FALSE(ids.empty());
    auto at = [&](int id) {
        auto it = std::find(ids.begin(), ids.end(), id);
        EXPECT_NE(it, ids.end()) << id;
        return it - ids.begin();
    };
    // The sequence's own steps in order, and the sequence last.
    const int steps[] = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 1};
    for (std::size_t i = 1; i < std::size(steps); ++i)
        EXPECT_LT(at(steps[i - 1]), at(steps[i])) << steps[i - 1] << " before " << steps[i];
    EXPECT_EQ(ids.back(), 1);
    // Each simultaneous child is reported after the step before its group and before the group.
    for (int child : {241, 242, 243, 244}) {
        EXPECT_GT(at(child), at(23));
        EXPECT_LT(at(child), at(24));
    }
    for (int child : {301, 302, 303, 304}) {
        EXPECT_GT(at(child), at(29));
        EXPECT_LT(at(child), at(30));
    }
    // The tween started by the callback runs beside the sequence.
    EXPECT_GT(at(40), at(26));
    EXPECT_EQ(ids.size(), std::size(steps) + 9);
    // One pass takes a few seconds; the scene ends it as it began.
    EXPECT_GT(frames, 200);
    EXPECT_LT(frames, 600);
    SceneObject* cube = world.find("cube");
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->localScale(), Vec3(1));
    EXPECT_EQ(world.findIncludingInactive("flag")->activeSelf(), true);  // pass 2 showed it again
}

}  // namespace
}  // namespace ir::anim
