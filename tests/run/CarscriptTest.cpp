/*
 * Drives a vehicle through small scenes with scripted tilt, keys and pad, and checks its position,
 * yaw, distance, cameras and messages after a known number of frames. Input is scripted before the
 * scene is loaded, and each line names the frame it applies to, so the counts given to run decide
 * which input has been seen. Within a frame the vehicle moves first and steers afterwards, so a
 * new yaw shows in the position one frame later. The tests also read and write the shared
 * RunState, mostly after the first frame, when the starting values are in place.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Controls.h"
#include "core/SettingsKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Trace.h"
#include "platform/services/App.h"
#include "tests/run/CarscriptTestSupport.h"

namespace ir::test {

// Counts the fire messages that reach its object.
class FireProbe : public Component {
  public:
    int fire = 0, primary = 0, secondary = 0;
    void Fire() { ++fire; }
    void Fire_Primary() { ++primary; }
    void Fire_Secondary() { ++secondary; }
};
// The vehicle's operations reach the probe through these names, so they must match the messages
// sent, letter for letter.
IR_COMPONENT(FireProbe) {
    c.op("Fire", &FireProbe::Fire);
    c.op("Fire_Primary", &FireProbe::Fire_Primary);
    c.op("Fire_Secondary", &FireProbe::Fire_Secondary);
}

// Pushes the vehicle sideways after the physics hooks of one frame, as a contact would.
class Shove : public Subsystem {
  public:
    Shove(World& w, std::int64_t frame, float x) : world_(w), frame_(frame), x_(x) {}
    void physicsStep(World& w, float) override {
        // Acts in the chosen frame only. It sets an absolute x, so a second physics step in that
        // frame would not push the vehicle further.
        if (w.frameCount() != frame_) return;
        if (SceneObject* car = world_.find("playertruck")) {
            const Vec3 p = car->position();
            car->setPosition({x_, p.y, p.z});
        }
    }

  private:
    World& world_;
    std::int64_t frame_;
    float x_;
};

namespace {

TEST_F(VehicleTest, CreationAndStartResetTheRunAndFindTheScene) {
    // Every value here is set to something other than what is expected after loading, so a reset
    // that does not happen cannot pass by luck.
    settings_->setInt(keys::totalfights, 5);
    App::setSleepTimeout(SleepTimeout::SystemSetting);
    RunState::current().isTruckCrashed = true;
    RunState::current().isStartingScenario = false;
    RunState::current().stromstatus = StromStatus::running;
    RunState::current().runDistance = 99;
    RunState::current().blnPause = true;
    load(runScene());

    EXPECT_EQ(settings_->getInt(keys::totalfights), 6);
    EXPECT_EQ(App::sleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_FALSE(RunState::current().isTruckCrashed);
    EXPECT_TRUE(RunState::current().isStartingScenario);
    EXPECT_EQ(RunState::current().stromstatus, StromStatus::deactive);
    EXPECT_EQ(RunState::current().runDistance, 0.0f);
    EXPECT_FALSE(named("power1").activeSelf());
    Camera* main = named("Main Camera").getComponent<Camera>();
    EXPECT_FALSE(main->enabled());
    EXPECT_EQ(vehicle().mainCamera.get(), main);
    EXPECT_EQ(vehicle().camMain.get(), main);
    EXPECT_EQ(RunState::current().playerVehicle.get(), &car());

    // The checks above hold once the scene is loaded; the speeds, limits and object references
    // below are read after the first frame.
    run(1);
    const carscript& v = vehicle();
    EXPECT_EQ(RunState::current().carInitialSpeed, 40.0f);
    EXPECT_EQ(RunState::current().carMaxSpeed, 80.0f);
    EXPECT_EQ(RunState::current().carPowerSpeed, 150.0f);
    EXPECT_FALSE(RunState::current().blnPause);
    EXPECT_EQ(v.roadBoundary, 6.5f);
    EXPECT_EQ(v.carTurnAngle, 30.0f);
    EXPECT_EQ(v.objGamePlayUI.get(), &named("scriptObject"));
    EXPECT_EQ(v.objLight.get(), &named("Directional_light"));
    // Every slot but the music one is taken from its own object, in table order.
    for (int slot = 1; slot < carscript::kSoundSlots; ++slot) {
        const AudioSource* s = v.sound(static_cast<carscript::sounds>(slot));
        ASSERT_NE(s, nullptr) << slot;
        // The offset of 2 arises because the single music slot stands for three tracks: slot 1 is
        // compared with entry 3.
        EXPECT_EQ(s->object().name(), kSoundNames[slot + 2]) << slot;
    }

    // A second vehicle of the same process counts another fight.
    world.createObject("another")->addComponent<carscript>();
    // No frame has run since the component was added, so the fight is counted at creation and not
    // at start.
    EXPECT_EQ(settings_->getInt(keys::totalfights), 7);
}

TEST_F(VehicleTest, DistanceGrowsByHowFarTheWholeUnitsOfAFrameMissZeroPointEight) {
    load(runScene());
    run(1);
    struct Case {
        float move, growth;
    };
    // The growth is the distance between the whole part of the move and 0.8: 1.5 counts as 1 and
    // gives 0.2, 2.5 counts as 2 and gives 1.2, while 0.9 counts as 0 and gives the same 0.8 as
    // standing still.
    for (Case c : {Case{0.9f, 0.8f}, Case{1.5f, 0.2f}, Case{2.5f, 1.2f}, Case{0, 0.8f}}) {
        // Set after the first frame, which ends with the speed at 40. A move of 0.9 needs 0.9 /
        // 0.02 = 45.
        RunState::current().carInitialSpeed = c.move / 0.02f;  // one physics step per frame
        const float before = RunState::current().runDistance;
        const float z = car().position().z;
        run(1);
        EXPECT_NEAR(z - car().position().z, c.move, 1e-4f) << c.move;
        EXPECT_NEAR(RunState::current().runDistance - before, c.growth, 1e-4f) << c.move;
    }
}

struct SteerCase {
    float first;      // tilt x in frame 0
    float yawFirst;   // yaw after frame 0
    float second;     // tilt x from frame 1 on
    float yawSecond;  // after frame 1
    float yawThird;   // after frame 2
};

class SteeringTest : public VehicleTest, public ::testing::WithParamInterface<SteerCase> {};

// The gain used in a frame is the one the previous frame left behind. With 0.7 and then 0.5, frame
// 0 drives straight and leaves gain 0, frame 1 turns by 0.5 * 0 = 0 and restores 30, and frame 2
// turns by 0.5 * 30 = 15.
TEST_P(SteeringTest, TiltTurnsByTheGainAndStrongTiltDrivesStraightWithGainZeroNext) {
    const SteerCase c = GetParam();
    script(tiltLine(0, c.first) + tiltLine(1, c.second));
    load(runScene());
    run(1);
    // The limit itself counts as strong: 0.69 still turns by 20.7 degrees, 0.7 does not turn at
    // all.
    const bool strong = c.first >= 0.7f || c.first <= -0.7f;
    EXPECT_NEAR(yawOf(car()), c.yawFirst, 1e-3f);
    EXPECT_EQ(vehicle().carTurnAngle, strong ? 0.0f : 30.0f);
    run(1);
    EXPECT_EQ(vehicle().turnAngle, strong ? 0.0f : 30.0f);
    EXPECT_NEAR(yawOf(car()), c.yawSecond, 1e-3f);
    run(1);
    EXPECT_NEAR(yawOf(car()), c.yawThird, 1e-3f);
}

// The yaw is set from the tilt and not added up: a held 0.5 stays at 15, and going from 0.69 to
// -0.5 gives -15 at once.
INSTANTIATE_TEST_SUITE_P(Cases, SteeringTest,
                         ::testing::Values(SteerCase{0.5f, 15, 0.5f, 15, 15},
                                           SteerCase{0.69f, 20.7f, -0.5f, -15, -15},
                                           SteerCase{0.7f, 0, 0.5f, 0, 15},
                                           SteerCase{-0.7f, 0, -0.5f, 0, -15},
                                           SteerCase{0, 0, 0.3f, 9, 9}));

TEST_F(VehicleTest, TurnedVehicleMovesSidewaysAtTheRunSpeed) {
    script(tiltLine(0, 0.5f));
    load(runScene());
    run(2);  // frame 0 turns the vehicle, frame 1 moves it turned
    // +15 degrees of yaw moves it towards -x: the screen's right seen from the camera behind.
    const float step = 40 * 0.02f;
    EXPECT_NEAR(car().position().x, -step * std::sin(15 * kDegToRad), 1e-4f);
    // The first step is straight because steering follows the move: z is -0.8 - 0.8 * cos 15 =
    // about -1.573.
    EXPECT_NEAR(car().position().z, -step - step * std::cos(15 * kDegToRad), 1e-4f);
}

TEST(VehicleRigs, PushedBeyondTheRoadItSteersWithGainTenAndIsClampedInTheNextStep) {
    struct Case {
        float pushTo, tilt, bound;
    };
    // The tilt signs are chosen so that the vehicle heads further outwards: at x 8 a tilt of -0.5
    // gives yaw -5, which moves it towards +x. Without the clamp the next step would end near 8.07
    // instead of 6.5.
    for (Case c : {Case{8, -0.5f, 6.5f}, Case{-8, 0.5f, -6.5f}}) {
        VehicleRig rig;
        Shove shove(rig.world, 1, c.pushTo);
        rig.world.addSubsystem(&shove);
        rig.script(tiltLine(0, c.tilt));
        rig.load(runScene());
        rig.run(2);
        EXPECT_EQ(rig.car().position().x, c.pushTo);
        EXPECT_EQ(rig.vehicle().turnAngle, 10.0f);
        EXPECT_NEAR(yawOf(rig.car()), c.tilt * 10, 1e-3f);
        rig.run(1);
        EXPECT_EQ(rig.car().position().x, c.bound) << "heading outwards, clamped exactly";
        EXPECT_EQ(rig.vehicle().turnAngle, 30.0f);
        // The shove is destroyed before the rig, being declared after it, so it is taken out while
        // the world still holds a pointer to it.
        rig.world.removeSubsystem(&shove);
    }
}

TEST(VehicleRigs, ArrowKeysPutTheVehicleAtFourOrMinusFourAndRightWins) {
    struct Case {
        const char* keys;
        float x;
    };
    for (Case c : {Case{"1 key left down\n", 4}, Case{"1 key right down\n", -4},
                   Case{"1 key left down\n1 key right down\n", -4}}) {
        VehicleRig rig;
        rig.script(tiltLine(0, 0.5f) + c.keys);
        rig.load(runScene());
        rig.run(1);
        const Vec3 before = rig.car().position();
        rig.run(1);
        const Vec3 after = rig.car().position();
        EXPECT_EQ(after.x, c.x) << c.keys;
        EXPECT_NEAR(after.y, before.y, 1e-6f);
        EXPECT_LT(after.z, before.z) << "still driving";
        // The tilt of 0.5 is held as well and would shift x by about 0.2 a frame, so staying put
        // shows that the key overrides it.
        rig.run(3);
        EXPECT_EQ(rig.car().position().x, c.x) << "held: stays there";
    }
}

// Steering follows the player's bindings: the d-pad by default, a rebound key instead of its
// arrow.
TEST(VehicleRigs, SteeringAnswersThePadAndReboundKeys) {
    struct Case {
        const char* what;
        void (*bind)();
        const char* keys;
        float x;
    };
    const Case cases[] = {
        {"d-pad left", [] {}, "1 pad left down\n", 4},
        {"d-pad right", [] {}, "1 pad right down\n", -4},
        {"left on A", [] { bindKey(Action::steerLeft, Key::A); }, "1 key a down\n", 4},
        {"the left arrow no more", [] { bindKey(Action::steerLeft, Key::A); }, "1 key left down\n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VehicleRig rig;
        // Bindings are changed once the rig exists and before the scene loads.
        c.bind();
        // The tilt is level, so a sideways position can only come from the key; the unbound arrow
        // therefore leaves x at 0.
        rig.script(tiltLine(0, 0.0f) + c.keys);
        rig.load(runScene());
        rig.run(3);
        EXPECT_NEAR(rig.car().position().x, c.x, 1e-4f);
    }
}

TEST(VehicleRigs, PauseAndGameOverHoldDrivingSteeringAndDistance) {
    for (bool RunState::*flag : {&RunState::blnPause, &RunState::isGameOver}) {
        VehicleRig rig;
        // The new tilt and the key both arrive while the run is held, which covers frames 3 to 12,
        // so steering that went on would change the yaw or x.
        rig.script(tiltLine(0, 0.5f) + tiltLine(5, -0.5f) + "6 key left down\n");
        rig.load(runScene());
        rig.run(3);
        RunState::current().*flag = true;
        const Vec3 p = rig.car().position();
        const float yaw = yawOf(rig.car());
        const float distance = RunState::current().runDistance;
        rig.run(10);
        EXPECT_EQ(rig.car().position(), p);
        EXPECT_EQ(yawOf(rig.car()), yaw);
        EXPECT_EQ(RunState::current().runDistance, distance);
        RunState::current().*flag = false;
        // The key has been down since frame 6, so the first frame after the hold already puts the
        // vehicle at 4.
        rig.run(1);
        EXPECT_EQ(rig.car().position().x, 4.0f) << "driving again";
    }
}

TEST_F(VehicleTest, CameraShakeJittersAroundTheFollowPlacementWithinFiveHundredths) {
    // Created before the camera, the vehicle would run first each frame but for start order.
    load(runScene("", "carscript", true));
    EXPECT_FALSE(named("Main Camera").getComponent<Camera>()->enabled());
    run(1);
    vehicle().StartCameraShaking();
    SceneObject& cam = named("Main Camera");
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        run(1);
        // Where the follow camera put it this frame: behind and above the vehicle.
        const Vec3 placed{cam.position().x, 8, car().position().z + 14};
        // The x of the placement is copied from the camera itself, so only the offsets in y and z
        // are judged.
        const Vec3 d = cam.position() - placed;
        EXPECT_LE(std::fabs(d.y), 0.05f + 1e-5f);
        EXPECT_LE(std::fabs(d.z), 0.05f + 1e-5f);
        moved = moved || d.y != 0 || d.z != 0;
    }
    EXPECT_TRUE(moved);
    vehicle().StopCameraShaking();
    run(1);
    // Exact equality shows that no jitter is left over: the camera is placed afresh from the
    // vehicle once the shaking stops.
    EXPECT_EQ(cam.position().y, 8.0f);
    EXPECT_EQ(cam.position().z, car().position().z + 14);
}

TEST_F(VehicleTest, NamedOperationsFireTheWeaponsAndSwitchTheDeathCameras) {
    const std::string extra = R"(  - name: Weapon_Primary
    components: [FireProbe]
  - name: Weapon_Secondary
    components: [FireProbe]
  - name: shot1
    components: [{Camera: {enabled: false}}]
  - name: shot2
    components: [{Camera: {enabled: false}}]
  - name: shot3
    components: [{Camera: {enabled: false}}]
)";
    // The second argument continues the vehicle's component list, so the indentation before
    // FireProbe has to match that list in the scene text.
    load(runScene(extra,
                  "carscript: {cameraShot: [{ref: shot1}, {ref: shot2}, {ref: shot3}]}\n"
                  "      - FireProbe"));
    run(1);
    carscript& v = vehicle();
    v.Start_Machinegun();
    v.Start_Machinegun_Primary();
    v.Start_Machinegun_Primary();
    v.Start_Machinegun_Seconday();
    EXPECT_EQ(car().getComponent<FireProbe>()->fire, 1);
    EXPECT_EQ(named("Weapon_Primary").getComponent<FireProbe>()->primary, 2);
    EXPECT_EQ(named("Weapon_Secondary").getComponent<FireProbe>()->secondary, 1);

    // Counts the enabled cameras without naming them, so whichever of the three is picked passes.
    auto enabledShots = [&] {
        int n = 0;
        for (const char* s : {"shot1", "shot2", "shot3"})
            n += named(s).getComponent<Camera>()->enabled() ? 1 : 0;
        return n;
    };
    v.ChangeCameraShot();
    EXPECT_EQ(enabledShots(), 1);
    v.StopCameraShot();
    EXPECT_EQ(enabledShots(), 0);
}

TEST_F(VehicleTest, TraceCarriesCashAndTheVehiclePlacementWhileThereIsOne) {
    settings_->setInt(keys::totalcash, 250);
    script(tiltLine(0, 0.5f));
    load(runScene());
    run(2);
    TraceLine line;
    writeTraceLine(world, line);
    const Vec3 p = car().position();
    char expected[96];
    std::snprintf(expected, sizeof expected, "\"x\":%.4f,\"y\":%.4f,\"z\":%.4f,\"yaw\":15.0000",
                  p.x, p.y, p.z);
    EXPECT_NE(line.text().find("\"totalcash\":250"), std::string::npos) << line.text();
    EXPECT_NE(line.text().find(expected), std::string::npos) << line.text();

    world.destroyImmediate(&car());
    // Without clearing, the yaw written earlier could still be in the text and the next check
    // would fail.
    line.clear();
    writeTraceLine(world, line);
    EXPECT_EQ(line.text().find("\"yaw\""), std::string::npos) << line.text();
    EXPECT_NE(line.text().find("\"totalcash\":250"), std::string::npos);
}

}  // namespace
}  // namespace ir::test
