#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/render/Gui.h"
#include "platform/runtime/ComponentClass.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir {

// Draws one label and one button every GUI pass.
struct GuiTestPainter : Component {
    void onGui() {
        Gui::label({10, 10, 100, 20}, "hello");
        Gui::button({10, 40, 100, 20}, "press");
    }
};
IR_COMPONENT(GuiTestPainter) {}

namespace test {
namespace {

class GuiTest : public WorldTest {};

// Without a render system (a headless run) nothing begins the GUI pass, and the recording must
// still start afresh every frame rather than grow.
TEST_F(GuiTest, TheRecordingHoldsOneFrameEvenWithoutARenderSystem) {
    world.createObject("painter")->addComponent<GuiTestPainter>();
    world.step();
    const std::size_t perFrame = Gui::recorded().gui.size();
    ASSERT_GT(perFrame, 0u);
    world.run(200);
    EXPECT_EQ(Gui::recorded().gui.size(), perFrame);
    // The button drawn last frame still counts as under the pointer.
    EXPECT_TRUE(Gui::overControl({50, static_cast<float>(Input::screenHeight()) - 50}));
    EXPECT_FALSE(Gui::overControl({500, 500}));
}

}  // namespace
}  // namespace test
}  // namespace ir
