// The run's real scene (scenes/GamePlay.yaml) as a player meets it: the HUD on the screen's edges
// at 4:3, 16:9 and 20:9 and after a resize, the pause and the save-me with the keyboard alone,
// and a run played to its game over and started again from the panel's button.
#include <gtest/gtest.h>

#include <string>

#include "core/RunState.h"
#include "core/SettingsKeys.h"
#include "input/ObserverCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Time.h"
#include "screens/AutomaticPositioning1.h"
#include "screens/GameplayUI.h"
#include "tests/screens/ScreenTestSupport.h"

namespace ir::test {
namespace {

struct HudRun : ScreenRig {
    HudRun(int w = 1280, int h = 720, int cash = 1000, int tank = 2) : ScreenRig(w, h) {
        stored().setInt(keys::totalcash, cash);
        stored().setInt(keys::selectedtank, tank);
        open("GamePlay");
        run(2);
    }
    GameplayUI& hud() const { return component<GameplayUI>("scriptObject"); }
    const Camera& cam() const { return component<Camera>("GUI/camGUI"); }
    // A control's touch rectangle in screen pixels (bottom-left origin): x0, y0, x1, y1.
    Vec4 pixels(const std::string& path) const {
        auto& b = component<ObserverCollider>(path);
        const Bounds box = b.RecalculateBounds();
        const Vec3 lo = cam().worldToScreenPoint(box.min), hi = cam().worldToScreenPoint(box.max);
        return {lo.x, lo.y, hi.x, hi.y};
    }
    void kill() {
        RunState::current().stromstatus = StromStatus::deactive;
        named("playertruck").sendMessage(Name("DecreasePlayerLife"), 20);
    }
    void press(const char* key, int after = 0) {
        keys(std::to_string(after) + " key " + key + " down\n" + std::to_string(after + 2) +
             " key " + key + " up\n");
        run(after + 4);
    }
};

const char* const kEdgeControls[] = {
    "GUI/btnPause",     "GUI/btnBulletRight", "GUI/btnRocketLeft",          "GUI/btnNOS",
    "GUI/btnAmmoRight", "GUI/btnAmmoLeft",    "Popup/popup_pause/btnResume"};

// Every anchored element stands as far from its nearer side edge as the 4:3 layout put it, and
// every control lies wholly on the screen, at each shape and after the window changes shape.
TEST(HudScene, StaysOnTheScreensEdgesAtEveryShapeAndAfterAResize) {
    struct Shape {
        int w, h;
    };
    for (Shape s : {Shape{1024, 768}, Shape{1280, 720}, Shape{1600, 720}}) {
        for (bool resized : {false, true}) {
            if (resized && s.w == 1024) continue;
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) +
                         (resized ? " after a resize" : ""));
            HudRun r(resized ? 1024 : s.w, resized ? 768 : s.h);
            if (resized) {
                App::setScreenSize(s.w, s.h);
                r.run(2);
            }
            const Camera& cam = r.cam();
            const float half = cam.orthographicSize * static_cast<float>(s.w) / s.h;
            for (AutomaticPositioning1* a :
                 r.named("GUI").getComponentsInChildren<AutomaticPositioning1>(true)) {
                SCOPED_TRACE(a->object().name());
                const float x = a->object().position().x;
                ASSERT_NE(a->OrigPos, AutomaticPositioning1::kUnplaced);
                EXPECT_NEAR(half - std::fabs(x), a->OrigPos, 0.01f);
            }
            r.hud().pressButton("btnPause");
            r.run(20);
            for (const char* path : kEdgeControls) {
                SCOPED_TRACE(path);
                const Vec4 p = r.pixels(path);
                EXPECT_GE(p.x, 0);
                EXPECT_GE(p.y, 0);
                EXPECT_LE(p.z, static_cast<float>(s.w));
                EXPECT_LE(p.w, static_cast<float>(s.h));
            }
        }
    }
}

// The reload button stops beside its own counter, on the screen, at every shape.
TEST(HudScene, TheReloadOfferStandsAboveItsCounter) {
    for (int w : {1024, 1280, 1600}) {
        SCOPED_TRACE(w);
        ScreenRig r(w, w == 1024 ? 768 : 720);
        r.stored().setInt(keys::totalcash, 500);
        r.stored().setInt(keys::bullets, 5);
        r.stored().setInt(keys::selectedtank, 0);
        r.open("GamePlay");
        r.run(30);
        const SceneObject& reload = r.named("GUI/goReloadRight");
        const SceneObject& counter = r.named("GUI/btnAmmoRight");
        EXPECT_NEAR(reload.position().x, counter.position().x + 1.0f, 1.5f);
        EXPECT_GT(reload.position().y, counter.position().y);
    }
}

