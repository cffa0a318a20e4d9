/*
 * Checks how forces, torques, drag, constraints, kinematic motion, explosions and sleep change a
 * body's velocity and pose, mostly against values worked out by hand. Pushes are queued on the
 * Rigidbody and show up in its velocity only after the next step, so the tests push, step, then
 * read. Most use a 2 kg ball without gravity, which leaves the push under test as the only
 * influence.
 */
#include <cmath>

#include "PhysicsTestSupport.h"

namespace ir::test {
namespace {

constexpr float kStep = World::kPhysicsStep;

class ForcesTest : public PhysicsTest {
  protected:
    // A 2 kg ball floating free: no gravity, no drag.
    SceneObject* floater(Vec3 at = {0, 0, 0}) {
        SceneObject* o = ball("floater", at, 0.5f, 2.0f);
        body(o)->useGravity = false;
        // Spin would otherwise decay a little each step and miss the exact rates expected below.
        body(o)->angularDrag = 0;
        return o;
    }
};

struct Push {
    ForceMode mode;
    Vec3 given;
    // Worked out for the 2 kg floater; another mass there would invalidate the Force and Impulse
    // rows.
    Vec3 velocityAfterOneStep;
};

class ForceModeTest : public ForcesTest, public ::testing::WithParamInterface<Push> {};

TEST_P(ForceModeTest, ActsInTheNextStepOnlyAndScalesByMassAsItsModeSays) {
    const Push& p = GetParam();
    SceneObject* o = floater();
    // Steps once before pushing, so the push meets a body that has already been simulated; the
    // launch impulse test covers one that has not.
    steps(1);
    body(o)->addForce(p.given, p.mode);
    EXPECT_EQ(body(o)->velocity(), Vec3(0.0f));  // not before the step
    steps(1);
    Vec3 v = body(o)->velocity();
    EXPECT_NEAR(v.x, p.velocityAfterOneStep.x, 1e-5f);
    EXPECT_NEAR(v.y, p.velocityAfterOneStep.y, 1e-5f);
    EXPECT_NEAR(v.z, p.velocityAfterOneStep.z, 1e-5f);
    steps(1);
    // Compared exactly: with no drag or gravity, nothing may alter the velocity once the force is
    // spent.
    EXPECT_EQ(body(o)->velocity(), v);  // a force lasts one step, nothing carries over
    Vec3 before = o->position();
    steps(1);
    EXPECT_NEAR(o->position().x, before.x + v.x * kStep, 1e-5f);
}

// Mass 2 kg throughout.
std::string modeName(const ::testing::TestParamInfo<Push>& info) {
    // Indexed by ForceMode's numeric value, so the order here must match that enum.
    const char* names[] = {"Force", "Acceleration", "Impulse", "VelocityChange"};
    return std::string(names[static_cast<int>(info.param.mode)]);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(
        Push{ForceMode::Force, {10, 0, -4}, {10 / 2.0f * kStep, 0, -4 / 2.0f * kStep}},
        Push{ForceMode::Acceleration, {10, 0, 0}, {10 * kStep, 0, 0}},
        Push{ForceMode::Impulse, {10, 6, 0}, {5, 3, 0}},
        Push{ForceMode::VelocityChange, {10, 0, 0}, {10, 0, 0}}),
    modeName);

TEST_F(ForcesTest, GravityPullsEachStepAndCanBeChangedOrTurnedOff) {
    EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
    SceneObject* falling = ball("falling", {0, 10, 0}, 0.5f);
    SceneObject* floating = ball("floating", {5, 10, 0}, 0.5f);
    body(floating)->useGravity = false;
    steps(1);
    EXPECT_NEAR(body(falling)->velocity().y, -9.81f * kStep, 1e-5f);
    EXPECT_EQ(body(floating)->velocity(), Vec3(0.0f));
    Physics::setGravity({0, 0, 0});
    steps(1);
    // Without gravity the ball keeps the speed from its first step; it neither gains more nor
    // stops.
    EXPECT_NEAR(body(falling)->velocity().y, -9.81f * kStep, 1e-5f);
    EXPECT_EQ(floating->position(), Vec3(5, 10, 0));
}

TEST_F(ForcesTest, BodyMadeThisFrameTakesItsLaunchImpulse) {
    SceneObject* shell = ball("shell", {0, 0, 0}, 0.1f, 0.5f);
    body(shell)->useGravity = false;
    body(shell)->addForce({0, 0, 20}, ForceMode::Impulse);  // before it was ever stepped
    steps(1);
    // 20 N·s on 0.5 kg.
    EXPECT_NEAR(body(shell)->velocity().z, 40.0f, 1e-4f);
}

TEST_F(ForcesTest, DragTakesItsRateOfTheVelocityEachStep) {
    SceneObject* o = floater();
    body(o)->drag = 2.0f;
    body(o)->angularDrag = 5.0f;
    body(o)->setVelocity({10, 0, 0});
    body(o)->setAngularVelocity({0, 4, 0});
    steps(2);
    // Drag removes a linear share per step: 10 × 0.96 × 0.96 = 9.216. Exponential decay would give
    // about 9.231, outside the tolerance. The spin likewise falls to 4 × 0.9 × 0.9 = 3.24.
    EXPECT_NEAR(body(o)->velocity().x, 10.0f * (1 - 2.0f * kStep) * (1 - 2.0f * kStep), 1e-4f);
    EXPECT_NEAR(body(o)->angularVelocity().y, 4.0f * (1 - 5.0f * kStep) * (1 - 5.0f * kStep),
                1e-4f);
}

TEST_F(ForcesTest, TorqueImpulseTurnsByTheInverseInertia) {
    SceneObject* o = floater();
    body(o)->addTorque({0, 1, 0}, ForceMode::Impulse);
    steps(1);
    // A solid ball: I = 2/5 m r² = 0.2 kg·m².
    EXPECT_NEAR(body(o)->angularVelocity().y, 1.0f / 0.2f, 1e-3f);
    EXPECT_NEAR(body(o)->angularVelocity().x, 0.0f, 1e-6f);
}

TEST_F(ForcesTest, FrozenPositionAxisIgnoresASidewaysPushUntilReleased) {
    SceneObject* ground = box("ground", {0, 0, 0}, {50, 1, 50});
    (void)ground;
    SceneObject* crate = box("crate", {0, 3, 0}, {1, 1, 1}, 1.0f);
    Rigidbody* rb = body(crate);
    rb->constraints = RigidbodyConstraints::FreezePositionX;
    for (int i = 0; i < 40; ++i) {
        // Added again on each pass because a force lasts a single step.
        rb->addForce({30, 0, 5}, ForceMode::Force);
        steps(1);
    }
    // Exact zero, so the axis has to be held outright and not pulled back after drifting.
    EXPECT_EQ(crate->position().x, 0.0f);
    EXPECT_EQ(rb->velocity().x, 0.0f);
    EXPECT_GT(crate->position().z, 0.5f);  // the other axes move as ever
    EXPECT_NEAR(crate->position().y, 1.0f, 0.02f);

    rb->constraints = RigidbodyConstraints::None;
    rb->addForce({5, 0, 0}, ForceMode::VelocityChange);
    steps(10);
    EXPECT_GT(crate->position().x, 0.3f);
}

TEST_F(ForcesTest, FrozenRotationKeepsItsAttitudeUntilReleased) {
    SceneObject* o = floater();
    Rigidbody* rb = body(o);
    rb->freezeRotation = true;
    Quat start = o->rotation();
    rb->addTorque({3, 2, 1}, ForceMode::Impulse);
    // The lever arm (1, 0, 0) with this push adds a torque impulse of -10 about Y, so both calls
    // would spin a free ball.
    rb->addForceAtPosition({0, 0, 10}, o->position() + Vec3(1, 0, 0), ForceMode::Impulse);
    steps(10);
    EXPECT_EQ(rb->angularVelocity(), Vec3(0.0f));
    EXPECT_EQ(o->rotation(), start);
    EXPECT_GT(rb->velocity().z, 4.9f);  // the off-centre push still moves it

    // Cleared first, since it would hold the Y axis as well and hide the per-axis constraints.
    rb->freezeRotation = false;
    rb->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
    rb->addTorque({3, 2, 1}, ForceMode::Impulse);
    steps(10);
    Vec3 w = rb->angularVelocity();
    EXPECT_EQ(w.x, 0.0f);
    EXPECT_EQ(w.z, 0.0f);
    // Only this torque counts. Had the pushes made while frozen been saved up, the spin would be
    // (2 + 2 - 10) / 0.2 = -30.
    EXPECT_NEAR(w.y, 2.0f / 0.2f, 1e-3f);
}

TEST_F(ForcesTest, KinematicBodyFollowsItsPlacementAndShovesDynamicOnes) {
    box("ground", {0, 0, 0}, {50, 1, 50});
    SceneObject* plough = box("plough", {-3, 1.0f, 0}, {1, 1, 2}, 1.0f);
    body(plough)->isKinematic = true;
    SceneObject* crate = box("crate", {0, 1.0f, 0}, {1, 1, 1}, 1.0f);
    for (int i = 0; i < 100; ++i) {
        // Placed before each step, 0.05 at a time: 100 moves take it from -3 to 2. It closes the
        // 2-unit gap to the crate after about 40.
        plough->setPosition(plough->position() + Vec3(0.05f, 0, 0));
        steps(1);
    }
    EXPECT_NEAR(plough->position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(plough->position().y, 1.0f, 1e-6f);  // no gravity for it
    // The plough's front face ends at 2.5, so a crate centred beyond that has been carried along.
    EXPECT_GT(crate->position().x, 2.5f);            // pushed ahead of it
}

TEST_F(ForcesTest, ExplosionPushesAwayWithFalloffAndNothingBeyondItsRadius) {
    SceneObject* near = floater({2, 0, 0});
    // Its nearest point is 11.5 from the blast, outside the radius of 10.
    SceneObject* far = ball("far", {0, 0, 12}, 0.5f, 2.0f);
    body(far)->useGravity = false;
    for (SceneObject* o : {near, far})
        body(o)->addExplosionForce(100, {0, 0, 0}, 10, 0, ForceMode::Impulse);
    steps(1);
    // Nearest point of the ball to the blast is 1.5 away: 100 × (1 − 0.15) N·s on 2 kg.
    EXPECT_NEAR(body(near)->velocity().x, 85.0f / 2.0f, 1e-3f);
    EXPECT_NEAR(body(near)->velocity().y, 0.0f, 1e-4f);
    EXPECT_EQ(body(far)->velocity(), Vec3(0.0f));
}

TEST_F(ForcesTest, SleepStopsTheBodyAndAPushWakesIt) {
    SceneObject* o = floater();
    Rigidbody* rb = body(o);
    rb->setVelocity({1, 0, 0});
    steps(1);
    rb->sleep();
    EXPECT_TRUE(rb->isSleeping());
    Vec3 at = o->position();
    steps(5);
    EXPECT_EQ(o->position(), at);
    rb->addForce({1, 0, 0}, ForceMode::VelocityChange);
    steps(1);
    EXPECT_FALSE(rb->isSleeping());
    // It would be 2 if sleep had merely paused the earlier velocity of 1 instead of discarding it.
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace ir::test
