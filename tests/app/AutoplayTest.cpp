/*
 * Puts the autoplay at the wheel of small scenes built from YAML text and checks the lanes it
 * takes, the keys it presses and the popup buttons it answers. AutoRun covers the driving: it
 * installs an Autoplay as the rig's input source, loads a road with blocks, and its step() runs
 * one frame and records what the tests judge afterwards. PopupRun covers the stopped game with the
 * same kind of source, while a probe component logs the touches that reach the buttons. Both steer
 * the game through RunState::current(), written before the frames that should react to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "core/SettingsKeys.h"
#include "input/DragObserver.h"
#include "input/ObserverCollider.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "tests/run/CarscriptTestSupport.h"

namespace ir::test {

// Stands in for the HUD on "scriptObject": the scene fields the autoplay reads by name, and
// handlers on the popup buttons that record what a player pressed (the HUD acts on touch-up).
class PopupHudProbe : public Component {
  public:
    // These stay empty when the scene text leaves them out, which is how the tests without the
    // HUD's references are set up.
    ObjectRef goPopupSaveme, goGameOverObjects;
    Ref<TextMesh> tmSavemeAmount;
    std::vector<ObjectRef> allColliders;
    std::vector<std::string> presses;
    int restarts = 0;
    void onStart() {
        // An empty reference or an object without an ObserverCollider is skipped, so a scene may
        // list fewer buttons.
        for (const ObjectRef& b : allColliders)
            if (auto* c = b ? b->getComponent<ObserverCollider>() : nullptr) {
                c->TouchDown += ObserverColliderTouchEventHandler::of(this, &PopupHudProbe::down);
                c->TouchUp += ObserverColliderTouchEventHandler::of(this, &PopupHudProbe::up);
            }
    }
    void down(ObserverTouch& t) { presses.push_back("down:" + t.TouchCollider->object().name()); }
    // The name is copied first, because the handler goes on to switch off the object it came from.
    // The buttons are direct children of the popup, so parent() is the popup itself; the restart
    // button is logged and hides nothing.
    void up(ObserverTouch& t) {
        const std::string name = t.TouchCollider->object().name();
        presses.push_back("up:" + name);
        // As the HUD does: the popup goes once answered.
        if (name == "btnSaveMeOk" || name == "btnSaveMeCancel")
            t.TouchCollider->object().parent()->setActive(false);
    }
    // Reached by its registered name and not through a button, so the count tells a direct restart
    // from a pressed one.
    void Restart() { ++restarts; }
};
IR_COMPONENT(PopupHudProbe) {
    // The scene text in PopupRun fills the fields by these strings, so a renamed field has to
    // change in both places.
    c.field("goPopupSaveme", &PopupHudProbe::goPopupSaveme);
    c.field("goGameOverObjects", &PopupHudProbe::goGameOverObjects);
    c.field("tmSavemeAmount", &PopupHudProbe::tmSavemeAmount);
    c.field("allColliders", &PopupHudProbe::allColliders);
    c.op("Restart", &PopupHudProbe::Restart);
}

namespace {

// x and z are the centre and width runs across the road; height and depth are fixed at 2 in
// obstacles(). The tests fill it by position in braces, so the order of the members matters.
struct Block {
    float x, z, width;
    bool active = true;
    std::string components = "";  // more components of the block, YAML flow entries
};

// Writes one scene object per block, named by its index, and AutoRun finds them again by those
// names. For example {-2.5f, -200, 8} as the first block becomes block0 at [-2.500000, 0,
// -200.000000] with a box of size [8.000000, 2, 2]. Extra components are joined with a comma only
// when there are some, which keeps the YAML list well formed.
std::string obstacles(const std::vector<Block>& blocks) {
    std::string out;
    int i = 0;
    for (const Block& b : blocks) {
        out += "  - name: block" + std::to_string(i++) + "\n    tag: tagObstacles\n" +
               "    active: " + (b.active ? "true" : "false") + "\n    position: [" +
               std::to_string(b.x) + ", 0, " + std::to_string(b.z) + "]\n" +
               "    components: [{MeshRenderer: {mesh: {primitive: box, size: [" +
               std::to_string(b.width) + ", 2, 2]}}}" +
               (b.components.empty() ? "" : ", " + b.components) + "]\n";
    }
    return out;
}

// A vehicle 3 wide and 4 long, driven by the autoplay at a fixed speed.
struct AutoRun {
    // With launcher set, the vehicle gets a child named Weapon_Secondary, the one difference
    // between the armed and unarmed cases.
    explicit AutoRun(const std::vector<Block>& blocks, float speed = 84, bool launcher = false)
        : speed_(speed) {
        auto source = std::make_unique<Autoplay>(rig.world);
        // The plain pointer has to be taken before the move, which leaves source empty. From then
        // on the rig's input holds the autoplay and driver only looks at it.
        driver = source.get();
        rig.input.setSource(std::move(source));
        rig.load(runScene(obstacles(blocks),
                          std::string("carscript\n      - MeshRenderer: {mesh: {primitive: box, "
                                      "size: [3, 2, 4]}}") +
                              (launcher ? "\n    children:\n      - name: Weapon_Secondary" : "")));
        // Filled in the order of blocks, so objects[i] is the loaded counterpart of blocks[i];
        // step() relies on the shared index.
        for (std::size_t i = 0; i < blocks.size(); ++i)
            objects.push_back(&rig.named("block" + std::to_string(i)));
        // The parameter hides the member of the same name, hence the this.
        this->blocks = blocks;
        // The road seen as after the intro: the autoplay notices only what is in sight.
        if (auto* cam = rig.named("Main Camera").getComponent<Camera>()) cam->setEnabled(true);
    }
    // One frame; records the clearance to every active block beside the vehicle.
    void step() {
        // Written again before each frame, so the frame starts from the chosen speed whatever the
        // run has done to it since.
        RunState::current().carInitialSpeed = speed_;
        rig.run(1);
        // Read after the frame has run; getKeyDown holds only in the frame a key goes down, so a
        // key kept down counts once.
        if (Input::getKeyDown(Key::Space)) ++primaryPresses;
        if (Input::getKeyDown(Key::LeftControl)) ++secondaryPresses;
        const Vec3 car = rig.car().position();
        // Exactly one entry per frame goes into xs and tilts, so equal indices mean the same frame
        // and xs.size() is the frame count.
        xs.push_back(car.x);
        tilts.push_back(driver->tilt());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (!objects[i]->activeInHierarchy()) continue;
            const Vec3 o = objects[i]->position();
            if (std::fabs(car.z - o.z) > 1 + 2) continue;  // half lengths: block 1, vehicle 2
            // Distance of the centres less both half widths, 1.5 being the vehicle's. In the lane
            // at -4 beside a block of width 2 at 0 that is 4 - 2.5 = 1.5; zero or less means they
            // touch or overlap.
            const float gap = std::fabs(car.x - o.x) - (1.5f + blocks[i].width / 2);
            minGap = std::min(minGap, gap);
        }
    }
    // The vehicle drives towards falling z. The limit of 5000 frames counts the whole run, not
    // this call, and ends the loop should the vehicle stop for good.
    void driveTo(float z) {
        while (rig.car().position().z > z && xs.size() < 5000) step();
    }

    VehicleRig rig;
    Autoplay* driver = nullptr;
    std::vector<Block> blocks;
    std::vector<SceneObject*> objects;
    std::vector<float> xs, tilts;
    // Starts far above any clearance on the road, so the first one measured replaces it.
    float minGap = 1e9f;
    int primaryPresses = 0, secondaryPresses = 0;
    float speed_;
};

TEST(VehicleRigs, AutoplayDodgesIntoTheFreeLane) {
    struct Case {
        const char* what;
        std::vector<Block> blocks;
        float endX;  // the lane it holds at the end
    };
    // The lanes lie at -4, 0 and 4. The slalom leaves -4 free in its first row, 4 in the second
    // and 0 in the third. The left wall spans -6.5 to 1.5, so a vehicle at 4, reaching in to 2.5,
    // passes it with 1 to spare.
    const std::vector<Case> cases = {
        {"centre blocked", {{0, -150, 2}}, -4},
        {"slalom",
         {{0, -150, 2}, {4, -150, 2}, {-4, -300, 2}, {0, -300, 2}, {4, -450, 2}, {-4, -450, 2}},
         0},
        {"a wall leaves one gap", {{-2.5f, -200, 8}}, 4},
        {"a wall on the right", {{2.5f, -200, 8}}, -4},
    };
    for (const Case& c : cases) {
        AutoRun run(c.blocks);
        // Well past the last row at -450, so the vehicle has had room to settle in its final lane.
        run.driveTo(-520);
        EXPECT_GT(run.minGap, 0.0f) << c.what;
        EXPECT_NEAR(run.xs.back(), c.endX, 0.3f) << c.what;
        for (std::size_t i = 0; i < run.tilts.size(); ++i) {
            EXPECT_LE(std::fabs(run.tilts[i]), Autoplay::kMaxTilt + 1e-6f) << c.what;
            if (i > 0) {
                // The tilt may change by at most 6 a second, which is 0.12 in a frame of 0.02 s;
                // the small term allows for float rounding. The first frame has nothing before it
                // to compare with.
                EXPECT_LE(std::fabs(run.tilts[i] - run.tilts[i - 1]), 6 * 0.02f + 1e-5f)
                    << c.what << " frame " << i;
            }
        }
    }
}

TEST(VehicleRigs, AutoplayHoldsItsLaneWhenClearAndSeesObstaclesSwitchedOnLater) {
    AutoRun run({{0, -200, 2, false}});
    run.driveTo(-100);
    // Compared exactly: with nothing to avoid, the vehicle must not drift at all.
    for (float x : run.xs) EXPECT_EQ(x, 0.0f) << "an inactive block is not in the way";
    run.objects[0]->setActive(true);  // a pool hands it out 100 units ahead
    run.driveTo(-260);
    EXPECT_GT(run.minGap, 0.0f);
    // Either side will do. Clearing the block takes 1.5 + 1 = 2.5 from its centre, so more than 3
    // shows a real lane change.
    EXPECT_GT(std::fabs(run.xs.back()), 3.0f);
}

TEST(VehicleRigs, AutoplayShootsWhatStandsInLineAheadAndHoldsFireDuringTheStorm) {
    struct Case {
        const char* what;
        std::string components;
        bool launcher, storm;
        bool primary, secondary;
    };
    // The launcher decides more than the second weapon: an armoured enemy still draws primary fire
    // without it, but a parked tank is then left alone altogether.
    const std::vector<Case> cases = {
        {"an enemy vehicle", "policecar", true, false, true, false},
        {"an armoured enemy", "{policecar: {enemyResistance: 8}}", true, false, true, true},
        {"an armoured enemy, no launcher", "{policecar: {enemyResistance: 8}}", false, false, true,
         false},
        {"a parked tank", "detonatetank", true, false, true, true},
        {"a parked tank, no launcher", "detonatetank", false, false, false, false},
        {"a plain obstacle", "", true, false, false, false},
        {"an enemy during the storm power", "policecar", true, true, false, false},
    };
    for (const Case& c : cases) {
        AutoRun run({{0, -200, 2, true, c.components}}, 84, c.launcher);
        // Stops 50 units short of the block, and is written out instead of using driveTo() so that
        // the storm can be set before each frame.
        while (run.rig.car().position().z > -150 && run.xs.size() < 5000) {
            if (c.storm) RunState::current().stromstatus = StromStatus::running;
            run.step();
        }
        EXPECT_EQ(run.primaryPresses > 0, c.primary) << c.what;
        EXPECT_EQ(run.secondaryPresses > 0, c.secondary) << c.what;
        // Each burst the autoplay counts must show up as one key press, which also means none at
        // all where the case expects no fire.
        EXPECT_EQ(run.driver->burstsOrdered(), run.primaryPresses) << c.what;
        // One press a burst, no faster than the gunner's rhythm.
        EXPECT_LE(run.primaryPresses, 2.4f / Autoplay::kPrimaryEvery + 1) << c.what;
        EXPECT_GT(run.minGap, 0.0f) << c.what << ": it still drives round what it shoots at";
    }
}

TEST(VehicleRigs, AutoplayMovesIntoALaneWithAPickupWhenTheWayIsClear) {
    // Far enough ahead to be seen and reacted to (0.25 s) in time to steer for it.
    AutoRun run({{4, -90, 1, true, ""}});
    // Retagged after loading and before the first frame, so the autoplay never sees it as an
    // obstacle.
    run.objects[0]->setTag("tagCash");
    // Ends just past the pickup at -90. The reaction time costs 84 * 0.25 = 21 units of that
    // stretch, and the rest is left for steering across.
    run.driveTo(-92);
    EXPECT_NEAR(run.xs.back(), 4, 0.5f);
}

TEST(VehicleRigs, AutoplayReplaysTheSameRunForTheSameSeed) {
    const std::vector<Block> blocks = {{0, -120, 2}, {-4, -260, 2}, {4, -260, 2}};
    AutoRun first(blocks, 60);
    first.driveTo(-400);
    AutoRun second(blocks, 60);
    second.driveTo(-400);
    // Exact equality is intended, and comparing the vectors also compares their lengths, so both
    // runs must need the same number of frames.
    EXPECT_EQ(first.xs, second.xs);
    EXPECT_EQ(first.tilts, second.tilts);
}

// The save-me popup and the game-over panel with their buttons, the scene's dispatcher, and the
// HUD probe; `fields` says whether the probe names the popup and the panel.
struct PopupRun {
    // The popup is loaded inactive and far to the side at x 100, as before it slides in; offer()
    // brings it to its place.
    explicit PopupRun(bool fields, const char* popupName = "popup_saveme") {
        auto source = std::make_unique<Autoplay>(rig.world);
        driver = source.get();
        rig.input.setSource(std::move(source));
        const std::string btn = "components: [{ObserverCollider: {ColliderSize: [1, 1, 1]}}]\n";
        const std::string hud =
            fields ? "[{PopupHudProbe: {goPopupSaveme: {ref: Popup/" + std::string(popupName) +
                         "}, goGameOverObjects: {ref: gameover}, tmSavemeAmount: {ref: "
                         "Popup/" +
                         popupName + "/amount}, allColliders: " + kColliders + "}}]"
                   : "[{PopupHudProbe: {allColliders: " + std::string(kColliders) + "}}]";
        rig.load(runScene(std::string("  - name: Input\n    components: [DragObserver]\n") +
                              "  - name: Popup\n    children:\n      - name: " + popupName +
                              "\n        active: false\n        position: [100, 0, 0]\n"
                              "        children:\n"
                              "          - name: amount\n            components: [TextMesh]\n"
                              "          - name: btnSaveMeOk\n            " +
                              btn + "          - name: btnSaveMeCancel\n            " + btn +
                              "  - name: gameover\n    active: false\n    children:\n"
                              "      - name: btnRestartGameOver\n        " +
                              btn,
                          "carscript", false, hud));
        // One frame lets the probe's onStart attach its handlers before a test shows a button.
        rig.run(1);
    }
    PopupHudProbe& hud() { return *rig.named("scriptObject").getComponent<PopupHudProbe>(); }
    SceneObject& popup(const char* name = "Popup/popup_saveme") { return rig.named(name); }
    // The HUD's offer: the popup in, the price shown, the run paused.
    void offer(const char* price, float x = 0, const char* name = "Popup/popup_saveme") {
        // An x other than 0 leaves the popup short of its place, as in mid-slide. Time scale 0
        // stops scaled time, so the autoplay has to answer without it.
        popup(name).setActive(true);
        popup(name).setLocalPosition({x, 0, 0});
        rig.named(std::string(name) + "/amount").getComponent<TextMesh>()->text = price;
        RunState::current().blnPause = true;
        rig.world.setTimeScale(0);
    }
    // The buttons sit under parents that are inactive at load, so the probe gets them by
    // reference.
    static constexpr const char* kColliders =
        "[{ref: Popup/popup_saveme/btnSaveMeOk}, {ref: Popup/popup_saveme/btnSaveMeCancel}, "
        "{ref: gameover/btnRestartGameOver}]";

    VehicleRig rig;
    Autoplay* driver = nullptr;
};

TEST(VehicleRigs, AutoplayPaysForASaveMeWhenTheCashCoversThePriceShown) {
    struct Case {
        const char* what;
        int cash;
        const char* price;
        float popupX;
        std::vector<std::string> presses;
        int paid;
    };
    // The cash must reach the price: 300 pays for 300 and 299 does not. A price that cannot be
    // read counts as covered, even with no cash.
    const Case cases[] = {
        {"covered", 500, "300", 0, {"down:btnSaveMeOk", "up:btnSaveMeOk"}, 1},
        {"exactly", 300, "300", 0, {"down:btnSaveMeOk", "up:btnSaveMeOk"}, 1},
        {"too little", 299, "300", 0, {"down:btnSaveMeCancel", "up:btnSaveMeCancel"}, 0},
        {"still sliding in", 500, "300", 40, {}, 0},
        {"no price to read", 0, "", 0, {"down:btnSaveMeOk", "up:btnSaveMeOk"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PopupRun run(true);
        run.rig.settings_->setInt(keys::totalcash, c.cash);
        run.offer(c.price, c.popupX);
        // Ten frames leave room for a second answer, so the exact list also shows that a popup is
        // answered once.
        run.rig.run(10);
        EXPECT_EQ(run.hud().presses, c.presses);
        EXPECT_EQ(run.driver->saveMesPaid(), c.paid);
    }
}

TEST(VehicleRigs, AutoplayFindsTheSaveMePopupByItsNameWithoutTheHudsField) {
    PopupRun run(false);
    run.rig.settings_->setInt(keys::totalcash, 1000);
    run.offer("100");
    // The cash covers the price, so the same button is due whether or not the price can be read
    // without the field.
    run.rig.run(3);
    EXPECT_EQ(run.hud().presses, (std::vector<std::string>{"down:btnSaveMeOk", "up:btnSaveMeOk"}));
}

TEST(VehicleRigs, AutoplayRestartsThroughTheGameOverPanelOnceItShows) {
    PopupRun run(true);
    RunState::current().isGameOver = true;
    // 205 frames, longer than the 202 after which the test below sees a restart, so it is the
    // hidden panel that holds the autoplay back and not the wait.
    run.rig.run(4 * 50 + 5);
    EXPECT_TRUE(run.hud().presses.empty()) << "the panel is not shown yet";
    run.rig.named("gameover").setActive(true);
    run.rig.run(3);
    EXPECT_EQ(run.hud().presses,
              (std::vector<std::string>{"down:btnRestartGameOver", "up:btnRestartGameOver"}));
    EXPECT_EQ(run.hud().restarts, 0) << "the button's own handler restarts";
    EXPECT_EQ(run.driver->restarts(), 1);
}

TEST(VehicleRigs, AutoplayRestartsAsTheHudDoesWhenThereIsNoRestartButton) {
    VehicleRig rig;
    auto source = std::make_unique<Autoplay>(rig.world);
    Autoplay* driver = source.get();
    rig.input.setSource(std::move(source));
    rig.load(runScene("", "carscript", false, "[PopupHudProbe]"));
    rig.run(1);
    RunState::current().isGameOver = true;
    // Four seconds at 50 frames each, and two frames more. The game stays over throughout, yet
    // just one restart may come of it.
    rig.run(4 * 50 + 2);
    EXPECT_EQ(rig.named("scriptObject").getComponent<PopupHudProbe>()->restarts, 1);
    EXPECT_EQ(driver->restarts(), 1);
}

}  // namespace
}  // namespace ir::test
