// The fire buttons served through the vehicle's children: which buttons a vehicle shows, what a
// press orders, the glow, and what a scene that lacks a child or a renderer gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/Shoot.h"
#include "core/CommonFunctions.h"
#include "core/SettingsKeys.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Log.h"
#include "platform/settings/Settings.h"
#include "tests/input/InputTestSupport.h"

namespace ir::test {

// On a child of "playertruck": counts the orders it receives.
class ShootOrderProbe : public Component {
  public:
    int primary = 0, secondary = 0;
    void Fire_Primary() { ++primary; }
    void Fire_Secondary() { ++secondary; }
};
// Orders arrive as messages by name, so the probe must register exactly the names Shoot sends.
IR_COMPONENT(ShootOrderProbe) {
    c.op("Fire_Primary", &ShootOrderProbe::Fire_Primary);
    c.op("Fire_Secondary", &ShootOrderProbe::Fire_Secondary);
}

namespace {

// Counts lines, not occurrences: a line that holds the fragment twice adds one.
int count(const LogCapture& log, const std::string& fragment) {
    int n = 0;
    for (const LogLine& line : log.lines()) n += line.text.find(fragment) != std::string::npos;
    return n;
}

// The order matters twice: build places the buttons from left to right by it, and shown lists the
// visible ones in it. btnOther is wired to Shoot's colliders but to none of its weapon slots.
const char* const kButtons[] = {"btnBulletRight", "btnBulletLeft",  "btnGrenadeLeft",
                                "btnRocketLeft",  "btnMissileLeft", "btnOther"};

class ShootTest : public InputSceneTest {
  protected:
    // The settings and the dictionary are shared by the whole process, so each test starts with
    // its own in-memory store and without overrides from an earlier one.
    ShootTest() : settings_(makeMemorySettings()) {
        Settings::setCurrent(settings_.get());
        CommonFunctions::resetDictionary();
        for (const char* m : {"glowon", "glowoff", "mg", "sg", "tg", "plain"})
            content.write(std::string("resources/materials/test/") + m + ".yaml",
                          "shader: Standard\n");
    }
    ~ShootTest() override {
        CommonFunctions::resetDictionary();
        // Must come before the member is destroyed, or the current settings would point at a store
        // that no longer exists.
        Settings::setCurrent(nullptr);
    }

    // Six buttons across the screen (the right gun's face on its child "face"), the vehicle with
    // `children` probe children, and Shoot; then one frame.
    void build(int vehicle, int children = 2, bool faceRenderer = true) {
        // The selected vehicle is stored before the scene loads, so that it is there when Shoot
        // reads it.
        settings_->setInt(keys::selectedtank, vehicle);
        std::string yaml = "objects:\n";
        float x = 100;
        // Centres run from x = 100 to 1100 in steps of 200 with colliders 100 wide, so no two
        // buttons overlap and a press belongs to one of them.
        for (const char* b : kButtons) {
            yaml += std::string("  - name: ") + b + "\n    position: [" + std::to_string(x) +
                    ", 100, 0]\n    components:\n      - {ObserverCollider: {ColliderSize: [100, "
                    "50, 1]}}\n      - {MeshRenderer: {material: materials/test/plain}}\n";
            if (std::string(b) == "btnBulletRight")
                yaml += std::string("    children:\n      - name: face\n") +
                        (faceRenderer ? "        components: [{MeshRenderer: {material: "
                                        "materials/test/plain}}]\n"
                                      : "");
            x += 200;
        }
        yaml += "  - name: playertruck\n";
        // With no children the key is left out, since an empty list entry would not describe a
        // vehicle without weapons.
        if (children > 0) yaml += "    children:\n";
        for (int i = 0; i < children; ++i)
            yaml += "      - name: weapon" + std::to_string(i) +
                    "\n        components: [ShootOrderProbe]\n";
        yaml += R"(  - name: controls
    components:
      - Shoot:
          allColliders: [{ref: btnBulletRight}, {ref: btnBulletLeft}, {ref: btnGrenadeLeft},
                         {ref: btnRocketLeft}, {ref: btnMissileLeft}, {ref: btnOther}]
          matGlowOn: materials/test/glowon
          matGlowOff: materials/test/glowoff
          matMGBullet: materials/test/mg
          matSGBullet: materials/test/sg
          matTGBullet: materials/test/tg
          trBulletRight: {ref: btnBulletRight}
          trBulletLeft: {ref: btnBulletLeft}
          trGrnadeLeft: {ref: btnGrenadeLeft}
          trRocketLeft: {ref: btnRocketLeft}
          trMissileLeft: {ref: btnMissileLeft}
)";
        loadText(yaml);
        world.run(1);
    }
    Shoot& shoot() { return *world.find("controls")->getComponent<Shoot>(); }
    // Shoot hides the buttons a vehicle has no use for, and the tests still need to reach those.
    SceneObject* button(const char* name) { return world.findIncludingInactive(name); }
    // Joins the names with single spaces in the order of kButtons, so a whole layout compares as
    // one string.
    std::string shown() {
        std::string out;
        for (const char* b : kButtons)
            if (button(b)->activeSelf()) out += std::string(out.empty() ? "" : " ") + b;
        return out;
    }
    // Asks for the base class Renderer and reads the material being drawn at the moment. The
    // object must have a renderer, which the child "face" lacks when build was told to omit it.
    const Material* face(const std::string& path) {
        return world.findIncludingInactive(path)->getComponent<Renderer>()->drawnMaterial();
    }
    // `i` must be below the number of children given to build.
    ShootOrderProbe& weapon(int i) {
        return *world.find("playertruck/weapon" + std::to_string(i))
                    ->getComponent<ShootOrderProbe>();
    }
    // A press and a release of a button, as a finger would.
    void tap(const char* name) {
        ObserverCollider* b = button(name)->getComponent<ObserverCollider>();
        const int slot = dispatcher->pressClient(*b);
        // A negative slot means the press was not taken. The assertion leaves only this helper;
        // the test goes on, marked as failed.
        ASSERT_GE(slot, 0) << name;
        dispatcher->releaseClient(slot);
    }

