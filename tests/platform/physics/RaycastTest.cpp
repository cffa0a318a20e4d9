/*
 * Casts rays into small scenes of boxes and compares the hits with distances worked out by hand, a
 * box's near face lying at its centre less half its depth. The tests cover order, filtering, the
 * object and body a hit names, and rays that find nothing or are turned away. New colliders can be
 * hit at once, while one moved later is looked up only after a step has run.
 */
#include "PhysicsTestSupport.h"

namespace ir::test {
namespace {

class RaycastTest : public PhysicsTest {
  protected:
    // Unit boxes along +x, made out of distance order.
    void row() {
        box("far", {10, 0, 0}, {1, 1, 1});
        box("near", {4, 0, 0}, {1, 1, 1});
        box("middle", {7, 0, 0}, {1, 1, 1});
    }
};

TEST_F(RaycastTest, AllHitsComeNearestFirstWithPointNormalAndDistance) {
    row();
    // The direction has length 2, yet distances are expected in world units: the near box starts
    // at 4 - 0.5 = 3.5. Counting in multiples of the direction would give 1.75.
    std::vector<RaycastHit> hits = Physics::raycastAll({0, 0, 0}, {2, 0, 0});
    ASSERT_EQ(hits.size(), 3u);
    const char* names[] = {"near", "middle", "far"};
    const float distances[] = {3.5f, 6.5f, 9.5f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(hits[i].object->name(), names[i]);
        EXPECT_EQ(hits[i].collider, hits[i].object->getComponent<BoxCollider>());
        EXPECT_EQ(hits[i].rigidbody, nullptr);
        EXPECT_NEAR(hits[i].distance, distances[i], 1e-3f);
        EXPECT_NEAR(hits[i].point.x, distances[i], 1e-3f);
        EXPECT_NEAR(hits[i].normal.x, -1.0f, 1e-4f);
    }
    // The limit of 7 falls between the faces at 6.5 and 9.5, so the far box drops out.
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {1, 0, 0}, 7.0f).size(), 2u);

    RaycastHit nearest;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, kInfiniteDistance, kAllLayers, nearest));
    EXPECT_EQ(nearest.object->name(), "near");
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {-1, 0, 0}, nearest));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}, nearest, 3.0f));
}

TEST_F(RaycastTest, LayerMaskAndTriggerChoiceSelectWhatIsSeen) {
    row();
    // Moving one box to another layer and making a different one a trigger keeps the two filters
    // apart: each query below loses a different name.
    world.find("near")->setLayer(3);
    world.find("middle")->getComponent<BoxCollider>()->isTrigger = true;
    auto names = [](const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const RaycastHit& h : hits) out.push_back(h.object->name());
        return out;
    };
    Vec3 o(0.0f), x(1, 0, 0);
    EXPECT_EQ(names(Physics::raycastAll(o, x)), (Log{"near", "middle", "far"}));
    EXPECT_EQ(names(Physics::raycastAll(o, x, kInfiniteDistance, ~layerBit(3))),
              (Log{"middle", "far"}));
    EXPECT_EQ(
        names(Physics::raycastAll(o, x, kInfiniteDistance, kAllLayers, QueryTriggers::Ignore)),
        (Log{"near", "far"}));
    EXPECT_EQ(names(Physics::raycastAll(o, x, kInfiniteDistance, layerBit(3))), (Log{"near"}));
}

TEST_F(RaycastTest, HitOnAChildColliderNamesItAndItsBody) {
    SceneObject* truck = world.createObject("truck");
    truck->addComponent<Rigidbody>()->useGravity = false;
    SceneObject* hull = world.createObject("hull", truck);
    hull->addComponent<BoxCollider>()->size = {2, 1, 2};
    SceneObject* cab = world.createObject("cab", truck);
    cab->setLocalPosition({0, 1, 0});
    cab->addComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object, cab);
    // The hit names the child that owns the collider, but the body comes from its parent, since
    // neither child has one.
    EXPECT_EQ(hit.rigidbody, body(truck));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
    // At x = 0.8 the ray misses the cab, whose half width is 0.5, and lands on the hull, whose
    // half width is 1. The hull's top is at y = 0.5, hence 10 - 0.5 = 9.5.
    ASSERT_TRUE(Physics::raycast({0.8f, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object, hull);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST_F(RaycastTest, StaticColliderFollowsItsPlacementFromTheNextStep) {
    SceneObject* post = box("post", {0, 0, 5}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));  // seen before any step
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    post->setPosition({0, 0, 20});
    steps(1);
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
    // Scaling z by 4 makes the half depth 2, so the near face moves to 20 - 2 = 18.
    post->setLocalScale({1, 1, 4});
    steps(1);
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 18.0f, 1e-3f);
}

TEST_F(RaycastTest, BadRaysAreRefusedWithALogLine) {
    row();
    LogCapture log;
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_TRUE(Physics::raycastAll({0, 0, 0}, {NAN, 1, 0}).empty());
    // Counted before the negative length is tried, so this covers just the zero and NaN
    // directions.
    EXPECT_EQ(log.count("Physics::raycast"), 2u);
    EXPECT_TRUE(Physics::raycastAll({0, 0, 0}, {1, 0, 0}, -1.0f).empty());
}

}  // namespace
}  // namespace ir::test
