/*
 * Plays the opening scene frame by frame and checks in which frame the explosion, the sounds, the
 * camera flights and the hand-over to the driving camera take effect. Time is counted in frames of
 * 0.02 s, so a step that comes one frame early or late fails. The music test builds a fresh rig
 * for each run, so that equal picks come from equal seeds.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "run/ObjectLookAt.h"
#include "tests/run/CarscriptTestSupport.h"

namespace ir::test {
namespace {

void expectNear(Vec3 actual, Vec3 expected, const char* what, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Takes the base rig so that both the fixture, passed as *this, and a locally built rig can be
// asked. The component is used unchecked, so the name must be a sound object with an AudioSource.
bool playing(const VehicleRig& rig, const std::string& name) {
    return rig.named("sounds/" + name).getComponent<AudioSource>()->isPlaying();
}

// The vehicle starts in frame 0 (game clock 0.02 s); frame f ends at clock 0.02 (f + 1), so a
// step due s seconds after the start runs in frame 50 s.
TEST_F(VehicleTest, IntroRunsItsStepsOnTimeAndHandsOverToTheMainCamera) {
    load(runScene());
    SceneObject& intro = named("startingscenario_cam");
    SceneObject& fx = named("startingscenario/BasicExplosion");
    Camera* mainCam = named("Main Camera").getComponent<Camera>();
    float zAtSecondFlight = 0;

    for (int f = 0; f <= 215; ++f) {
        run(1);
        // In clock terms these steps are due 0.2 s, 1.4 s and 3.2 s after the start.
        const bool afterExplosion = f >= 10, afterVoice = f >= 70, flying = f >= 160;
        EXPECT_EQ(fx.activeSelf(), afterExplosion) << f;
        EXPECT_EQ(named("startingscenario/BasicExplosion/spark").activeSelf(), afterExplosion) << f;
        EXPECT_EQ(playing(*this, "snd_military_alarm"), afterExplosion) << f;
        EXPECT_EQ(playing(*this, "snd_military_GoGoGo"), afterExplosion) << f;
        EXPECT_EQ(playing(*this, "snd_military_getready"), afterVoice) << f;
        EXPECT_EQ(intro.getComponent<ObjectLookAt>()->enabled(), !flying) << f;

        const bool over = f >= 210;
        EXPECT_EQ(RunState::current().isStartingScenario, !over) << f;
        EXPECT_EQ(RunState::current().carInitialSpeed, over ? 60.0f : 40.0f) << f;
        EXPECT_EQ(mainCam->enabled(), over) << f;
        EXPECT_EQ(intro.getComponent<Camera>()->enabled(), !over) << f;

        if (f == 172) {  // halfway through the first flight, from where the look-at left it
            EXPECT_NEAR(intro.position().z, -20, 1e-4f);
            EXPECT_GT(intro.position().y, 3.0f);
            EXPECT_LT(intro.position().y, 7.0f);
        }
        if (f == 184) {
            expectNear(intro.position(), {0, 7, -20}, "first flight: x 0, y 7, z kept");
            const Vec3 e = intro.eulerAngles();
            // Compared as angle differences, because 0 and 360 degrees are the same rotation.
            EXPECT_NEAR(deltaAngle(e.x, 18), 0, 1e-2f);
            EXPECT_NEAR(deltaAngle(e.y, 180), 0, 1e-2f);
            EXPECT_NEAR(deltaAngle(e.z, 0), 0, 1e-2f);
        }
        // The second flight aims at where the vehicle is in this frame and does not follow it: by
        // frame 210 the vehicle is another 25 * 0.8 = 20 units along.
        if (f == 185) zAtSecondFlight = car().position().z;
        if (f == 210) {
            expectNear(intro.position(), {0, 7, zAtSecondFlight - 10}, "10 behind the vehicle");
            expectNear(mainCam->object().position(), intro.position(), "main camera takes over");
        }
    }
    // The vehicle drove at 40 through the intro's last frame (its step comes first), then at 60.
    EXPECT_NEAR(car().position().z, -(211 * 0.8f + 5 * 1.2f), 1e-2f);
}

TEST(VehicleRigs, MusicSlotIsOneOfThreeDrawnFromTheSeedAndStartsAfterOneSecond) {
    std::set<int> seen;
    // Each seed is played twice from scratch to show that the pick repeats; across the 24 seeds
    // all three tracks must turn up.
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        int chosen[2] = {0, 0};
        for (int& pick : chosen) {
            VehicleRig rig(seed);
            rig.load(runScene());
            rig.run(1);
            const AudioSource* bg = rig.vehicle().sound(carscript::sounds::bg);
            ASSERT_NE(bg, nullptr);
            const std::string& name = bg->object().name();
            ASSERT_EQ(name.substr(0, 6), "snd_bg");
            pick = std::stoi(name.substr(6));
            ASSERT_GE(pick, 1);
            ASSERT_LE(pick, 3);

            // Frame 0 has already run, so this ends with frame 49, and the single frame after it
            // is frame 50, due at 1 s.
            rig.run(49);
            EXPECT_FALSE(bg->isPlaying()) << "before 1 s";
            rig.run(1);
            for (int n = 1; n <= 3; ++n)
                EXPECT_EQ(playing(rig, "snd_bg" + std::to_string(n)), n == pick) << seed;
            rig.vehicle().StopBGMusic();
            EXPECT_FALSE(bg->isPlaying());
        }
        EXPECT_EQ(chosen[0], chosen[1]) << "seed " << seed << " replays the same music";
        seen.insert(chosen[0]);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

}  // namespace
}  // namespace ir::test
