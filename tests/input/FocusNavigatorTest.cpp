/*
 * Moves the focus over a popup's buttons by direct calls, by scripted keys, pad and touch, and by
 * hiding buttons. The base fixture collects the buttons in creation order and logs each press and
 * release by button name, so key, pad and finger input can be compared. Each test hands those
 * buttons to the navigator together with a main action, then calls move() or runs frames to let
 * input and visibility changes take effect.
 */
#include "input/FocusNavigator.h"

#include <gtest/gtest.h>

#include "platform/render/Gui.h"
#include "tests/input/InputTestSupport.h"

namespace ir::test {
namespace {

using Calls = std::vector<std::string>;

// A popup: three buttons in a row and one below the middle, as a screen would list them.
class FocusNavigatorTest : public InputSceneTest {
  protected:
    // Positions count up from the bottom of the screen, so btnShop at y 200 is below the row at y
    // 400. Its x of 660 is 20 to the right of btnResume, which is why Left from btnShop finds
    // btnResume and not btnMenu.
    FocusNavigatorTest() {
        left = button("btnMenu", {400, 400});
        middle = button("btnResume", {640, 400});
        right = button("btnRestart", {880, 400});
        below = button("btnShop", {660, 200});
        navigator = world.createObject("nav")->addComponent<FocusNavigator>();
    }
    std::string focusedName() const {
        return navigator->focused() ? navigator->focused()->object().name() : "none";
    }
    ObserverCollider *left, *middle, *right, *below;
    FocusNavigator* navigator = nullptr;
};

TEST_F(FocusNavigatorTest, StartsOnTheMainActionAndMovesToTheNearestButtonThatWay) {
    navigator->setButtons(allColliders, middle);
    EXPECT_EQ(focusedName(), "btnResume");
    EXPECT_TRUE(middle->HasFocus());
    struct Step {
        FocusNavigator::Direction d;
        const char* then;
        bool moved;
    };
    using D = FocusNavigator::Direction;
    // Each step starts where the one before ended. A move with no button that way returns false
    // and leaves the focus in place.
    const Step steps[] = {
        {D::Right, "btnRestart", true}, {D::Right, "btnRestart", false},
        {D::Down, "btnShop", true},     {D::Down, "btnShop", false},
        {D::Left, "btnResume", true},   {D::Left, "btnMenu", true},
        {D::Up, "btnMenu", false},      {D::Right, "btnResume", true},
        {D::Up, "btnResume", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.then);
        EXPECT_EQ(navigator->move(s.d), s.moved);
        EXPECT_EQ(focusedName(), s.then);
    }
    // btnMenu held the focus earlier in the walk, so this shows that the colliders' own flags
    // follow the navigator.
    EXPECT_TRUE(middle->HasFocus());
    EXPECT_FALSE(left->HasFocus());
}

TEST_F(FocusNavigatorTest, KeysAndThePadMoveAndPressThroughTheTouchHandlers) {
    navigator->setButtons(allColliders, middle);
    // Each line starts with its frame. From btnResume, Right reaches btnRestart, and two presses
    // of Left then lead to btnMenu. The pad button goes down and up within frame 11, and both
    // calls must still arrive.
    script(
        "1 key right down\n2 key right up\n"
        "3 key return down\n5 key return up\n"  // held over two frames: down, then up
        "7 pad left down\n8 pad left up\n9 pad left down\n10 pad left up\n"
        "11 pad a down\n11 pad a up\n"
        "13 touch 0 began 400 400\n14 touch 0 ended 400 400\n");
    // Frame 3 has run and frame 5 has not, so the key is still held.
    runTo(4);
    EXPECT_EQ(focusedName(), "btnRestart");
    EXPECT_EQ(screen.calls, (Calls{"down:btnRestart"}));
    EXPECT_TRUE(navigator->pressing());
    runTo(6);
    EXPECT_EQ(screen.calls, (Calls{"down:btnRestart", "up:btnRestart"}));
    EXPECT_EQ(running(), 0);
    runTo(15);
    EXPECT_EQ(focusedName(), "btnMenu");
    // The pad's press and the finger's tap reach the same handlers with the same name.
    EXPECT_EQ(screen.calls, (Calls{"down:btnRestart", "up:btnRestart", "down:btnMenu", "up:btnMenu",
                                   "down:btnMenu", "up:btnMenu"}));
}

TEST_F(FocusNavigatorTest, HiddenButtonsArePassedOverAndTheHighlightComesBack) {
    navigator->setButtons(allColliders, middle);
    middle->object().setActive(false);
    runTo(1);
    EXPECT_EQ(focusedName(), "btnMenu");  // the main action cannot have it: the first usable
    EXPECT_TRUE(navigator->move(FocusNavigator::Direction::Right));
    EXPECT_EQ(focusedName(), "btnRestart");  // over the hidden one
    middle->object().setActive(true);
    // Hiding the focused btnRestart sends the focus to the main action, usable again by now, and
    // not to btnMenu, the first in the list.
    right->object().setActive(false);
    runTo(2);
    EXPECT_EQ(focusedName(), "btnResume");
    navigator->clear();
    EXPECT_EQ(navigator->focused(), nullptr);
    EXPECT_FALSE(middle->HasFocus());
}

TEST_F(FocusNavigatorTest, TheHighlightIsAFrameAroundTheButtonOnTopOfTheScreen) {
    navigator->setButtons(allColliders, right);
    runTo(1);
    // 100 x 50 around (880, 400) from the bottom: GUI x 830..930, y 295..345 from the top.
    const Rect r = navigator->screenRect(*right);
    EXPECT_NEAR(r.x, 830, 1e-2);
    EXPECT_NEAR(r.y, 295, 1e-2);
    EXPECT_NEAR(r.width, 100, 1e-2);
    EXPECT_NEAR(r.height, 50, 1e-2);
    const RenderFrame& gui = Gui::recorded();
    bool framed = false;
    for (const GuiItem& item : gui.gui) {
        if (item.kind != GuiKind::Box || item.borderWidth <= 0) continue;
        // The border must lie outside the button on all four sides, and a negative depth is taken
        // as being on top.
        if (item.rect.x < r.x && item.rect.y < r.y &&
            item.rect.x + item.rect.width > r.x + r.width &&
            item.rect.y + item.rect.height > r.y + r.height && item.depth < 0)
            framed = true;
    }
    EXPECT_TRUE(framed);
}

}  // namespace
}  // namespace ir::test