TEST(HudScene, TheKeyboardAlonePausesResumesAndAnswersTheSaveme) {
    HudRun r;
    r.run(250);
    r.press("p");
    r.run(20);
    EXPECT_EQ(r.hud().openPopup(), "popup_pause");
    EXPECT_EQ(Time::timeScale(), 0.0f);
    r.press("return");  // the focus starts on "Resume"
    EXPECT_EQ(r.hud().openPopup(), "");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    r.press("escape");
    r.run(20);
    EXPECT_EQ(r.hud().openPopup(), "popup_pause");
    r.press("escape");
    EXPECT_FALSE(RunState::current().blnPause);

    r.kill();
    EXPECT_EQ(r.hud().openPopup(), "popup_saveme");
    r.press("escape");
    EXPECT_EQ(r.hud().openPopup(), "popup_saveme") << "Escape moves to \"End run\", no more";
    r.press("left");
    r.press("return");  // "Repair"
    EXPECT_EQ(r.stored().getInt(keys::totalcash), 900);
    EXPECT_FALSE(RunState::current().isGameOver);
    EXPECT_EQ(RunState::current().cntPlayerLife, 7);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// Played to the end: the offer declined, the panel after 2 s, "Play again" clicked with the mouse
// through the touch dispatcher, and a fresh run.
TEST(HudScene, ARunPlayedToGameOverStartsAgainFromThePanel) {
    HudRun r(1280, 720, 100);
    r.run(300);
    r.kill();
    ASSERT_EQ(r.hud().openPopup(), "popup_saveme");
    r.press("right");
    r.press("return");  // "End run"
    EXPECT_TRUE(RunState::current().isGameOver);
    r.run(110);
    ASSERT_EQ(r.hud().openPopup(), "popup_gameover");
    EXPECT_EQ(r.stored().getInt(keys::totalcash), 100);
    const Vec4 p = r.pixels("Popup/popup_gameover/btnRestartGameOver");
    const int x = static_cast<int>((p.x + p.z) / 2), y = static_cast<int>((p.y + p.w) / 2);
    r.keys("0 mouse 0 down " + std::to_string(x) + " " + std::to_string(y) + "\n2 mouse 0 up " +
           std::to_string(x) + " " + std::to_string(y) + "\n");
    r.run(20);
    EXPECT_EQ(r.scenes.count("GamePlay"), 2);
    EXPECT_FALSE(RunState::current().isGameOver);
    EXPECT_EQ(r.component<GameplayUI>("scriptObject").openPopup(), "");
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace ir::test

namespace ir::test {
namespace {

// A hit shows at once at the screen's edge and fades within half a second, also while the time
// is held; the storm power's seconds count down on the screen while it runs and the blink after
// it, then go.
TEST(HudScene, AHitFlashesTheEdgeAndTheStormShowsItsSecondsLeft) {
    HudRun r;
    r.run(250);
    const Renderer& flash = r.component<Renderer>("GUI/hitflash");
    EXPECT_EQ(flash.drawnMaterial()->mainColor().a, 0.0f);
    r.named("playertruck").sendMessage(Name("DecreasePlayerLife"), 1);
    EXPECT_GT(flash.drawnMaterial()->mainColor().a, 0.5f);
    r.hud().doPause();
    r.run(25);
    EXPECT_EQ(flash.drawnMaterial()->mainColor().a, 0.0f);
    r.hud().doResume();

    r.hud().pressButton("btnNOS");
    ASSERT_EQ(RunState::current().stromstatus, StromStatus::running);
    r.run(1);
    const SceneObject& panel = r.named("GUI/storm");
    const TextMesh& seconds = r.component<TextMesh>("GUI/storm/seconds");
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(seconds.text, "12 s");
    r.run(250);
    EXPECT_EQ(seconds.text, "7 s");
    // The blink after the power protects the vehicle for 3 s more, and says so.
    r.run(400);
    EXPECT_EQ(r.component<TextMesh>("GUI/storm/label").text, "SHIELD");
    r.run(200);
    EXPECT_FALSE(panel.activeSelf());
}

}  // namespace
}  // namespace ir::test
