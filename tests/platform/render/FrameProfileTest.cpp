/*
 * Tests the frame profiler's averages and the overlay that shows them. Times are added per phase
 * in seconds and closed by the end of each frame together with its render figures, then read back
 * as milliseconds per frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/render/Assets.h"
#include "platform/render/FrameProfile.h"

namespace ir::test {
namespace {

// Phases added several times in a frame (several game steps per drawn frame) sum; every figure
// is an average per drawn frame; reset() forgets the warm-up.
TEST(FrameProfile, AveragesEachPhaseAndFigurePerDrawnFrame) {
    FrameProfile p;
    p.add(FrameProfile::Phase::Game, 1.0);  // warm-up, forgotten
    p.endFrame(RenderStats{100, 100, 100, 100, 1, 0, 0});
    p.reset();
    p.add(FrameProfile::Phase::Game, 0.002);
    p.add(FrameProfile::Phase::Game, 0.002);
    p.add(FrameProfile::Phase::Swap, 0.001);
    p.endFrame(RenderStats{10, 20, 300, 100, 1, 0, 0});
    p.add(FrameProfile::Phase::Build, 0.004);
    p.add(FrameProfile::Phase::Submit, 0.006);
    p.add(FrameProfile::Phase::Swap, 0.003);
    p.endFrame(RenderStats{20, 40, 500, 200, 1, 0, 0});
    EXPECT_EQ(p.frames(), 2);
    // Both additions fall in the first of two frames: (0.002 + 0.002) s is 4 ms, and over 2 frames
    // that averages 2. A phase missing from a frame still counts there as zero.
    EXPECT_DOUBLE_EQ(p.milliseconds(FrameProfile::Phase::Game), 2.0);
    EXPECT_DOUBLE_EQ(p.milliseconds(FrameProfile::Phase::Swap), 2.0);
    // The sum of the phase averages: game 2, build 4 / 2 = 2, submit 6 / 2 = 3 and swap 2.
    EXPECT_DOUBLE_EQ(p.totalMilliseconds(), 9.0);
    char line[256];
    EXPECT_EQ(std::string(p.line(line, sizeof line)),
              "game_ms=2.000 build_ms=2.000 submit_ms=3.000 swap_ms=2.000 draws=15.0 "
              "instances=30.0 vertices=400 triangles=150");
}

TEST(FrameProfile, OverlayIsABoxAndTextOverEveryOtherGuiItem) {
    auto font = assets::font();
    if (!font) GTEST_SKIP() << "no DejaVu font installed";
    RenderFrame frame;
    frame.addGuiBox({0, 0, 100, 100}, glm::vec4(1), glm::vec4(0), 0, -500);
    FrameProfile p;
    p.add(FrameProfile::Phase::Submit, 0.0125);
    p.endFrame(RenderStats{7, 8, 9, 3, 1, 0, 0});
    addProfileOverlay(frame, p, *font);
    ASSERT_EQ(frame.gui.size(), 3u);
    EXPECT_EQ(frame.gui[1].kind, GuiKind::Box);
    EXPECT_EQ(frame.gui[2].kind, GuiKind::Text);
    // Lower depth lies in front, so the box must go below the existing item's -500 and the text
    // below the box, or it would be hidden.
    EXPECT_LT(frame.gui[1].depth, -500);
    EXPECT_LT(frame.gui[2].depth, frame.gui[1].depth);
    const std::string text(frame.text(frame.gui[2].textOffset, frame.gui[2].textLength));
    EXPECT_NE(text.find("frame 12.50 ms"), std::string::npos) << text;
    EXPECT_NE(text.find("submit 12.50"), std::string::npos) << text;
    EXPECT_NE(text.find("draws 7"), std::string::npos) << text;
}

}  // namespace
}  // namespace ir::test
