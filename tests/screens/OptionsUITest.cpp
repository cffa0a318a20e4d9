// The options panel of the game's own template, opened from the main menu and from the run's
// pause popup: every option shown with its stored value, changed by keys, pad, mouse and touch,
// stored under its key and applied to the sound at once, calibrating the tilt, resetting the
// defaults, the paused run left as it was, and the panel on the screen at every shape.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "core/Options.h"
#include "core/RunState.h"
#include "core/SettingsKeys.h"
#include "platform/audio/AudioListener.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "screens/GameplayUI.h"
#include "screens/MainMenuUI.h"
#include "screens/OptionsUI.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"
#include "tests/screens/ScreenTestSupport.h"

namespace ir::test {
namespace {

struct OptionsRig : ScreenRig {
    explicit OptionsRig(const std::string& scene = "MainMenu", int w = 1280, int h = 720,
                        const std::string& content = IRONROAD_SOURCE_DIR)
        : ScreenRig(w, h, content), canvas(scene == "MainMenu" ? "GUI" : "Popup") {
        stored().setInt(keys::selectedtank, 2);
        open(scene);
        run(2);
    }
    ~OptionsRig() {
        AudioListener::setMixLevel(1);
        AudioListener::setGroupLevel(AudioGroup::Music, 1);
        AudioListener::setGroupLevel(AudioGroup::Effects, 1);
    }
    SceneObject* panel() const { return world.find(canvas + "/OptionsPanel(Clone)"); }
    OptionsUI& options() const {
        EXPECT_NE(panel(), nullptr);
        return *panel()->getComponent<OptionsUI>();
    }
    std::string path(const std::string& below) const {
        return canvas + "/OptionsPanel(Clone)/panel/" + below;
    }
    void openFromMenu() {
        MainMenuUI& menu = component<MainMenuUI>("menu");
        menu.processButtonsDown("btnOptions");
        menu.processButtonsUp("btnOptions");
        run(2);
    }
    std::string focused() const {
        const ObserverCollider* b = component<FocusNavigator>("Input").focused();
        return b ? b->object().name() : std::string();
    }
    // Each one pressed for two frames, one after the other: "key down", "pad a".
    void press(std::initializer_list<const char*> controls) {
        std::string script;
        int at = 0;
        for (const char* c : controls) {
            script += std::to_string(at) + " " + c + " down\n" + std::to_string(at + 2) + " " + c +
                      " up\n";
            at += 4;
        }
        keys(script);
        run(at + 1);
    }
    // The centre of a control in screen pixels (bottom-left origin).
    Vec2 centre(const std::string& below) const {
        const Camera& cam = component<Camera>("GUI/camGUI");
        const Bounds box = component<ObserverCollider>(path(below)).RecalculateBounds();
        const Vec3 p = cam.worldToScreenPoint(box.center());
        return {p.x, p.y};
    }
    void click(const std::string& below, const char* device = "mouse 0") {
        const Vec2 p = centre(below);
        const std::string at = " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
        const bool touch = std::string(device) == "touch 0";
        keys("0 " + std::string(device) + (touch ? " began" : " down") + at + "2 " + device +
             (touch ? " ended" : " up") + at);
        run(4);
    }
    std::string canvas;
};

float stored(Option o) {
    return Settings::current().getFloat(optionInfo(o).key, -99);
}

// Every option has its row, showing the stored value (clamped as it is read), or the default.
TEST(OptionsPanel, ShowsEveryOptionWithItsStoredValue) {
    struct Case {
        Option option;
        float stored;  // NaN: left unstored
        const char* shown;
    };
    const float none = std::nanf("");
    const Case cases[] = {
        {Option::masterVolume, 0.3f, "30%"},
        {Option::musicVolume, 0, "0%"},
        {Option::effectsVolume, none, "100%"},
        {Option::fullscreen, 1, "ON"},
        {Option::vsync, none, "ON"},
        {Option::steerSensitivity, 1.75f, "1.75x"},
        {Option::steerDeadZone, 0.9f, "50%"},
        {Option::tiltCalibration, -0.12f, "-0.12 g"},
        {Option::invertSteering, none, "OFF"},
        {Option::screenShake, 0, "OFF"},
        {Option::frameOverlay, none, "OFF"},
        {Option::rumble, none, "ON"},
        {Option::ghost, 0, "OFF"},
    };
    static_assert(std::size(cases) == kOptionCount, "a case for every option");
    LogCapture log;
    OptionsRig r;
    for (const Case& c : cases)
        if (!std::isnan(c.stored)) r.stored().setFloat(optionInfo(c.option).key, c.stored);
    r.openFromMenu();
    ASSERT_NE(r.panel(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(optionInfo(c.option).name));
        EXPECT_EQ(r.options().shownValue(c.option), c.shown);
    }
    EXPECT_FALSE(log.contains("has no row"));
    EXPECT_EQ(r.focused(), "row_masterVolume");
    // The controls button is there exactly when the controls panel's template is.
    EXPECT_EQ(r.named(r.path("btnControls")).activeSelf(),
              r.world.templateExists(OptionsUI::kControlsTemplate));
}

// The same walk through the panel from the keyboard and from a pad: Up and Down go through the
// rows in order, Left and Right step a range and flip a switch, Enter / A flips a switch,
// Escape / B closes the panel and the menu's highlight comes back to its options button.
TEST(OptionsPanel, KeysAndPadWalkTheRowsAndChangeThem) {
    struct Controls {
        const char *what, *up, *down, *left, *right, *press, *back;
    };
    const Controls devices[] = {
        {"keys", "key up", "key down", "key left", "key right", "key return", "key escape"},
        {"pad", "pad up", "pad down", "pad left", "pad right", "pad a", "pad b"}};
    for (const Controls& d : devices) {
        SCOPED_TRACE(d.what);
        OptionsRig r;
        r.openFromMenu();
        r.press({d.left, d.left});
        EXPECT_FLOAT_EQ(stored(Option::masterVolume), 0.8f);
        EXPECT_FLOAT_EQ(AudioListener::mixLevel(), 0.8f);
        r.press({d.down, d.down, d.right});
        EXPECT_EQ(r.focused(), "row_effectsVolume");
        EXPECT_FLOAT_EQ(stored(Option::effectsVolume), 1.0f);  // already at the top
        r.press({d.down, d.press});
        EXPECT_EQ(r.focused(), "row_fullscreen");
        EXPECT_TRUE(optionOn(Option::fullscreen));
        r.press({d.right, d.up});
        EXPECT_FALSE(optionOn(Option::fullscreen));
        EXPECT_EQ(r.focused(), "row_effectsVolume");
        // Up from the first row goes round to the last button; down from there to the first row.
        r.press({d.up, d.up, d.up});
        EXPECT_EQ(r.focused(), "btnBack");
        r.press({d.down});
        EXPECT_EQ(r.focused(), "row_masterVolume");
        // Down past the left column goes on with the right one.
        for (int i = 0; i < 7; ++i) r.press({d.down});
        EXPECT_EQ(r.focused(), "row_steerSensitivity");
        r.press({d.right});
        EXPECT_FLOAT_EQ(stored(Option::steerSensitivity), 1.25f);
        r.press({d.back});
        EXPECT_EQ(r.panel(), nullptr);
        EXPECT_EQ(r.focused(), "btnOptions");
        EXPECT_FALSE(r.component<MainMenuUI>("menu").blnpopup) << "Escape reached the menu";
    }
}

// The mouse and a finger press the panel's own buttons: - and +, a switch, a row, reset, back.
TEST(OptionsPanel, MouseAndTouchPressItsButtons) {
    for (const char* device : {"mouse 0", "touch 0"}) {
        SCOPED_TRACE(device);
        OptionsRig r;
        r.openFromMenu();
        r.click("row_musicVolume/btnMinus", device);
        r.click("row_musicVolume/btnMinus", device);
        EXPECT_FLOAT_EQ(stored(Option::musicVolume), 0.8f);
        EXPECT_FLOAT_EQ(AudioListener::groupLevel(AudioGroup::Music), 0.8f);
        EXPECT_EQ(r.options().shownValue(Option::musicVolume), "80%");
        r.click("row_musicVolume/btnPlus", device);
        EXPECT_FLOAT_EQ(stored(Option::musicVolume), 0.9f);
        r.click("row_invertSteering/btnSwitch", device);
        EXPECT_TRUE(optionOn(Option::invertSteering));
        EXPECT_EQ(r.focused(), "row_invertSteering");
        r.click("row_invertSteering", device);
        EXPECT_FALSE(optionOn(Option::invertSteering));
        r.click("row_steerDeadZone/btnPlus", device);
        EXPECT_FLOAT_EQ(stored(Option::steerDeadZone), 0.05f);
        r.click("btnBack", device);
        EXPECT_EQ(r.panel(), nullptr);
        // What was behind the panel was not pressed through it.
        EXPECT_EQ(r.scenes.count("TruckSelection"), 0);
    }
}

// Every row that changes by steps or by its switch stores under its own key; the sound rows
// reach the audio mix at once.
TEST(OptionsPanel, EachRowStoresUnderItsKeyAndTheSoundRowsTakeEffectAtOnce) {
    struct Case {
        Option option;
        const char* button;
        float after;
        std::function<float()> effect;  // null: applied elsewhere, read where it acts
    };
    const Case cases[] = {
        {Option::masterVolume, "btnMinus", 0.9f, [] { return AudioListener::mixLevel(); }},
        {Option::musicVolume, "btnMinus", 0.9f,
         [] { return AudioListener::groupLevel(AudioGroup::Music); }},
        {Option::effectsVolume, "btnMinus", 0.9f,
         [] { return AudioListener::groupLevel(AudioGroup::Effects); }},
        {Option::fullscreen, "btnSwitch", 1, nullptr},
        {Option::vsync, "btnSwitch", 0, nullptr},
        {Option::steerSensitivity, "btnPlus", 1.25f, nullptr},
        {Option::steerDeadZone, "btnPlus", 0.05f, nullptr},
        {Option::invertSteering, "btnSwitch", 1, nullptr},
        {Option::screenShake, "btnSwitch", 0, nullptr},
        {Option::frameOverlay, "btnSwitch", 1, nullptr},
        {Option::rumble, "btnSwitch", 0, nullptr},
        {Option::ghost, "btnSwitch", 0, nullptr},
    };
    OptionsRig r;
    r.openFromMenu();
    for (const Case& c : cases) {
        const OptionInfo& info = optionInfo(c.option);
        SCOPED_TRACE(std::string(info.name));
        EXPECT_FALSE(r.stored().hasKey(info.key));
        r.click("row_" + std::string(info.name) + "/" + c.button);
        EXPECT_FLOAT_EQ(r.stored().getFloat(info.key, -1), c.after);
        if (c.effect) {
            EXPECT_FLOAT_EQ(c.effect(), c.after);
        }
    }
}

// Calibrating: the first press asks to hold level and shows the live tilt, OK stores it; Escape
// in between cancels without closing the panel.
TEST(OptionsPanel, CalibratingStoresTheTiltHeldLevelOnOk) {
    OptionsRig r;
    r.openFromMenu();
    r.click("row_tiltCalibration/btnCalibrate");
    EXPECT_TRUE(r.options().calibrating());
    EXPECT_NE(r.component<TextMesh>(r.path("hint")).text.find("Hold the device"),
              std::string::npos);
    r.press({"key escape"});
    ASSERT_NE(r.panel(), nullptr);
    EXPECT_FALSE(r.options().calibrating());
    EXPECT_FALSE(r.stored().hasKey(optionInfo(Option::tiltCalibration).key));

    r.click("row_tiltCalibration/btnCalibrate");
    r.keys("0 tilt 0.2 0 -0.98\n");
    r.run(2);
    EXPECT_EQ(r.options().shownValue(Option::tiltCalibration), "+0.20 g");
    EXPECT_EQ(r.focused(), "row_tiltCalibration");
    r.keys("0 tilt 0.2 0 -0.98\n0 key return down\n2 key return up\n");
    r.run(4);
    EXPECT_FALSE(r.options().calibrating());
    EXPECT_FLOAT_EQ(option(Option::tiltCalibration), 0.2f);
    EXPECT_EQ(r.options().shownValue(Option::tiltCalibration), "+0.20 g");
}

TEST(OptionsPanel, ResetDefaultsForgetsEveryStoredOption) {
    OptionsRig r;
    for (int i = 0; i < kOptionCount; ++i) {
        const OptionInfo& info = optionInfo(static_cast<Option>(i));
        r.stored().setFloat(info.key,
                            info.defaultValue == info.lowest ? info.highest : info.lowest);
    }
    r.openFromMenu();
    EXPECT_FLOAT_EQ(AudioListener::mixLevel(), 0);
    r.click("btnReset");
    for (int i = 0; i < kOptionCount; ++i) {
        const auto o = static_cast<Option>(i);
        SCOPED_TRACE(std::string(optionInfo(o).name));
        EXPECT_FALSE(r.stored().hasKey(optionInfo(o).key));
        EXPECT_EQ(r.options().shownValue(o), OptionsUI::valueText(o, optionInfo(o).defaultValue));
    }
    EXPECT_FLOAT_EQ(AudioListener::mixLevel(), 1);
    EXPECT_FLOAT_EQ(AudioListener::groupLevel(AudioGroup::Music), 1);
}

// At 4:3, 16:9 and 20:9, in the menu and over the run, every control of the panel lies wholly
// on the screen.
TEST(OptionsPanel, FitsTheScreenAtEveryShape) {
    struct Shape {
        int w, h;
    };
    for (const char* scene : {"MainMenu", "GamePlay"})
        for (Shape s : {Shape{1024, 768}, Shape{1280, 720}, Shape{1600, 720}}) {
            SCOPED_TRACE(std::string(scene) + " " + std::to_string(s.w) + "x" +
                         std::to_string(s.h));
            OptionsRig r(scene, s.w, s.h);
            screens::OverlayPanel overlay;
            ASSERT_TRUE(OptionsUI::open(overlay, r.world.find(r.canvas)));
            r.run(1);
            const Camera& cam = r.component<Camera>("GUI/camGUI");
            int checked = 0;
            for (ObserverCollider* b : r.named(r.canvas + "/OptionsPanel(Clone)/panel")
                                           .getComponentsInChildren<ObserverCollider>()) {
                SCOPED_TRACE(b->object().name());
                const Bounds box = b->RecalculateBounds();
                const Vec3 lo = cam.worldToScreenPoint(box.min);
                const Vec3 hi = cam.worldToScreenPoint(box.max);
                EXPECT_GE(std::min(lo.x, hi.x), 0);
                EXPECT_LE(std::max(lo.x, hi.x), s.w);
                EXPECT_GE(std::min(lo.y, hi.y), 0);
                EXPECT_LE(std::max(lo.y, hi.y), s.h);
                ++checked;
            }
            EXPECT_GT(checked, kOptionCount);
        }
}

// From the pause popup: the panel opens over the paused run, which stays paused and where it
// was however long the player stays; P does not resume it, Escape closes only the panel and the
// highlight returns to the options button; the next Escape resumes.
TEST(OptionsPanel, OpenedFromThePausePopupKeepsTheRunPausedAndIntact) {
    OptionsRig r("GamePlay");
    GameplayUI& hud = r.component<GameplayUI>("scriptObject");
    hud.pressButton("btnPause");
    r.run(20);
    ASSERT_TRUE(RunState::current().blnPause);
    const Vec3 at = r.named("playertruck").position();
    const float distance = RunState::current().runDistance;
    const double clock = r.world.time();

    hud.pressButton("btnOptions");
    r.run(2);
    ASSERT_NE(r.panel(), nullptr);
    EXPECT_FALSE(hud.takesInput());
    r.press({"key p", "key left"});
    r.run(100);
    EXPECT_NE(r.panel(), nullptr);
    EXPECT_FLOAT_EQ(stored(Option::masterVolume), 0.9f);
    EXPECT_TRUE(RunState::current().blnPause);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(hud.openPopup(), "popup_pause");
    EXPECT_EQ(r.named("playertruck").position(), at);
    EXPECT_EQ(RunState::current().runDistance, distance);
    EXPECT_EQ(r.world.time(), clock);

    r.press({"key escape"});
    EXPECT_EQ(r.panel(), nullptr);
    EXPECT_TRUE(RunState::current().blnPause);
    EXPECT_EQ(hud.openPopup(), "popup_pause");
    EXPECT_EQ(r.focused(), "btnOptions");
    r.press({"key escape"});
    EXPECT_FALSE(RunState::current().blnPause);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// The game's content with a stand-in controls panel: the source tree's folders linked in, and
// Prefabs/UI/ControlsPanel.yaml a small template of its own.
struct ContentWithControls {
    ContentWithControls() {
        namespace fs = std::filesystem;
        const fs::path source = IRONROAD_SOURCE_DIR, root = content.path();
        fs::remove(root / "scenes");
        fs::create_symlink(source / "scenes", root / "scenes");
        auto link = [&](const fs::path& from, const fs::path& to, const char* except) {
            fs::create_directories(to);
            for (const fs::directory_entry& e : fs::directory_iterator(from))
                if (e.path().filename() != except)
                    fs::create_symlink(e.path(), to / e.path().filename());
        };
        link(source / "resources", root / "resources", "Prefabs");
        link(source / "resources/Prefabs", root / "resources/Prefabs", "UI");
        link(source / "resources/Prefabs/UI", root / "resources/Prefabs/UI", "ControlsPanel.yaml");
        content.write("resources/Prefabs/UI/ControlsPanel.yaml",
                      "name: ControlsPanel\nlayer: 5\nchildren:\n  - name: btnDone\n"
                      "    position: [0, 0, -8]\n    layer: 5\n"
                      "    components: [{ObserverCollider: {ColliderSize: [4, 2, 1]}}]\n");
    }
    TempContent content;
};

struct ControlsRig : ContentWithControls, OptionsRig {
    ControlsRig() : OptionsRig("MainMenu", 1280, 720, content.path()) {}
};

// The controls button opens the controls panel on the same canvas and hides the options panel,
// which answers nothing until that panel is gone and then takes the highlight back.
TEST(OptionsPanel, TheControlsPanelCoversTheOptionsUntilItIsGone) {
    ControlsRig r;
    r.openFromMenu();
    ASSERT_TRUE(r.named(r.path("btnControls")).activeInHierarchy());
    r.click("btnControls");
    SceneObject* controls = r.world.find("GUI/ControlsPanel(Clone)");
    ASSERT_NE(controls, nullptr);
    EXPECT_TRUE(r.options().controlsOpen());
    EXPECT_FALSE(r.named("GUI/OptionsPanel(Clone)/panel").activeInHierarchy());
    r.press({"key left", "key escape"});
    EXPECT_NE(r.panel(), nullptr);
    EXPECT_FALSE(r.stored().hasKey(optionInfo(Option::masterVolume).key));

    r.world.destroy(controls);
    r.run(2);
    EXPECT_TRUE(r.named("GUI/OptionsPanel(Clone)/panel").activeInHierarchy());
    EXPECT_EQ(r.focused(), "btnControls");
    r.press({"key escape"});
    EXPECT_EQ(r.panel(), nullptr);
}

}  // namespace
}  // namespace ir::test
