/*
 * Checks that the simulation follows its objects as they appear, change and go: pooled, disabled,
 * destroyed, given a body or a mesh late, or built before the physics was there. A test builds its
 * scene with the fixture's helpers, changes it between steps, and then looks from outside, at
 * positions, the contact log, raycasts and the simulated count. Some changes must show at once, so
 * their checks come without a step in between. Expected resting heights follow from the half sizes
 * of what lies on what.
 */
#include "PhysicsTestSupport.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"

namespace ir::test {
namespace {

class BodyLifecycleTest : public PhysicsTest {};

TEST_F(BodyLifecycleTest, PooledBodyReactivatedElsewhereStartsThere) {
    box("ground", {0, 0, 0}, {10, 1, 10});
    SceneObject* crate = box("crate", {0, 1, 0}, {1, 1, 1}, 1.0f);
    probe(crate, "crate");
    steps(30);
    ASSERT_EQ(contactLog(), (Log{"crate:begin:ground"}));
    body(crate)->setVelocity({0, 0, 3});
    crate->setActive(false);  // back to the pool, moved, handed out again in one frame
    crate->setPosition({100, 20, 0});
    crate->setActive(true);
    EXPECT_NEAR(body(crate)->velocity().z, 3.0f, 1e-5f);  // kept while out
    body(crate)->setVelocity({0, 0, 0});
    steps(1);
    EXPECT_NEAR(crate->position().x, 100.0f, 1e-4f);
    // One step from rest: the speed becomes 9.81 * 0.02, and moving at it for 0.02 s drops the
    // crate by about 0.0039. The speed was cleared above so that gravity alone shows here.
    EXPECT_NEAR(crate->position().y, 20.0f - 9.81f * 0.02f * 0.02f, 1e-4f);
    // It hears the end of its old contact, being active again.
    EXPECT_EQ(contactLog(), (Log{"crate:begin:ground", "crate:end:ground"}));
    steps(20);
    EXPECT_LT(crate->position().y, 19.5f);  // falling freely, far from the ground
}

TEST_F(BodyLifecycleTest, DestroyedAndDisabledCollidersLeaveTheSimulation) {
    SceneObject* a = box("a", {0, 0, 5}, {1, 1, 1});
    SceneObject* b = box("b", {0, 0, 8}, {1, 1, 1}, 1.0f);
    EXPECT_EQ(physics->simulatedCount(), 2);
    RaycastHit hit;
    // Counts and raycasts follow at once, with no step made. The ray from the origin would meet a
    // at z = 4.5 before b at 7.5, so hitting b shows that a is out. Without steps b does not fall
    // out of the ray's way.
    a->getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(physics->simulatedCount(), 1);
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object, b);
    world.destroyImmediate(b);
    EXPECT_EQ(physics->simulatedCount(), 0);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    a->getComponent<BoxCollider>()->setEnabled(true);
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(BodyLifecycleTest, AddingARigidbodyMakesAStaticColliderFallAndRemovingItStopsIt) {
    box("ground", {0, 0, 0}, {10, 1, 10});
    SceneObject* rock = box("rock", {0, 5, 0}, {1, 1, 1});
    steps(10);
    EXPECT_EQ(rock->position().y, 5.0f);
    Rigidbody* rb = rock->addComponent<Rigidbody>();
    steps(20);
    float y = rock->position().y;
    EXPECT_LT(y, 4.5f);
    world.destroy(rb);
    steps(10);
    EXPECT_EQ(rock->position().y, y);  // static again, where it was
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object, rock);
    EXPECT_NEAR(hit.distance, 10 - y - 0.5f, 1e-3f);
}

// supportName() uses these values as indexes into its list of names, so the two have to keep the
// same order.
enum class Support { DynamicDeactivated, StaticDeactivated, StaticMovedAway, StaticDisabled };

class SupportTest : public PhysicsTest, public ::testing::WithParamInterface<Support> {};

// The shelf stands on the ground, whose top is at -0.5, and the crate on the shelf, so the crate
// has to drop from 1 to 0. That takes about 23 of the 30 steps. It must be asleep first: a
// sleeping body is not moved, so the loss of its support has to wake it.
TEST_P(SupportTest, SleepingBodyFallsWhenWhatHeldItGoes) {
    box("ground", {0, -1, 0}, {50, 1, 50});
    SceneObject* shelf =
        box("shelf", {0, 0, 0}, {4, 1, 4}, GetParam() == Support::DynamicDeactivated ? 1.0f : 0.0f);
    SceneObject* crate = box("crate", {0, 1.0f, 0}, {1, 1, 1}, 1.0f);
    steps(200);
    ASSERT_TRUE(body(crate)->isSleeping());
    switch (GetParam()) {
        case Support::DynamicDeactivated:
        case Support::StaticDeactivated:
            shelf->setActive(false);
            break;
        case Support::StaticMovedAway:
            shelf->setPosition({20, 0, 0});
            break;
        case Support::StaticDisabled:
            shelf->getComponent<BoxCollider>()->setEnabled(false);
            break;
    }
    steps(30);
    EXPECT_NEAR(crate->position().y, 0.0f, 0.02f);  // down on the ground
}

std::string supportName(const ::testing::TestParamInfo<Support>& info) {
    const char* names[] = {"DynamicDeactivated", "StaticDeactivated", "StaticMovedAway",
                           "StaticDisabled"};
    return std::string(names[static_cast<int>(info.param)]);
}

INSTANTIATE_TEST_SUITE_P(Cases, SupportTest,
                         ::testing::Values(Support::DynamicDeactivated, Support::StaticDeactivated,
                                           Support::StaticMovedAway, Support::StaticDisabled),
                         supportName);

TEST_F(BodyLifecycleTest, SubsystemTakesInObjectsThatExistedBeforeIt) {
    // Takes away the fixture's subsystem, so the crate is made with none. Had the impulse been
    // kept, it would give the crate of mass 1 a speed of 100; after one step only gravity's 9.81 *
    // 0.02 may be there.
    physics.reset();
    SceneObject* crate = box("crate", {0, 5, 0}, {1, 1, 1}, 1.0f);
    body(crate)->addForce({0, 100, 0}, ForceMode::Impulse);  // no physics yet: dropped
    physics = makePhysicsSubsystem(world);
    steps(1);
    EXPECT_NEAR(body(crate)->velocity().y, -9.81f * 0.02f, 1e-5f);
}

TEST_F(BodyLifecycleTest, SceneFileSetsEveryField) {
    loadText(R"(
objects:
  - name: ground
    position: [0, 0, 0]
    components:
      - BoxCollider: {size: [20, 1, 20]}
  - name: barrel
    position: [0, 3, 0]
    components:
      - Rigidbody: {mass: 3, drag: 0.5, angularDrag: 0.2, useGravity: true,
                    constraints: [FreezePositionX, FreezeRotationY],
                    collisionDetection: continuous}
      - CapsuleCollider: {radius: 0.4, height: 2, direction: z, center: [0, 0.1, 0]}
  - name: zone
    position: [0, 1, 0]
    components:
      - SphereCollider: {radius: 3, isTrigger: true}
      - PhysicsProbe: {label: zone}
)");
    SceneObject* barrel = world.find("barrel");
    Rigidbody* rb = body(barrel);
    EXPECT_EQ(rb->mass, 3.0f);
    EXPECT_EQ(rb->drag, 0.5f);
    EXPECT_EQ(rb->angularDrag, 0.2f);
    EXPECT_EQ(rb->constraints,
              RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY);
    EXPECT_EQ(rb->collisionDetection, CollisionDetection::Continuous);
    auto* capsule = barrel->getComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->direction, CapsuleAxis::Z);
    EXPECT_EQ(capsule->center, Vec3(0, 0.1f, 0));
    // The capsule lies along z with its centre at (0, 3.1, 0): half its height of 2 reaches z =
    // -1, and its radius of 0.4 reaches x = 0.4 and y = 2.7.
    Bounds b = capsule->bounds();
    EXPECT_NEAR(b.min.z, -1.0f, 1e-5f);
    EXPECT_NEAR(b.max.x, 0.4f, 1e-5f);
    EXPECT_NEAR(b.min.y, 3.1f - 0.4f, 1e-5f);
    EXPECT_TRUE(world.find("zone")->getComponent<SphereCollider>()->isTrigger);
    steps(60);
    // Lying along z, the capsule rests with its centre a radius above the ground's top.
    EXPECT_NEAR(barrel->position().y + 0.1f, 0.5f + 0.4f, 0.02f);
    // The barrel starts inside the zone, about 2 from its centre with a radius of 3, and comes to
    // rest in it, so it enters once and does not leave.
    EXPECT_EQ(contactLog(), (Log{"zone:enter:barrel"}));
}

