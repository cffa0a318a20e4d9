/*
 * Checks where the follow camera stands while the vehicle drives towards negative z. Behind the
 * vehicle therefore means a larger z, and the distance and height depend on the stored vehicle
 * index. The tests run whole gameplay scenes frame by frame.
 */
#include <gtest/gtest.h>

#include "core/SettingsKeys.h"
#include "run/Smoothfollow.h"
#include "tests/run/CarscriptTestSupport.h"

namespace ir::test {
namespace {

TEST(VehicleRigs, FollowCameraStaysBehindAndAboveByVehicleIndex) {
    struct Case {
        int tank;  // -1: no stored choice
        float behind, above;
    };
    // A stored index that names no vehicle reads as vehicle 0, the vehicle then created.
    for (Case c : {Case{-1, 14, 8}, Case{0, 14, 8}, Case{1, 16, 9}, Case{2, 19, 11},
                   Case{3, 21, 13}, Case{4, 14, 8}, Case{-7, 14, 8}}) {
        VehicleRig rig;
        // The index must be stored before the scene loads, because the vehicle is created from it
        // then.
        if (c.tank != -1) rig.settings_->setInt(keys::selectedtank, c.tank);
        rig.load(runScene());
        rig.run(3);
        const SceneObject& cam = rig.named("Main Camera");
        EXPECT_EQ(cam.position().y, c.above) << c.tank;
        EXPECT_EQ(cam.position().z, rig.car().position().z + c.behind) << c.tank;
        const Vec3 e = cam.eulerAngles();
        // deltaAngle compares around the circle, so an angle read as 359.9999 still counts as 0.
        EXPECT_NEAR(deltaAngle(e.x, 18), 0, 1e-3f);
        EXPECT_NEAR(deltaAngle(e.y, 180), 0, 1e-3f);
        EXPECT_NEAR(deltaAngle(e.z, 0), 0, 1e-3f);
    }
}

TEST_F(VehicleTest, FollowCameraEasesTowardsTheRoadCentreNotTheVehicle) {
    script("0 key left down\n");  // the vehicle sits at x = 4
    load(runScene());
    SceneObject& cam = named("Main Camera");
    float x = 3;  // where the scene put it
    for (int f = 0; f < 5; ++f) {
        run(1);
        // Each frame closes 2 * 0.02 = 4% of the gap to x = 0, so 3 becomes 2.88.
        x += (0 - x) * 2 * 0.02f;
        EXPECT_NEAR(cam.position().x, x, 1e-5f) << f;
    }
    EXPECT_EQ(car().position().x, 4.0f);
    EXPECT_EQ(Smoothfollow::mycontroller.get(), &car());
}

TEST_F(VehicleTest, FollowCameraKeepsPlacingWhilePausedAndStopsAtGameOver) {
    load(runScene());
    run(2);
    SceneObject& cam = named("Main Camera");
    RunState::current().blnPause = true;
    const Vec3 p = car().position();
    car().setPosition({p.x, p.y, p.z - 30});  // moved by something else
    run(1);
    EXPECT_EQ(car().position().z, p.z - 30) << "the paused vehicle does not drive";
    EXPECT_EQ(cam.position().z, p.z - 30 + 14);

    RunState::current().blnPause = false;
    RunState::current().isGameOver = true;
    // Taken before the vehicle is moved on, so a camera that still followed would differ.
    const Vec3 held = cam.position();
    car().setPosition({p.x, p.y, p.z - 60});
    run(3);
    EXPECT_EQ(cam.position(), held);
}

}  // namespace
}  // namespace ir::test
