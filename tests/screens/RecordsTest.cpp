// The run records as a player meets them: kept at each game over of the real run (not at a
// save-me, once however the run is then left, also when it is left from the pause), per vehicle,
// shown on the records screen, which BACK leaves by mouse, Escape, pad B and Enter. And the HUD
// saying when the vehicle is protected and when life or ammunition runs low.
#include <gtest/gtest.h>

#include <string>

#include "core/RunRecords.h"
#include "core/RunState.h"
#include "core/SettingsKeys.h"
#include "input/ObserverCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "run/carscript.h"
#include "screens/GameplayUI.h"
#include "screens/HudScreen.h"
#include "screens/MainMenuUI.h"
#include "screens/RecordsScreen.h"
#include "tests/screens/ScreenTestSupport.h"

namespace ir::test {
namespace {

struct RecordsRig : ScreenRig {
    std::string cell(int row, const char* name) const {
        const std::string r = row < 4 ? "row" + std::to_string(row) : std::string("total");
        return component<TextMesh>("GUI/table/rows/" + r + "/" + name).text;
    }
    // A press and release of the mouse in the middle of a button, as camGUI shows it.
    void click(const std::string& path) {
        const Camera& cam = component<Camera>("GUI/camGUI");
        const Bounds box = component<ObserverCollider>(path).RecalculateBounds();
        const Vec3 mid = cam.worldToScreenPoint((box.min + box.max) * 0.5f);
        const std::string at =
            std::to_string(static_cast<int>(mid.x)) + " " + std::to_string(static_cast<int>(mid.y));
        keys("0 mouse 0 down " + at + "\n2 mouse 0 up " + at + "\n");
    }
    void press(const char* key) {
        keys(std::string("0 key ") + key + " down\n2 key " + key + " up\n");
        run(4);
    }
};

TEST(RecordsScreen, ShowsTheStoredRecordsPerVehicleAndInAll) {
    RecordsRig r;
    Settings& s = r.stored();
    s.setInt(records::key(records::kBest, 2), 1234);
    s.setInt(records::key(records::kDistance, 2), 98765);
    s.setInt(records::key(records::kRuns, 2), 12);
    s.setInt(records::key(records::kDestroyed, 2), 3456);
    s.setInt(records::key(records::kCash, 2), 1234567);
    s.setInt(records::key(records::kBest, 0), 250);
    s.setInt(records::key(records::kRuns, 0), 3);
    s.setInt(records::key(records::kCash, 0), 40);
    r.open("Records");
    r.run(2);
    const char* const names[] = {"SU100", "Stug III", "Panther", "KV1"};
    for (int v = 0; v < 4; ++v) EXPECT_EQ(r.cell(v, "name"), names[v]);
    EXPECT_EQ(r.cell(2, "best"), "12.34");
    EXPECT_EQ(r.cell(2, "distance"), "987.65");
    EXPECT_EQ(r.cell(2, "runs"), "12");
    EXPECT_EQ(r.cell(2, "destroyed"), "3,456");
    EXPECT_EQ(r.cell(2, "cash"), "1,234,567");
    EXPECT_EQ(r.cell(1, "runs"), "0");
    EXPECT_EQ(r.cell(1, "best"), "0.00");
    EXPECT_EQ(r.cell(4, "name"), "ALL");
    EXPECT_EQ(r.cell(4, "best"), "12.34");
    EXPECT_EQ(r.cell(4, "runs"), "15");
    EXPECT_EQ(r.cell(4, "cash"), "1,234,607");
}

// Each way back reaches the menu, once, and ends the menu music that came along.
TEST(RecordsScreen, BackByMouseEscapePadBAndEnterReturnsToTheMenu) {
    const char* const ways[] = {"mouse", "escape", "pad b", "return"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        RecordsRig r;
        r.open("MainMenu");
        r.run(2);
        r.component<MainMenuUI>("menu").processButtonsUp("btnRecords");
        r.run(15);
        ASSERT_EQ(r.world.sceneName(), "Records");
        ASSERT_EQ(r.countNamed("bgmusic"), 1);
        if (way == std::string("mouse")) {
            r.click("GUI/btnBack");
            r.run(4);
        } else if (way == std::string("pad b")) {
            r.keys("0 pad b down\n2 pad b up\n");
            r.run(4);
        } else {
            r.press(way);
        }
        EXPECT_TRUE(r.component<RecordsScreen>("records").leaving());
        r.run(15);
        EXPECT_EQ(r.world.sceneName(), "MainMenu");
        EXPECT_EQ(r.scenes.count("MainMenu"), 2);
        EXPECT_EQ(r.countNamed("bgmusic"), 1);
    }
}

struct RunRig : ScreenRig {
    explicit RunRig(int tank) {
        stored().setInt(keys::totalcash, 1000);
        stored().setInt(keys::selectedtank, tank);
        open("GamePlay");
        run(2);
    }
    GameplayUI& hud() const { return component<GameplayUI>("scriptObject"); }
    carscript& car() const { return component<carscript>("playertruck"); }
    void kill() {
        RunState::current().stromstatus = StromStatus::deactive;
        named("playertruck").sendMessage(Name("DecreasePlayerLife"), 20);
    }
    void press(const char* key) {
        keys(std::string("0 key ") + key + " down\n2 key " + key + " up\n");
        run(4);
    }
};

// A run with a save-me: the records change once, at the game over, by what the HUD showed.
TEST(RunRecordsInPlay, TheGameOverKeepsTheRunOnceAndTheSavemeNot) {
    RunRig r(2);
    r.run(300);
    r.car().addPoints();
    r.car().addPoints();
    RunState::current().destroyedThisRun = 3;
    r.kill();
    ASSERT_EQ(r.hud().openPopup(), "popup_saveme");
    r.press("return");  // repair
    ASSERT_EQ(RunState::current().cntPlayerLife, 7);
    EXPECT_EQ(records::read(2).runs, 0);

    r.run(250);
    r.kill();
    ASSERT_EQ(r.hud().openPopup(), "popup_saveme");
    r.press("right");
    r.press("return");  // end the run
    ASSERT_TRUE(RunState::current().isGameOver);
    const std::string shown = r.component<TextMesh>("Popup/popup_gameover/distance").text;
    RunRecord kept = records::read(2);
    EXPECT_EQ(kept.runs, 1);
    EXPECT_GT(kept.distanceHundredths, 0);
    EXPECT_EQ(records::formatHundredths(kept.distanceHundredths), shown);
    EXPECT_EQ(kept.bestHundredths, kept.distanceHundredths);
    EXPECT_EQ(kept.destroyed, 3);
    EXPECT_EQ(kept.cash, 40);
    EXPECT_EQ(records::read(0).runs, 0);

    // Played again from the panel: the run that ended is not counted a second time.
    r.run(110);
    ASSERT_EQ(r.hud().openPopup(), "popup_gameover");
    r.hud().pressButton("btnRestartGameOver");
    r.run(20);
    ASSERT_EQ(r.scenes.count("GamePlay"), 2);
    EXPECT_EQ(records::read(2).runs, 1);
    EXPECT_EQ(RunState::current().cashThisRun, 0);

    // The new run, left from the pause for the menu, counts too; its shorter distance leaves
    // the best alone.
    r.run(100);
    r.hud().pressButton("btnPause");
    r.run(30);
    ASSERT_EQ(r.hud().openPopup(), "popup_pause");
    r.hud().pressButton("btnMainMenu");
    r.run(40);
    ASSERT_EQ(r.world.sceneName(), "MainMenu");
    const RunRecord after = records::read(2);
    EXPECT_EQ(after.runs, 2);
    EXPECT_GT(after.distanceHundredths, kept.distanceHundredths);
    EXPECT_EQ(after.bestHundredths, kept.bestHundredths);
    EXPECT_EQ(after.cash, 40);
    EXPECT_EQ(records::total().runs, 2);
}

// The protected states say so in words with an outline round the life bar: "STORM" with the
// seconds the run state carries, then "SHIELD" for the blink after it and after a save-me.
TEST(HudReadability, TheProtectedStatesAreNamedWithTheirSecondsLeft) {
    RunRig r(2);
    r.run(250);
    const SceneObject& panel = r.named("GUI/storm");
    const SceneObject& outline = r.named("GUI/top_center_lifebar/shield");
    const TextMesh& label = r.component<TextMesh>("GUI/storm/label");
    const TextMesh& seconds = r.component<TextMesh>("GUI/storm/seconds");
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(outline.activeSelf());

    r.hud().pressButton("btnNOS");
    ASSERT_EQ(RunState::current().stromstatus, StromStatus::running);
    r.run(1);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(outline.activeSelf());
    EXPECT_EQ(label.text, "STORM");
    EXPECT_EQ(seconds.text, "12 s");
    // The storm lasts what the vehicle says, not what the HUD assumes.
    r.car().fStromPowerStartTimer = 4;
    r.run(1);
    EXPECT_EQ(seconds.text, "8 s");
    r.run(420);
    ASSERT_EQ(RunState::current().stromstatus, StromStatus::blinking);
    EXPECT_EQ(label.text, "SHIELD");
    EXPECT_TRUE(outline.activeSelf());
    r.run(150);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(outline.activeSelf());

    r.kill();
    r.press("return");  // repair
    r.run(1);
    ASSERT_EQ(RunState::current().stromstatus, StromStatus::blinking);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(label.text, "SHIELD");
    EXPECT_EQ(seconds.text, "3 s");
    r.run(160);
    EXPECT_FALSE(panel.activeSelf());
}

// Low life and low ammunition are said in words ("LOW", "EMPTY") as well as turning orange and
// yellow; full counts and life show no warning.
TEST(HudReadability, LowLifeAndAmmunitionAreSaidInWords) {
    RunRig r(2);  // seven life points, 100 rounds, 20 rockets
    r.run(300);
    const SceneObject& lifeLow = r.named("GUI/top_center_lifebar/low");
    const Renderer& bar = r.component<Renderer>("GUI/top_center_lifebar/bar_green");
    const TextMesh& right = r.component<TextMesh>("GUI/btnAmmoRight/low");
    const TextMesh& left = r.component<TextMesh>("GUI/btnAmmoLeft/low");
    const Vec4 healthy = bar.drawnMaterial()->mainColor();
    EXPECT_FALSE(lifeLow.activeSelf());
    EXPECT_FALSE(right.object().activeSelf());
    EXPECT_FALSE(left.object().activeSelf());

    struct Step {
        int damage;
        bool low;
    };
    for (const Step& s : {Step{4, false}, Step{1, true}, Step{1, true}}) {
        SCOPED_TRACE(RunState::current().cntPlayerLife);
        RunState::current().stromstatus = StromStatus::deactive;
        r.named("playertruck").sendMessage(Name("DecreasePlayerLife"), s.damage);
        r.run(1);
        EXPECT_EQ(lifeLow.activeSelf(), s.low);
        EXPECT_EQ(bar.drawnMaterial()->mainColor() == healthy, !s.low);
    }
    EXPECT_EQ(bar.drawnMaterial()->mainColor(), HudScreen::kLifeLowColor.vec());

    struct Count {
        int primary, secondary;
        const char *right, *left;
    };
    for (const Count& c : {Count{20, 6, "LOW", ""}, Count{0, 5, "EMPTY", "LOW"},
                           Count{21, 0, "", "EMPTY"}, Count{100, 20, "", ""}}) {
        SCOPED_TRACE(std::to_string(c.primary) + " " + std::to_string(c.secondary));
        r.hud().rightsideAmmos = c.primary;
        r.hud().leftsideAmmos = c.secondary;
        r.run(1);
        EXPECT_EQ(right.object().activeSelf() ? right.text : "", c.right);
        EXPECT_EQ(left.object().activeSelf() ? left.text : "", c.left);
    }
}

}  // namespace
}  // namespace ir::test
