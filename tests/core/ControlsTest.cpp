// The player's controls: a fresh store plays as the game always did, a binding the player stores
// is the one read, a stored name that is no key falls back with one line, and a control shared
// by two actions of one place is a conflict on both.
#include <gtest/gtest.h>

#include <memory>

#include "core/Controls.h"
#include "platform/backends/script/ScriptedInput.h"
#include "platform/input/InputSystem.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"
#include "platform/settings/Settings.h"

namespace ir::test {
namespace {

// Bindings are read through the current Settings, so each test gets an empty memory store of its
// own and cannot see the bindings of another test.
class ControlsTest : public ::testing::Test {
  protected:
    ControlsTest() : store_(makeMemorySettings()) { Settings::setCurrent(store_.get()); }
    // This body runs before the members are destroyed, so the current pointer is cleared while the
    // store still exists.
    ~ControlsTest() override { Settings::setCurrent(nullptr); }

    // A world whose input is `script`; runs one frame per call of step().
    void script(const std::string& text) {
        std::vector<ScriptedEvent> events;
        // A fatal assertion in a helper leaves only the helper: after a bad script the test itself
        // goes on, without the new input source.
        ASSERT_EQ(parseInputScript(text, "keys.txt", events), "");
        // Frames in the text count from the moment of the call. Adding the frames already run
        // makes an event of frame 0 arrive in the next step().
        for (ScriptedEvent& e : events) e.frame += world_.frameCount();
        input_.setSource(std::make_unique<ScriptedInput>(std::move(events)));
    }
    void step() { world_.run(1); }