TEST_F(BodyLifecycleTest, SceneFileRefusesAnUnknownConstraint) {
    std::string error = refusal(R"(
objects:
  - name: crate
    components:
      - Rigidbody: {constraints: [FreezePositionX, FreezeSideways]}
)");
    EXPECT_NE(error.find("FreezeSideways"), std::string::npos) << error;
    EXPECT_NE(error.find("FreezeRotationZ"), std::string::npos) << error;  // lists the names
}

// Two triangles making a 10 × 10 floor at y = 0, wound up.
void floorMesh(std::vector<Vec3>& p, std::vector<std::uint32_t>& i) {
    p = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // The order of the corners decides which way a face looks: for 0, 2, 1 the cross product of p2
    // - p0 and p1 - p0 is (0, 100, 0), so up.
    i = {0, 2, 1, 0, 3, 2};
}

TEST_F(BodyLifecycleTest, MeshColliderTakesTheRenderMeshWhenGivenNone) {
    // The provider is static, and the lambda holds asked by reference, so the saved one has to be
    // back before this test ends. No ASSERT may stand before that, as it would leave the test
    // early.
    MeshCollider::MeshProvider saved = MeshCollider::meshProvider;
    int asked = 0;
    MeshCollider::meshProvider = [&](const SceneObject& o, std::vector<Vec3>& p,
                                     std::vector<std::uint32_t>& i) {
        ++asked;
        if (o.name() != "floor") return false;
        floorMesh(p, i);
        return true;
    };
    SceneObject* floor = world.createObject("floor");
    floor->addComponent<MeshCollider>();
    SceneObject* bare = world.createObject("bare");
    bare->setPosition({50, 0, 0});
    LogCapture log;
    bare->addComponent<MeshCollider>();
    SceneObject* crate = box("crate", {0, 2, 0}, {1, 1, 1}, 1.0f);
    steps(60);
    MeshCollider::meshProvider = saved;
    EXPECT_EQ(asked, 2);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.02f);
    EXPECT_TRUE(log.contains("MeshCollider on \"bare\" has no mesh", LogLevel::Error));
    EXPECT_EQ(physics->simulatedCount(), 2);  // the floor and the crate
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({3, 5, 3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object, floor);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
}

