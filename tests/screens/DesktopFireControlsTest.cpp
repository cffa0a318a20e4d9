/*
 * Plays scripted keyboard, mouse and pad input into a HUD scene and checks what the desktop
 * controls make of it: shots, storm purchases, pausing and reloading. FireRig builds the scene and
 * puts counting probes on both weapon objects, so a shot shows up as a number, while the other
 * results are read from the HUD, the run state and the stored cash. Most tests are tables that
 * build a new rig for each case, set cash or state, and then run past the last scripted input.
 * Cases that may pause the game resume it before they end.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Controls.h"
#include "core/SettingsKeys.h"
#include "platform/render/Gui.h"
#include "platform/runtime/Time.h"
#include "screens/DesktopFireControls.h"
#include "tests/screens/HudTestSupport.h"

namespace ir::test {

// Each probe counts both operations, though its weapon should receive only one, so an order sent
// to the wrong side is caught as well. The operations are registered by name below.
class DesktopFireProbe : public Component {
  public:
    int primary = 0, secondary = 0;
    void Fire_Primary() { ++primary; }
    void Fire_Secondary() { ++secondary; }
};
IR_COMPONENT(DesktopFireProbe) {
    c.op("Fire_Primary", &DesktopFireProbe::Fire_Primary);
    c.op("Fire_Secondary", &DesktopFireProbe::Fire_Secondary);
}

// An on-screen button in the top left corner, 200 x 100 pixels.
class CornerButton : public Component {
  public:
    // The result of the button is ignored; it is drawn only to occupy the corner, so that a click
    // there counts as being on a control.
    void onGui() { Gui::button({0, 0, 200, 100}, "Shop"); }
};
IR_COMPONENT(CornerButton) {}

// Starts each GUI pass afresh, as the render module does in a window.
class GuiPass : public Subsystem {
  public:
    void guiBegin(World&) override { Gui::beginFrame(); }
};

namespace {

// A HUD scene with the desktop controls on "scriptObject", a button in the corner and probes on
// both weapon objects, driven by one input script.
struct FireRig : VehicleRig {
    // The tank is chosen before the scene loads, so loading already sees it. The controls, the
    // button and the probes are added to the loaded objects afterwards, and the script comes last.
    explicit FireRig(const std::string& input) {
        settings_->setInt(keys::selectedtank, 2);
        world.addSubsystem(&gui);
        load(hudScene());
        named("scriptObject").addComponent<DesktopFireControls>();
        world.createObject("shop")->addComponent<CornerButton>();
        primary = named("playertruck/Weapon_Primary").addComponent<DesktopFireProbe>();
        secondary = named("playertruck/Weapon_Secondary").addComponent<DesktopFireProbe>();
        script(input);
    }
    // Members are destroyed before the base class, so `gui` would be gone while the inherited
    // world still pointed to it; it has to be removed here first.
    ~FireRig() { world.removeSubsystem(&gui); }
    GameplayUI& hud() const { return *named("scriptObject").getComponent<GameplayUI>(); }

    GuiPass gui;
    DesktopFireProbe* primary = nullptr;
    DesktopFireProbe* secondary = nullptr;
};

TEST(DesktopFireControlsTest, EachPressOrdersOneBurstOfItsSide) {
    struct Case {
        const char* what;
        const char* script;
        int primary, secondary;
        // The expected value of btnLeftClicked, which firing the secondary weapon sets and firing
        // the primary leaves false.
        bool leftSide;
    };
    // Holding Space from frame 3 to 30 still gives one burst, so the press counts and not the
    // hold. Mouse y runs from the bottom: 670 is 50 pixels below the top of a 720-pixel window,
    // inside the corner button. There the left button is kept from firing, while the right one
    // still fires.
    const Case cases[] = {
        {"space held", "3 key space down\n30 key space up\n", 1, 0, false},
        {"space twice", "3 key space down\n5 key space up\n8 key space down\n9 key space up\n", 2,
         0, false},
        {"left button", "3 mouse 0 down 640 300\n20 mouse 0 up 640 300\n", 1, 0, false},
        {"left ctrl held", "3 key leftcontrol down\n30 key leftcontrol up\n", 0, 1, true},
        {"right button", "3 mouse 1 down 900 200\n6 mouse 1 up 900 200\n", 0, 1, true},
        {"left button on a control", "3 mouse 0 down 50 670\n6 mouse 0 up 50 670\n", 0, 0, false},
        {"right button on a control", "3 mouse 1 down 50 670\n6 mouse 1 up 50 670\n", 0, 1, true},
        {"both keys", "3 key space down\n3 key leftcontrol down\n", 1, 1, true},
        {"pad right trigger", "3 pad righttrigger down\n9 pad righttrigger up\n", 1, 0, false},
        {"pad a", "3 pad a down\n9 pad a up\n", 1, 0, false},
        {"pad left trigger", "3 pad lefttrigger down\n9 pad lefttrigger up\n", 0, 1, true},
        {"pad b", "3 pad b down\n9 pad b up\n", 0, 1, true},
        {"another key", "3 key return down\n", 0, 0, false},
    };
    for (const Case& c : cases) {
        FireRig rig(c.script);
        rig.run(40);
        EXPECT_EQ(rig.primary->primary, c.primary) << c.what;
        EXPECT_EQ(rig.secondary->secondary, c.secondary) << c.what;
        // Neither probe may have received the other side's order.
        EXPECT_EQ(rig.primary->secondary + rig.secondary->primary, 0) << c.what;
        EXPECT_EQ(rig.hud().btnLeftClicked, c.leftSide) << c.what;
    }
}

TEST(DesktopFireControlsTest, NothingFiresDuringTheStormThePauseOrAfterTheRun) {
    for (int when = 0; when < 3; ++when) {
        FireRig rig("3 key space down\n4 key leftcontrol down\n5 mouse 0 down 640 300\n");
        // The state is set after two frames, ahead of the first press at frame 3, so every input
        // in the script meets it.
        rig.run(2);
        if (when == 0) RunState::current().stromstatus = StromStatus::running;
        if (when == 1) rig.hud().doPause();
        if (when == 2) RunState::current().isGameOver = true;
        rig.run(10);
        EXPECT_EQ(rig.primary->primary, 0) << when;
        EXPECT_EQ(rig.secondary->secondary, 0) << when;
        // The time scale is static and a pause sets it to 0, so it has to be restored before the
        // next rig runs.
        rig.hud().doResume();
    }
}

// N is the storm button: it starts the storm power and charges for it when the cash covers the
// price, and does nothing otherwise or while the run is paused. Pressed after the intro, which
// refuses the power.
TEST(DesktopFireControlsTest, NBuysTheStormPowerWhenTheCashCoversIt) {
    struct Case {
        const char* what;
        int cash;
        bool paused;
        bool storm;
        int cashAfter;
    };
    // The price is 100, so 150 leaves 50, exactly 100 still buys, and 99 is refused with the cash
    // untouched.
    const Case cases[] = {
        {"enough cash", 150, false, true, 50},
        {"exactly the price", 100, false, true, 0},
        {"too little", 99, false, false, 99},
        {"paused", 500, true, false, 500},
    };
    for (const Case& c : cases) {
        FireRig rig("220 key n down\n221 key n up\n");
        Settings::current().setInt(keys::totalcash, c.cash);
        // Stops just before N goes down at frame 220. The check below confirms that the intro has
        // ended by then; a longer intro needs both this count and the script's frames moved.
        rig.run(219);
        ASSERT_FALSE(RunState::current().isStartingScenario) << c.what;
        if (c.paused) rig.hud().doPause();
        rig.run(5);
        EXPECT_EQ(RunState::current().stromstatus == StromStatus::running, c.storm) << c.what;
        EXPECT_EQ(Settings::current().getInt(keys::totalcash), c.cashAfter) << c.what;
        rig.hud().doResume();
    }
}

// P, pad Start and Escape pause and resume; R and L press the reload buttons while offered; the
// run's keys rest while a popup is open, and nothing is read while an ad covers the game.
TEST(DesktopFireControlsTest, PauseAndReloadKeysGoThroughTheHudsButtons) {
    struct Case {
        const char* what;
        const char* script;
        const char* popup;
        float timeScale;
        int cash;
    };
    // A reload costs 50, so 500 becomes 450. An empty popup name means none is open. Presses at
    // frame 30 come while time stands still after the first pause, so input must still be read at
    // time scale 0.
    const Case cases[] = {
        {"P", "3 key p down\n4 key p up\n", "popup_pause", 0, 500},
        {"P twice", "3 key p down\n4 key p up\n30 key p down\n31 key p up\n", "", 1, 500},
        {"pad start, then escape", "3 pad start down\n4 pad start up\n30 key escape down\n", "", 1,
         500},
        {"escape", "3 key escape down\n4 key escape up\n", "popup_pause", 0, 500},
        {"R", "3 key r down\n4 key r up\n", "", 1, 450},
        {"L", "3 key l down\n4 key l up\n", "", 1, 450},
        {"R while paused", "3 key p down\n4 key p up\n30 key r down\n", "popup_pause", 0, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FireRig rig(c.script);
        Settings::current().setInt(keys::totalcash, 500);
        Settings::current().setInt(keys::bullets, 5);
        Settings::current().setInt(keys::rockets, 2);
        rig.run(1);
        // With 5 bullets and 2 rockets left, this makes the HUD offer the reload buttons; it has
        // to run before the first key at frame 3, since R and L work only while they are offered.
        rig.hud().CheckReload();
        rig.run(40);
        EXPECT_EQ(rig.hud().openPopup(), c.popup);
        EXPECT_EQ(Time::timeScale(), c.timeScale);
        EXPECT_EQ(Settings::current().getInt(keys::totalcash), c.cash);
        rig.hud().doResume();
    }
}

// The player's bindings are what the run reads; the pad reaches every action.
TEST(DesktopFireControlsTest, TheRunReadsThePlayersBindings) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*bind)();
        const char* script;
        int primary, secondary;
        const char* popup;
        int cash;
    };
    // Where a binding moves, the script presses the old input first and the new one after it.
    // Space and then F must give one shot, not two. Had Start still paused at frame 3, the Back
    // button at 6 would have resumed the game and left no popup.
    const Case cases[] = {
        {"gun on F: F fires, Space no more", [] { bindKey(Action::fireGun, Key::F); },
         "3 key space down\n4 key space up\n6 key f down\n7 key f up\n", 1, 0, "", 500},
        {"launcher on pad X", [] { bindPad(Action::fireLauncher, PadButton::X); },
         "3 pad lefttrigger down\n4 pad lefttrigger up\n6 pad x down\n", 0, 1, "", 500},
        {"pause on pad select", [] { bindPad(Action::pause, PadButton::Back); },
         "3 pad start down\n4 pad start up\n6 pad back down\n", 0, 0, "popup_pause", 500},
        {"back on Backspace", [] { bindKey(Action::back, Key::Backspace); },
         "3 key backspace down\n", 0, 0, "popup_pause", 500},
        {"reload on the pad's right shoulder", [] {}, "3 pad rightshoulder down\n", 0, 0, "", 450},
        {"reload on Q, R no more", [] { bindKey(Action::reloadGun, Key::Q); },
         "3 key r down\n4 key r up\n6 key q down\n", 0, 0, "", 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FireRig rig(c.script);
        // Called once the rig exists, so the binding goes into this case's settings, and before
        // any frame reads input.
        c.bind();
        Settings::current().setInt(keys::totalcash, 500);
        Settings::current().setInt(keys::bullets, 5);
        Settings::current().setInt(keys::rockets, 2);
        rig.run(1);
        rig.hud().CheckReload();
        rig.run(40);
        EXPECT_EQ(rig.primary->primary, c.primary);
        EXPECT_EQ(rig.secondary->secondary, c.secondary);
        EXPECT_EQ(rig.hud().openPopup(), c.popup);
        EXPECT_EQ(Settings::current().getInt(keys::totalcash), c.cash);
        rig.hud().doResume();
    }
}

TEST(DesktopFireControlsTest, NothingIsReadWhileAnAdCoversTheGame) {
    AdsRig rig;
    rig.load(hudScene());
    rig.named("scriptObject").addComponent<DesktopFireControls>();
    CommonFunctions::initAds();
    rig.run(3);
    CommonFunctions::ShowRewardVideoAds();
    rig.run(1);
    ASSERT_TRUE(CommonFunctions::isShowingAd());
    // The script starts only after the ad is confirmed on screen, so P is pressed while it covers
    // the game.
    rig.script("1 key p down\n2 key p up\n");
    rig.run(10);
    GameplayUI& h = *rig.named("scriptObject").getComponent<GameplayUI>();
    // Pressing the HUD's button directly bypasses the key reading, so the HUD itself has to refuse
    // the pause during an ad.
    h.pressButton("btnPause");
    EXPECT_EQ(h.openPopup(), "");
    EXPECT_FALSE(RunState::current().blnPause);
}

}  // namespace
}  // namespace ir::test