    std::unique_ptr<Settings> store_;
    // Must stay above input_, which is built from a reference to it and has to be destroyed before
    // it.
    World world_{WorldConfig{IRONROAD_SOURCE_DIR, 1, 0.02f}};
    InputSystem input_{world_};
};

TEST_F(ControlsTest, AFreshStoreHasTheGamesOwnKeysAndButtonsAndNoConflict) {
    struct Case {
        Action action;
        Key key;
        PadButton pad;
    };
    // What the run, the screens and the highlight have always read.
    const Case cases[] = {
        {Action::steerLeft, Key::Left, PadButton::DpadLeft},
        {Action::steerRight, Key::Right, PadButton::DpadRight},
        {Action::fireGun, Key::Space, PadButton::RightTrigger},
        {Action::fireLauncher, Key::LeftControl, PadButton::LeftTrigger},
        {Action::reloadGun, Key::R, PadButton::RightShoulder},
        {Action::reloadLauncher, Key::L, PadButton::LeftShoulder},
        {Action::stormPower, Key::N, PadButton::Y},
        {Action::pause, Key::P, PadButton::Start},
        {Action::back, Key::Escape, PadButton::B},
        {Action::confirm, Key::Return, PadButton::A},
        {Action::menuUp, Key::Up, PadButton::DpadUp},
        {Action::menuDown, Key::Down, PadButton::DpadDown},
        {Action::menuLeft, Key::Left, PadButton::DpadLeft},
        {Action::menuRight, Key::Right, PadButton::DpadRight},
    };
    // Ties the table to the number of actions, so an action added without a row here fails the
    // test.
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(kActionCount));
    for (const Case& c : cases) {
        SCOPED_TRACE(actionInfo(c.action).name);
        EXPECT_EQ(boundKey(c.action), c.key);
        EXPECT_EQ(boundPad(c.action), c.pad);
        // Left is both steerLeft and menuLeft, and Right is shared in the same way. These lists
        // are still empty because the two actions of each pair are read in different places.
        EXPECT_TRUE(keyConflicts(c.action).empty());
        EXPECT_TRUE(padConflicts(c.action).empty());
    }
    // Some actions answer a second, fixed control next to the bound one. Pad A is also the button
    // of confirm, which is no conflict for the same reason as above.
    EXPECT_EQ(actionInfo(Action::fireGun).alsoPad, PadButton::A);
    EXPECT_EQ(actionInfo(Action::fireLauncher).alsoPad, PadButton::B);
    EXPECT_EQ(actionInfo(Action::confirm).alsoKey, Key::Space);
}

TEST_F(ControlsTest, AStoredBindingIsReadByNameAndResetRemovesIt) {
    bindKey(Action::fireGun, Key::F);
    bindPad(Action::stormPower, PadButton::X);
    // The store keeps lower-case names and not numbers, under "bindKey." or "bindPad." followed by
    // the action's name.
    EXPECT_EQ(store_->getString("bindKey.fireGun"), "f");
    EXPECT_EQ(store_->getString("bindPad.stormPower"), "x");
    EXPECT_EQ(boundKey(Action::fireGun), Key::F);
    EXPECT_EQ(boundPad(Action::stormPower), PadButton::X);
    EXPECT_EQ(boundPad(Action::fireGun), PadButton::RightTrigger);  // the other side kept

    store_->setString("bindKey.pause", "F9");  // any case, as a hand-edited store may say
    EXPECT_EQ(boundKey(Action::pause), Key::F9);

    // The reset must also drop bindKey.pause, which was written straight to the store and not
    // through bindKey; the last check reads P again and no longer F9.
    resetControls();
    EXPECT_FALSE(store_->hasKey("bindKey.fireGun"));
    EXPECT_FALSE(store_->hasKey("bindPad.stormPower"));
    EXPECT_EQ(boundKey(Action::fireGun), Key::Space);
    EXPECT_EQ(boundKey(Action::pause), Key::P);
}

TEST_F(ControlsTest, AStoredNameThatIsNoKeyReadsAsTheDefaultWithOneLine) {
    struct Case {
        const char* what;
        const char* setting;
        void (*store)(Settings&, const char*);
        const char* line;
    };
    const Case cases[] = {
        {"an unknown key", "bindKey.reloadGun",
         [](Settings& s, const char* k) { s.setString(k, "hyperspace"); },
         "Controls: stored bindKey.reloadGun 'hyperspace' is not a key; using 'r'"},
        {"a key name for a button", "bindPad.reloadGun",
         [](Settings& s, const char* k) { s.setString(k, "leftcontrol"); },
         "Controls: stored bindPad.reloadGun 'leftcontrol' is not a pad button; using "
         "'rightshoulder'"},
        {"empty", "bindKey.menuUp", [](Settings& s, const char* k) { s.setString(k, ""); },
         "Controls: stored bindKey.menuUp '' is not a key; using 'up'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row must meet only its own bad value. One left from the row before would add its
        // own line and break the count below.
        store_->deleteAll();
        c.store(*store_, c.setting);
        LogCapture log;
        for (int i = 0; i < 3; ++i) {  // read every frame, told once
            // All three bindings are read for every row: the one with the bad name must fall back,
            // and the other two must stay at their defaults without a line.
            EXPECT_EQ(boundKey(Action::reloadGun), Key::R);
            EXPECT_EQ(boundPad(Action::reloadGun), PadButton::RightShoulder);
            EXPECT_EQ(boundKey(Action::menuUp), Key::Up);
        }
        // Three passes over the bindings still give a single line, and the total below shows that
        // nothing else was logged.
        EXPECT_EQ(log.count(c.line), 1u);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    // A value of another type is no name either.
    store_->deleteAll();
    // A number stored under a binding's key is not converted to a key; confirm keeps its default.
    store_->setInt("bindKey.confirm", 7);
    EXPECT_EQ(boundKey(Action::confirm), Key::Return);
}

TEST_F(ControlsTest, ASharedControlConflictsOnlyWhereBothActionsAreRead) {
    struct Case {
        const char* what;
        void (*bind)();
        Action action;
        bool keys;
        std::vector<Action> conflicts;
    };
    // Second, fixed controls count as well. Pad A for stormPower meets fireGun through its extra
    // button, and pad B for reloadGun meets fireLauncher in the same way. Space for pause meets
    // two actions because pause is read both in the run and on screens.
    const Case cases[] = {
        {"storm on the gun's key",
         [] { bindKey(Action::stormPower, Key::Space); },
         Action::stormPower,
         true,
         {Action::fireGun}},
        {"and the gun sees it too",
         [] { bindKey(Action::stormPower, Key::Space); },
         Action::fireGun,
         true,
         {Action::stormPower}},
        {"storm on pad A, which also fires the gun",
         [] { bindPad(Action::stormPower, PadButton::A); },
         Action::stormPower,
         false,
         {Action::fireGun}},
        {"menu up on Left: the highlight's left, not the steering",
         [] { bindKey(Action::menuUp, Key::Left); },
         Action::menuUp,
         true,
         {Action::menuLeft}},
        {"Space for pause meets the gun and confirm's second key",
         [] { bindKey(Action::pause, Key::Space); },
         Action::pause,
         true,
         {Action::fireGun, Action::confirm}},
        {"pad B for reload: back reads B only on screens",
         [] { bindPad(Action::reloadGun, PadButton::B); },
         Action::reloadGun,
         false,
         {Action::fireLauncher}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the stormPower binding of the first rows would still be on Space when pause
        // is bound there, and would appear as a third conflict.
        resetControls();
        c.bind();
        // Comparing vectors makes the order count too: for pause on Space, fireGun has to come
        // before confirm.
        EXPECT_EQ(c.keys ? keyConflicts(c.action) : padConflicts(c.action), c.conflicts);
    }
}

TEST_F(ControlsTest, ARemappedActionAnswersItsNewKeyAndButtonOnly) {
    bindKey(Action::fireGun, Key::F);
    bindPad(Action::fireGun, PadButton::X);
    // One new press per frame and no releases, so every earlier control is still down when the
    // next one arrives.
    script(
        "0 key space down\n1 key f down\n"
        "2 pad righttrigger down\n3 pad x down\n4 pad a down\n");
    struct Frame {
        const char* what;
        bool fires, confirms;
    };
    // A press counts only in the frame the control goes down. In the third frame F is still held,
    // yet fireGun reads false, because the right trigger is no longer bound to it. Confirm
    // likewise reads true for Space in the first frame and false in the second.
    const Frame frames[] = {{"Space: no longer the gun, still a screen's press", false, true},
                            {"F", true, false},
                            {"the right trigger", false, false},
                            {"pad X", true, false},
                            {"pad A fires the gun whatever its binding", true, true}};
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        step();
        EXPECT_EQ(actionPressed(Action::fireGun), f.fires);
        EXPECT_EQ(actionPressed(Action::confirm), f.confirms);
    }
    // F, pad X and pad A were never released, so the action is held even though its presses are
    // over.
    EXPECT_TRUE(actionHeld(Action::fireGun));
}

}  // namespace
}  // namespace ir::test
