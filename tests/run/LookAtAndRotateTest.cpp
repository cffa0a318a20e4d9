/*
 * Checks how ObjectLookAt and RotateObject turn their objects. Each test steps a world in fixed
 * steps of 0.02 s and compares the rotation reached with one worked out here. Angles go through
 * angleBetween, so the tolerances are in degrees.
 */
#include <gtest/gtest.h>

#include "core/RotateObject.h"
#include "platform/physics/Rigidbody.h"
#include "run/ObjectLookAt.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::test {
namespace {

// Stable near zero, unlike acos of the dot product.
float angleBetween(Quat a, Quat b) {
    const Quat d = glm::conjugate(a) * b;
    // The vector part's length is the sine of half the angle and w its cosine. q and -q are the
    // same rotation, so fabs keeps the result between 0 and 180.
    return glm::degrees(2 * std::atan2(glm::length(Vec3(d.x, d.y, d.z)), std::fabs(d.w)));
}

TEST_F(WorldTest, LookAtTurnsByDampingTimesTheStepOrSnapsWithoutSmooth) {
    loadText(R"(objects:
  - name: target
    position: [10, 0, 0]
  - name: smooth
    components: [{ObjectLookAt: {target: {ref: target}}}]
  - name: snap
    components: [{ObjectLookAt: {target: {ref: target}, smooth: false}}]
)");
    SceneObject& smooth = *world.find("smooth");
    SceneObject& snap = *world.find("snap");
    const Quat facing = lookRotation({1, 0, 0});
    Quat expected = smooth.rotation();
    for (int f = 0; f < 10; ++f) {
        world.step();
        // Each step covers 0.12 of the angle still left, so 0.88 of it remains. After ten steps
        // that is 0.88^10, about 0.28, or some 25 of the first 90 degrees, which is why the check
        // below asks for more than 10.
        expected = glm::slerp(expected, facing, 0.02f * 6);  // default damping 6
        EXPECT_LT(angleBetween(smooth.rotation(), expected), 1e-2f) << f;
        EXPECT_LT(angleBetween(snap.rotation(), facing), 1e-2f) << f;
    }
    EXPECT_GT(angleBetween(smooth.rotation(), facing), 10.0f) << "still turning";
    world.run(200);
    EXPECT_LT(angleBetween(smooth.rotation(), facing), 1e-2f);
}

TEST_F(WorldTest, LookAtWithoutTargetStaysAndFreezesItsBodyAtStart) {
    loadText(R"(objects:
  - name: idle
    rotation: [0, 30, 0]
    components: [Rigidbody, {ObjectLookAt: {damping: 3}}]
)");
    SceneObject& idle = *world.find("idle");
    const Quat before = idle.rotation();
    world.run(5);
    EXPECT_TRUE(idle.getComponent<Rigidbody>()->freezeRotation);
    EXPECT_LT(angleBetween(idle.rotation(), before), 1e-3f);
}

TEST_F(WorldTest, RotateObjectSpinsAboutTheNamedOwnAxisOnly) {
    struct Case {
        const char* axis;
        Vec3 turned;  // the local axis that must stay put
        bool spins;
    };
    for (Case c :
         {Case{"y", {0, 1, 0}, true}, Case{"X", {1, 0, 0}, true}, Case{"z", {0, 0, 1}, true},
          Case{"", {0, 1, 0}, false}, Case{"w", {0, 1, 0}, false}}) {
        SceneObject* o = world.createObject(std::string("spin-") + c.axis);
        // With this tilt, a spin about the world's x or y would carry the object's own axis away
        // and fail the axis check.
        o->setEulerAngles({0, 0, 40});  // tilted, so own axes differ from the world's
        const Quat start = o->rotation();
        const Vec3 axisWorld = o->transformDirection(c.turned);
        auto* r = o->addComponent<RotateObject>();
        r->rotaionAxis = c.axis;
        r->rotationSpeed = 90;
        world.run(50);  // one second
        // 50 steps of 0.02 s at 90 degrees a second make 90; an empty or unknown axis name leaves
        // the object still.
        EXPECT_NEAR(angleBetween(o->rotation(), start), c.spins ? 90.0f : 0.0f, 0.05f) << c.axis;
        const Vec3 after = o->transformDirection(c.turned);
        EXPECT_NEAR(glm::length(after - axisWorld), 0, 1e-4f) << c.axis;
        world.destroyImmediate(o);
    }
}

}  // namespace
}  // namespace ir::test