TEST_F(BodyLifecycleTest, ConvexMeshBodyLandsAndBadMeshesAreRefused) {
    box("ground", {0, 0, 0}, {20, 1, 20});
    SceneObject* wedge = world.createObject("wedge");
    wedge->setPosition({0, 3, 0});
    auto* mesh = wedge->addComponent<MeshCollider>();
    mesh->convex = true;
    // Five corners and no triangles: a convex shape follows from its points. The flat base is 0.5
    // below the origin, so on the ground's top at 0.5 the wedge rests at 1.0.
    mesh->setMesh({{-1, -0.5f, -1}, {1, -0.5f, -1}, {1, -0.5f, 1}, {-1, -0.5f, 1}, {0, 0.5f, 0}},
                  {});
    wedge->addComponent<Rigidbody>();
    SceneObject* broken = world.createObject("broken");
    broken->setPosition({8, 0, 0});
    auto* bad = broken->addComponent<MeshCollider>();
    LogCapture log;
    // Three positions allow the indexes 0 to 2. The refused mesh leaves the collider out of the
    // simulation, and a good one given later brings it in.
    bad->setMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
    steps(80);
    EXPECT_NEAR(wedge->position().y, 1.0f, 0.03f);  // its flat base on the ground's top
    EXPECT_TRUE(log.contains("index 7 beyond its 3 positions", LogLevel::Error));
    EXPECT_FALSE(bad->simulated());
    bad->setMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    steps(1);
    EXPECT_TRUE(bad->simulated());
}

}  // namespace
}  // namespace ir::test
