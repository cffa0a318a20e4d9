// The player's steering and camera options where the vehicle reads them: sensitivity, dead zone,
// tilt calibration and inverted steering on a held tilt, the defaults steering exactly as
// before, and the screen shake switched off.
#include <gtest/gtest.h>

#include <string>

#include "core/Options.h"
#include "platform/runtime/Random.h"
#include "tests/run/CarscriptTestSupport.h"

namespace ir::test {
namespace {

// A held tilt of 0.3 turns the vehicle 9 degrees by default; each stored option changes that.
TEST(CarscriptOptions, StoredSteeringOptionsChangeTheTurnOfAHeldTilt) {
    struct Case {
        const char* what;
        Option option;
        float value;
        float yaw;
    };
    const Case cases[] = {
        {"default sensitivity", Option::steerSensitivity, 1, 9},
        {"twice as sensitive", Option::steerSensitivity, 2, 18},
        {"three times: held short of strong tilt", Option::steerSensitivity, 3, 21},
        {"dead zone 0.2: the rest rescaled", Option::steerDeadZone, 0.2f, 30 * 0.1f / 0.8f},
        {"dead zone beyond the tilt", Option::steerDeadZone, 0.35f, 0},
        {"calibrated at the tilt held", Option::tiltCalibration, 0.3f, 0},
        {"calibrated the other way", Option::tiltCalibration, -0.2f, 15},
        {"inverted", Option::invertSteering, 1, -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VehicleRig r;
        setOption(c.option, c.value);
        EXPECT_FLOAT_EQ(r.settings_->getFloat(optionInfo(c.option).key, -9), c.value);
        r.script(tiltLine(0, 0.3f));
        r.load(runScene());
        r.run(2);
        EXPECT_NEAR(yawOf(r.car()), c.yaw, 1e-3f);
    }
}

// A calibrated level tilt drives straight only from a strong tilt away from that level.
TEST(CarscriptOptions, StrongTiltIsMeasuredFromTheCalibratedLevel) {
    VehicleRig r;
    setOption(Option::tiltCalibration, 0.3f);
    r.script(tiltLine(0, 0.8f));  // 0.5 past the level
    r.load(runScene());
    r.run(2);
    EXPECT_NEAR(yawOf(r.car()), 15, 1e-3f);
    EXPECT_EQ(r.vehicle().carTurnAngle, carscript::kTurnGain);
}

// With no option stored, what steers is the tilt itself, to the last bit.
TEST(CarscriptOptions, TheDefaultsSteerExactlyByTheTilt) {
    const carscript::Steering defaults;
    VehicleRig r;  // an empty store
    const carscript::Steering stored = carscript::Steering::stored();
    EXPECT_EQ(stored.sensitivity, defaults.sensitivity);
    EXPECT_EQ(stored.deadZone, defaults.deadZone);
    EXPECT_EQ(stored.calibration, defaults.calibration);
    EXPECT_EQ(stored.invert, defaults.invert);
    for (float t = -0.6999f; t < 0.7f; t += 0.0137f) EXPECT_EQ(carscript::steering(t, stored), t);
    EXPECT_EQ(carscript::steering(-0.0f, stored), -0.0f);
}

// With the shake off the camera stays put, and the shake's draws are still taken, so the rest of
// the run draws the same numbers either way.
TEST(CarscriptOptions, ScreenShakeOffKeepsTheCameraStillAndTheRunsDraws) {
    float next[2] = {0, 0};
    for (int on = 0; on < 2; ++on) {
        SCOPED_TRACE(on ? "shake on" : "shake off");
        VehicleRig r;
        setOption(Option::screenShake, static_cast<float>(on));
        r.load(runScene());
        r.run(1);
        SceneObject& cam = r.named("Main Camera");
        const Vec3 before = cam.position();
        r.vehicle().CameraShake(&cam);
        EXPECT_EQ(cam.position() != before, on == 1);
        next[on] = Random::range(0.0f, 1.0f);
    }
    EXPECT_EQ(next[0], next[1]);
}

}  // namespace
}  // namespace ir::test
