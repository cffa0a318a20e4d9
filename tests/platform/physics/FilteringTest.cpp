/*
 * Drops bodies onto a static box while collider pairs or layer pairs are ignored, then judges the
 * outcome from the height a body reaches and from what its probe logged. The parameterized cases
 * set their filter before the first step. The other tests change a filter while two colliders
 * touch, filter one part of a compound body, and pass a layer number outside the range.
 */
#include "PhysicsTestSupport.h"

namespace ir::test {
namespace {

enum class Ignoring { Nothing, ThePair, TheirLayers, OtherLayers };

struct Filter {
    // Which filter is set before the crate falls.
    Ignoring what;
    bool lands;
};

class FilterTest : public PhysicsTest, public ::testing::WithParamInterface<Filter> {};

TEST_P(FilterTest, IgnoredPairsAndLayersNeitherTouchNorReport) {
    SceneObject* ground = box("ground", {0, 0, 0}, {10, 1, 10});
    SceneObject* crate = box("crate", {0, 2, 0}, {1, 1, 1}, 1.0f);
    SceneObject* pickup = box("pickup", {0, -2, 0}, {2, 1, 2});
    pickup->getComponent<BoxCollider>()->isTrigger = true;
    ground->setLayer(9);
    pickup->setLayer(9);
    crate->setLayer(8);
    probe(crate, "crate");
    switch (GetParam().what) {
        case Ignoring::Nothing:
            break;
        case Ignoring::ThePair:
            Physics::ignoreCollision(*crate->getComponent<Collider>(),
                                     *ground->getComponent<Collider>());
            // The pickup needs its own call: with only the ground ignored, the crate would fall
            // into the trigger and log an enter.
            Physics::ignoreCollision(*crate->getComponent<Collider>(),
                                     *pickup->getComponent<Collider>());
            break;
        case Ignoring::TheirLayers:
            // One call covers both targets, since the ground and the pickup share layer 9.
            Physics::ignoreLayerCollision(8, 9);
            break;
        case Ignoring::OtherLayers:
            // Nothing here is on layer 10, so the crate must land as if no filter were set.
            Physics::ignoreLayerCollision(8, 10);
            break;
    }
    // 60 steps of 0.02 s are 1.2 s, about 7 units of free fall: from 2 to roughly -5, below the
    // pickup's underside at -2.5.
    steps(60);
    if (GetParam().lands) {
        EXPECT_NEAR(crate->position().y, 1.0f, 0.02f);
        EXPECT_EQ(contactLog(), (Log{"crate:begin:ground"}));
    } else {
        EXPECT_LT(crate->position().y, -4.0f);  // through the ground and the pickup below it
        EXPECT_EQ(contactLog(), Log{});
    }
}

std::string filterName(const ::testing::TestParamInfo<Filter>& info) {
    // Indexed by the enum's value, so the names must keep the order of Ignoring.
    const char* names[] = {"Nothing", "ThePair", "TheirLayers", "OtherLayers"};
    return std::string(names[static_cast<int>(info.param.what)]);
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterTest,
                         ::testing::Values(Filter{Ignoring::Nothing, true},
                                           Filter{Ignoring::ThePair, false},
                                           Filter{Ignoring::TheirLayers, false},
                                           Filter{Ignoring::OtherLayers, true}),
                         filterName);

TEST_F(PhysicsTest, IgnoringWhileTouchingEndsTheContactAndUndoingRestoresIt) {
    SceneObject* ground = box("ground", {0, 0, 0}, {10, 1, 10});
    SceneObject* crate = box("crate", {0, 2, 0}, {1, 1, 1}, 1.0f);
    probe(crate, "crate");
    Collider& a = *crate->getComponent<Collider>();
    Collider& b = *ground->getComponent<Collider>();
    steps(60);
    Physics::ignoreCollision(a, b);
    // Asked with the arguments swapped: an ignored pair has no order.
    EXPECT_TRUE(Physics::getIgnoreCollision(b, a));
    steps(2);
    EXPECT_EQ(contactLog(), (Log{"crate:begin:ground", "crate:end:ground"}));
    EXPECT_LT(crate->position().y, 1.0f);  // sinking into it
    Physics::ignoreCollision(a, b, false);
    // Lifted clear of the ground and stopped, so that the second landing is a fresh drop of half a
    // unit and not a push out of an overlap.
    crate->setPosition({0, 1.5f, 0});
    body(crate)->setVelocity({0, 0, 0});
    steps(60);
    EXPECT_NEAR(crate->position().y, 1.0f, 0.02f);
    // Begin, end, and the begin of the second landing.
    EXPECT_EQ(contactLog().size(), 3u);
}

TEST_F(PhysicsTest, PartsOfOneBodyFilterOneByOne) {
    // The truck's cab is on a layer the ground ignores; its hull is not.
    SceneObject* ground = box("ground", {0, 0, 0}, {10, 1, 10});
    ground->setLayer(9);
    SceneObject* truck = world.createObject("truck");
    truck->setPosition({0, 2, 0});
    truck->addComponent<Rigidbody>();
    SceneObject* hull = world.createObject("hull", truck);
    hull->setLocalPosition({-2, 0, 0});
    hull->addComponent<BoxCollider>();
    SceneObject* cab = world.createObject("cab", truck);
    // The cab's underside starts at 1.0 and the hull's at 1.5, so the cab would land first if its
    // layer were not filtered.
    cab->setLocalPosition({2, -0.5f, 0});
    cab->addComponent<BoxCollider>();
    cab->setLayer(4);
    Physics::ignoreLayerCollision(4, 9);
    probe(truck, "truck");
    steps(80);
    // The hull rests on the ground; the cab, lower, sinks through it and tips the truck.
    EXPECT_EQ(contactLog().front(), "truck:begin:ground");
    // A cab resting on the ground would be centred near 1.0.
    EXPECT_LT(cab->position().y, 0.5f);
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(9, 4));
}

TEST_F(PhysicsTest, LayersOutOfRangeAreRefused) {
    LogCapture log;
    Physics::ignoreLayerCollision(3, 32);
    EXPECT_TRUE(log.contains("layers are 0 to 31", LogLevel::Error));
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(3, 32));
}

}  // namespace
}  // namespace ir::test
