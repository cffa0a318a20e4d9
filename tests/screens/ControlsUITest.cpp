// The controls panel of the game's own template (in the scene "Controls"): a row per action,
// rebinding by keys, pad and mouse, Escape cancelling, conflicts written on both rows, reset and
// back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/Controls.h"
#include "platform/render/TextMesh.h"
#include "screens/ControlsUI.h"
#include "tests/screens/ScreenTestSupport.h"

namespace ir::test {
namespace {

// Each test gets a fresh rig with the panel already open, since gtest builds a new fixture object
// per test. Scripts given to keys() count their frames from that call, which is why later scripts
// in one test start at 1 again.
class ControlsUITest : public ::testing::Test, public ScreenRig {
  protected:
    void SetUp() override {
        open("Controls");
        run(2);
    }
    // Null once the panel has closed, which is how the tests detect closing; ui() and row() need
    // it open.
    SceneObject* panel() const { return world.find("GUI/ControlsPanel"); }
    ControlsUI& ui() { return component<ControlsUI>("GUI/ControlsPanel"); }
    std::string row(const char* action, const char* part) {
        return component<TextMesh>(std::string("GUI/ControlsPanel/rows/row_") + action + "/" + part)
            .text;
    }
    std::string focused() {
        const ObserverCollider* b = component<FocusNavigator>("Input").focused();
        return b ? b->object().name() : std::string();
    }
    // A click at the middle of a button, as a script line pair from `frame` on.
    std::string click(const std::string& button, int frame) {
        FocusNavigator& n = component<FocusNavigator>("Input");
        // The rectangle is read when click() is called, not when the script plays, so the button
        // must already be laid out and must not move before `frame`.
        const Rect r =
            n.screenRect(*named("GUI/ControlsPanel/" + button).getComponent<ObserverCollider>());
        // Screen rectangles count y from the top and script lines count it from the bottom, hence
        // the flip by the 720-pixel window height: a middle 50 pixels below the top becomes 670.
        const float x = r.x + r.width / 2, y = 720 - (r.y + r.height / 2);
        char lines[160];
        std::snprintf(lines, sizeof lines, "%d mouse 0 down %.0f %.0f\n%d mouse 0 up %.0f %.0f\n",
                      frame, x, y, frame + 1, x, y);
        return lines;
    }
};

TEST_F(ControlsUITest, EveryActionHasARowShowingItsBindings) {
    for (int i = 0; i < kActionCount; ++i) {
        const ActionInfo& info = actionInfo(static_cast<Action>(i));
        SCOPED_TRACE(info.name);
        const std::string name(info.name);
        EXPECT_EQ(row(name.c_str(), "label"), info.label);
        // rfind(prefix, 0) == 0 means "starts with". A row may list further bindings after the
        // first, as in "KEY: ENTER / SPACE", so only the beginning is compared.
        EXPECT_EQ(row(name.c_str(), "key").rfind("KEY: " + ControlsUI::keyLabel(info.key), 0), 0u);
        EXPECT_EQ(row(name.c_str(), "pad").rfind("PAD: " + ControlsUI::padLabel(info.pad), 0), 0u);
        EXPECT_EQ(row(name.c_str(), "conflict"), "");
    }
    EXPECT_EQ(row("fireGun", "key"), "KEY: SPACE");
    EXPECT_EQ(row("fireGun", "pad"), "PAD: RT / A");
    EXPECT_EQ(row("confirm", "key"), "KEY: ENTER / SPACE");
    EXPECT_EQ(focused(), "row_steerLeft");
}

TEST_F(ControlsUITest, KeysSelectARowAndTheNextKeyBindsIt) {
    // Down twice to "fire gun", Enter, then F.
    keys(
        "1 key down down\n2 key down up\n3 key down down\n4 key down up\n"
        "6 key return down\n7 key return up\n9 key f down\n10 key f up\n");
    // Stops between Enter at frame 6 and F at frame 9, while the row is still waiting.
    run(8);
    EXPECT_EQ(focused(), "");  // the highlight rests while the row waits
    ASSERT_EQ(ui().capturing(), Action::fireGun);
    EXPECT_EQ(row("fireGun", "key"), "KEY: ?");
    run(4);
    EXPECT_EQ(ui().capturing(), std::nullopt);
    // The store holds the key's script name, "f", while the row shows its label, "F".
    EXPECT_EQ(stored().getString("bindKey.fireGun"), "f");
    EXPECT_EQ(row("fireGun", "key"), "KEY: F");
    EXPECT_EQ(focused(), "row_fireGun");
    EXPECT_NE(panel(), nullptr);
}

TEST_F(ControlsUITest, EscapeCancelsTheWaitAndThenClosesThePanel) {
    keys(
        "1 key return down\n2 key return up\n4 key escape down\n5 key escape up\n"
        "8 key escape down\n9 key escape up\n");
    run(4);
    ASSERT_EQ(ui().capturing(), Action::steerLeft);
    // Seven frames in, between the two Escape presses at 4 and 8: the first has ended the wait
    // without storing anything and must leave the panel open, so that only the second closes it.
    run(3);
    EXPECT_EQ(ui().capturing(), std::nullopt);
    EXPECT_FALSE(stored().hasKey("bindKey.steerLeft"));
    EXPECT_EQ(row("steerLeft", "key"), "KEY: LEFT ARROW");
    ASSERT_NE(panel(), nullptr);
    run(4);
    EXPECT_EQ(panel(), nullptr);
}

TEST_F(ControlsUITest, ThePadSelectsARowAndBindsAButton) {
    // D-pad down to "steer right", A, then X.
    keys("1 pad down down\n2 pad down up\n4 pad a down\n5 pad a up\n7 pad x down\n8 pad x up\n");
    run(10);
    // The A press that selected the row is not taken as the binding; the next button is. A pad
    // button changes the pad binding alone, so no key is stored.
    EXPECT_EQ(stored().getString("bindPad.steerRight"), "x");
    EXPECT_EQ(row("steerRight", "pad"), "PAD: X");
    EXPECT_FALSE(stored().hasKey("bindKey.steerRight"));
}

TEST_F(ControlsUITest, ASharedBindingIsAllowedAndWrittenOnBothRows) {
    keys(click("rows/row_stormPower", 1) + "5 key space down\n6 key space up\n");
    run(8);
    EXPECT_EQ(stored().getString("bindKey.stormPower"), "space");
    EXPECT_EQ(row("stormPower", "conflict"), "CONFLICT: KEY ALSO FIRE GUN");
    EXPECT_EQ(row("fireGun", "conflict"), "CONFLICT: KEY ALSO STORM POWER");
    EXPECT_EQ(row("confirm", "conflict"), "");  // Space presses buttons only on screens
    EXPECT_NE(component<TextMesh>("GUI/ControlsPanel/hint").text.find("ALSO USED BY FIRE GUN"),
              std::string::npos);

    // A long line shrinks to stay on its row; a short one keeps its size.
    keys(click("rows/row_pause", 1) + "5 key space down\n6 key space up\n" +
         click("rows/row_pause", 8) + "12 pad a down\n13 pad a up\n");
    run(16);
    const std::string line = row("pause", "conflict");
    // Space is now on pause, fire gun, storm power and confirm. The line names the first other
    // action and counts the rest, so the key part reads FIRE GUN +2.
    EXPECT_EQ(line, "CONFLICT: KEY ALSO FIRE GUN +2; PAD ALSO FIRE GUN +1");
    const TextMesh& t = component<TextMesh>("GUI/ControlsPanel/rows/row_pause/conflict");
    const float room =
        named("GUI/ControlsPanel/rows/row_pause").getComponent<ObserverCollider>()->ColliderSize.x;
    EXPECT_LT(t.characterSize, 0.75f);
    // Width is estimated at 0.6 of the character size per character. The 52 characters would take
    // 0.75 * 0.6 * 52 = 23.4 units at full size, so the text has to shrink to fit the row's
    // collider.
    EXPECT_LE(t.characterSize * 0.6f * static_cast<float>(line.size()), room);
    EXPECT_FLOAT_EQ(
        component<TextMesh>("GUI/ControlsPanel/rows/row_stormPower/conflict").characterSize, 0.75f);
    ui().processButtonsUp("btnReset");
    // Binding directly bypasses the panel, so its rows keep their old text until the next call
    // refreshes them.
    bindKey(Action::stormPower, Key::Space);
    ui().processButtonsUp("row_fireGun");  // refreshes the rows
    ui().processButtonsDown("row_fireGun");

    // Moving the gun away clears both.
    keys(click("rows/row_fireGun", 1) + "5 key g down\n6 key g up\n");
    run(8);
    // Only the gun was rebound, yet the storm row must be rewritten too, because a conflict
    // belongs to both sides.
    EXPECT_EQ(row("stormPower", "conflict"), "");
    EXPECT_EQ(row("fireGun", "conflict"), "");
}

TEST_F(ControlsUITest, TheMouseBindsResetsAndCloses) {
    // A touch elsewhere gives up the wait; a click on another row waits there instead.
    keys(click("rows/row_pause", 1) + "4 touch 1 began 5 5\n5 touch 1 ended 5 5\n" +
         click("rows/row_back", 7) + click("rows/row_menuUp", 10) + "13 key w down\n14 key w up\n");
    // The four checks fall between script steps: pause waits after frame 2, the touch at 4 ends
    // that wait, the click at 7 starts one for back, and the click at 10 moves it to menuUp before
    // W arrives at 13.
    run(4);
    EXPECT_EQ(ui().capturing(), Action::pause);
    run(2);
    EXPECT_EQ(ui().capturing(), std::nullopt);
    run(3);
    EXPECT_EQ(ui().capturing(), Action::back);
    run(6);
    EXPECT_EQ(stored().getString("bindKey.menuUp"), "w");
    // Moving the wait to another row leaves the abandoned action unstored.
    EXPECT_FALSE(stored().hasKey("bindKey.back"));

    keys(click("btnReset", 1));
    run(3);
    // Reset removes the stored entry instead of writing the default into it; the row then falls
    // back to the built-in key.
    EXPECT_FALSE(stored().hasKey("bindKey.menuUp"));
    EXPECT_EQ(row("menuUp", "key"), "KEY: UP ARROW");

    keys(click("btnBack", 1));
    run(3);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(component<FocusNavigator>("Input").focused(), nullptr);
}

}  // namespace
}  // namespace ir::test