    std::unique_ptr<Settings> settings_;
};

// The catalogue's codes ("RCMG013") carry their kind in the third and fourth characters.
TEST_F(ShootTest, EachVehicleShowsTheButtonsOfItsWeaponsWithTheGunsFace) {
    struct Case {
        int vehicle;
        const char* weapon1;  // overrides the catalogue when set
        const char* weapon2;
        const char* shown;
        int weapons;
        const char* faceObject;
        const char* faceMaterial;
    };
    // In "RKTG021" the third and fourth characters are TG, so as second weapon it shows
    // btnBulletLeft with the face "tg". The text "null" stands for no second weapon. "XX" is too
    // short to hold a kind: no button appears and the face stays "plain". On the right button,
    // "mg" is expected on the child "face", "tg" and "sg" on the button itself.
    const Case cases[] = {
        {0, nullptr, nullptr, "btnBulletRight", 1, "btnBulletRight/face", "mg"},
        {2, nullptr, nullptr, "btnBulletRight btnRocketLeft", 2, "btnBulletRight/face", "mg"},
        {3, nullptr, nullptr, "btnBulletRight btnMissileLeft", 2, "btnBulletRight/face", "mg"},
        {1, "RKSG020", "RKTG021", "btnBulletRight btnBulletLeft", 2, "btnBulletLeft", "tg"},
        {1, "RKTG020", "RKGL021", "btnBulletRight btnGrenadeLeft", 2, "btnBulletRight", "tg"},
        {1, "RKSG020", "null", "btnBulletRight", 1, "btnBulletRight", "sg"},
        {1, "RKMG020", "RKMG021", "btnBulletRight btnBulletLeft", 2, "btnBulletLeft", "mg"},
        {1, "XX", "null", "", 1, "btnBulletRight", "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vehicle) + " " + (c.weapon1 ? c.weapon1 : ""));
        // Clears the last row's scene but keeps the GUI camera and the input object, which build
        // does not create again.
        for (SceneObject* r : world.roots())
            if (r->name() != "camGUI" && r->name() != "Input") world.destroy(r);
        world.run(1);
        CommonFunctions::resetDictionary();
        // The overrides must be in the dictionary before build loads the scene, as the layout is
        // chosen from them.
        if (c.weapon1) {
            CommonFunctions::changeGameDictionary(
                CommonFunctions::dictionaryKey(c.vehicle, "weapon1"), c.weapon1);
            CommonFunctions::changeGameDictionary(
                CommonFunctions::dictionaryKey(c.vehicle, "weapon2"), c.weapon2);
        }
        build(c.vehicle);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(shoot().NoOfWeapons, c.weapons);
        EXPECT_EQ(face(c.faceObject)->name(), c.faceMaterial);
    }
}

TEST_F(ShootTest, APressLightsItsButtonAndOrdersOneBurstFromTheRightChild) {
    build(2);  // two weapons: the right button fires child 1
    tap("btnBulletRight");
    tap("btnRocketLeft");
    tap("btnRocketLeft");
    EXPECT_EQ(weapon(1).primary, 1);
    EXPECT_EQ(weapon(0).secondary, 2);
    // The two counters that should have stayed untouched, summed: an order sent to the wrong child
    // or with the wrong name shows here.
    EXPECT_EQ(weapon(0).primary + weapon(1).secondary, 0);

    // Held: lit, and one burst only; released: its look goes back.
    ObserverCollider* b = button("btnBulletRight")->getComponent<ObserverCollider>();
    const int slot = dispatcher->pressClient(*b);
    // Thirty frames of holding raise the count from 1 to 2, so the order belongs to the press and
    // not to each frame.
    world.run(30);
    EXPECT_EQ(face("btnBulletRight")->name(), "glowon");
    EXPECT_EQ(weapon(1).primary, 2);
    dispatcher->releaseClient(slot);
    EXPECT_EQ(face("btnBulletRight")->name(), "glowoff");

    // Another button lights up but fires nothing.
    button("btnOther")->setActive(true);
    tap("btnOther");
    EXPECT_EQ(face("btnOther")->name(), "glowoff");
    // Both counters stand where the earlier presses left them.
    EXPECT_EQ(weapon(1).primary + weapon(0).secondary, 2 + 2);
}

TEST_F(ShootTest, WithOneWeaponTheRightButtonFiresTheFirstChild) {
    build(0);
    tap("btnBulletRight");
    // The probe scene has two children even here. With a single weapon the order goes to child 0,
    // and as Fire_Secondary, unlike the two-weapon vehicle above.
    EXPECT_EQ(weapon(0).secondary, 1);
    EXPECT_EQ(weapon(1).primary, 0);
}

TEST_F(ShootTest, ASlideOffStillSwitchesTheGlowOff) {
    build(0);
    // The finger goes down on the button's centre at frame 2, leaves it at frame 3 and lifts far
    // away at frame 4, so the release never happens over the button.
    script("2 touch 1 began 100 100\n3 touch 1 moved 700 500\n4 touch 1 ended 700 500\n");
    runTo(3);
    // Sliding off does not end the glow; it lasts until the finger lifts.
    EXPECT_EQ(face("btnBulletRight")->name(), "glowon");
    runTo(6);
    EXPECT_EQ(face("btnBulletRight")->name(), "glowoff");
    EXPECT_EQ(weapon(0).secondary, 1);
}

TEST_F(ShootTest, AMissingChildOrRendererIsLoggedOnceAndSkipped) {
    LogCapture log;
    // A two-weapon vehicle with one child and no renderer on "face". The log is already being
    // captured, because the missing face is reported while the scene starts.
    build(2, 1, false);
    EXPECT_EQ(count(log, "has no renderer for the gun's face"), 1);
    tap("btnBulletRight");  // child 1 is missing
    tap("btnBulletRight");
    tap("btnRocketLeft");  // child 0 is there
    // The gap at child 1 must not keep the rocket button from reaching child 0.
    EXPECT_EQ(weapon(0).secondary, 1);
    EXPECT_EQ(count(log, "\"playertruck\" has no child 1 to send \"Fire_Primary\" to"), 1);
}

TEST_F(ShootTest, ItsHandlersLeaveTheButtonsWithIt) {
    build(0);
    world.destroy(world.find("controls"));
    world.run(1);
    // A handler left behind would be called on a component that is gone, so the count must be zero
    // before the tap below.
    EXPECT_EQ(button("btnBulletRight")->getComponent<ObserverCollider>()->TouchDown.handlerCount(),
              0);
    tap("btnBulletRight");
    EXPECT_EQ(weapon(0).secondary, 0);
}

}  // namespace
}  // namespace ir::test
