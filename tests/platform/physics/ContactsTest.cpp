#include <cmath>
#include <cstdio>

#include "PhysicsTestSupport.h"

namespace ir::test {
namespace {

class ContactsTest : public PhysicsTest {};

TEST_F(ContactsTest, LandingBeginsOnceOnBothSidesAndLiftingEndsIt) {
    SceneObject* ground = box("ground", {0, 0, 0}, {10, 1, 10});
    SceneObject* crate = box("crate", {0, 2, 0}, {1, 1, 1}, 2.0f);
    PhysicsProbe* groundProbe = probe(ground, "ground");
    PhysicsProbe* crateProbe = probe(crate, "crate");
    probe(crate, "disabled")->setEnabled(false);
    steps(60);
    ASSERT_EQ(contactLog(), (Log{"ground:begin:crate", "crate:begin:ground"}));
    EXPECT_NEAR(crate->position().y, 1.0f, 0.02f);

    const Collision& c = crateProbe->lastBegin;
    EXPECT_EQ(c.collider, ground->getComponent<BoxCollider>());
    EXPECT_EQ(c.thisCollider, crate->getComponent<BoxCollider>());
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_FALSE(c.contacts.empty());
    for (const ContactPoint& p : c.contacts) {
        EXPECT_NEAR(p.point.y, 0.5f, 0.05f);
        EXPECT_GT(p.normal.y, 0.99f);  // from the ground towards the crate
    }
    // It fell about a metre: the ground meets it at roughly 4.4 m/s, upwards as the crate sees it.
    EXPECT_GT(c.relativeVelocity.y, 3.5f);
    EXPECT_GT(c.impulse.y, 0.0f);
    const Collision& g = groundProbe->lastBegin;
    EXPECT_EQ(g.rigidbody, body(crate));
    EXPECT_LT(g.contacts.at(0).normal.y, -0.99f);
    EXPECT_LT(g.relativeVelocity.y, -3.5f);

    steps(120);  // resting, then asleep: the contact holds without flickering
    EXPECT_EQ(contactLog().size(), 2u);

    crate->setPosition({0, 5, 0});
    steps(1);
    EXPECT_EQ(contactLog(), (Log{"ground:begin:crate", "crate:begin:ground", "ground:end:crate",
                                 "crate:end:ground"}));
}

TEST_F(ContactsTest, TriggerReportsEnterAndExitWithoutStoppingTheBody) {
    SceneObject* gate = box("gate", {0, 0, 0}, {1, 4, 4});
    gate->getComponent<BoxCollider>()->isTrigger = true;
    SceneObject* runner = ball("runner", {-3, 0, 0}, 0.25f);
    body(runner)->useGravity = false;
    body(runner)->setVelocity({10, 0, 0});
    probe(gate, "gate");
    probe(runner, "runner");
    steps(60);
    EXPECT_EQ(contactLog(), (Log{"gate:enter:runner", "runner:enter:gate", "gate:exit:runner",
                                 "runner:exit:gate"}));
    EXPECT_NEAR(body(runner)->velocity().x, 10.0f, 1e-4f);
    EXPECT_NEAR(runner->position().x, -3.0f + 60 * 0.02f * 10.0f, 1e-3f);
}

struct FastShot {
    const char* name;
    CollisionDetection detection;
    bool triggerTarget;
    bool stopped;
    Log log;
};

class FastShotTest : public PhysicsTest, public ::testing::WithParamInterface<FastShot> {};

// A 0.2-unit ball at 500 units/s moves 10 units a step: a 2-unit box lies wholly between two of
// its positions, so only continuous detection sees it.
TEST_P(FastShotTest, ContinuousDetectionCatchesWhatASingleStepJumpsOver) {
    const FastShot& c = GetParam();
    SceneObject* wall = box("wall", {0, 0, 0}, {2, 2, 2});
    wall->getComponent<BoxCollider>()->isTrigger = c.triggerTarget;
    SceneObject* shot = ball("shot", {-6, 0, 0}, 0.1f, 0.05f);
    body(shot)->useGravity = false;
    body(shot)->collisionDetection = c.detection;
    body(shot)->setVelocity({500, 0, 0});
    probe(shot, "shot");
    steps(4);
    if (c.stopped) {
        EXPECT_LT(shot->position().x, -1.0f);
        EXPECT_GT(shot->position().x, -1.2f);
        EXPECT_LT(std::abs(body(shot)->velocity().x), 1.0f);
        ASSERT_FALSE(contactLog().empty());
        EXPECT_EQ(contactLog().front(), c.log.front());
    } else {
        EXPECT_NEAR(shot->position().x, -6.0f + 4 * 10.0f, 1e-3f);
        EXPECT_EQ(contactLog(), c.log);
    }
}

std::string shotName(const ::testing::TestParamInfo<FastShot>& info) {
    return std::string(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FastShotTest,
    ::testing::Values(FastShot{"ContinuousIntoSolid",
                               CollisionDetection::Continuous,
                               false,
                               true,
                               {"shot:begin:wall"}},
                      FastShot{"DiscreteIntoSolid", CollisionDetection::Discrete, false, false, {}},
                      FastShot{"ContinuousThroughTrigger",
                               CollisionDetection::Continuous,
                               true,
                               false,
                               {"shot:enter:wall", "shot:exit:wall"}},
                      FastShot{
                          "DiscreteThroughTrigger", CollisionDetection::Discrete, true, false, {}}),
    shotName);

struct PathCase {
    const char* name;
    float offset;   // of the wall from the shot's line, across it
    int moveAfter;  // steps before the wall is put at its place; it starts far off the line
    bool hit;
};

class ShotPathTest : public PhysicsTest, public ::testing::WithParamInterface<PathCase> {};

// A fast shot skips its continuous sweep where nothing it could hit stands near its path: what
// grazes the path, and what is moved into it while the shot flies, must still be hit, and what
// stands beside the path must not be.
TEST_P(ShotPathTest, AFastShotHitsWhatStandsInItsPathAndOnlyThat) {
    const PathCase& c = GetParam();
    // 2 units deep and 10 units a step: the shot's positions skip over it.
    SceneObject* wall = box("wall", {0, 100, 0}, {2, 2, 2});
    SceneObject* shot = ball("shot", {-36, 0, 0}, 0.1f, 0.05f);
    body(shot)->useGravity = false;
    body(shot)->collisionDetection = CollisionDetection::Continuous;
    body(shot)->setVelocity({500, 0, 0});
    probe(shot, "shot");
    steps(c.moveAfter);
    wall->setPosition({0, c.offset, 0});
    steps(6 - c.moveAfter);
    if (c.hit) {
        ASSERT_FALSE(contactLog().empty());
        // A grazing shot glances off rather than stopping: the contact is what a round acts on.
        EXPECT_EQ(contactLog().front(), "shot:begin:wall");
    } else {
        EXPECT_TRUE(contactLog().empty());
        EXPECT_NEAR(shot->position().x, -36.0f + 6 * 10.0f, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShotPathTest,
                         ::testing::Values(PathCase{"Across", 0, 0, true},
                                           PathCase{"GrazingItsEdge", 1.05f, 0, true},
                                           PathCase{"Beside", 1.5f, 0, false},
                                           PathCase{"MovedIntoThePathInFlight", 0, 2, true},
                                           PathCase{"MovedBesideThePathInFlight", 3, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A round inside a long zone (a weapon's range) keeps touching it for as long as it is inside,
// however little of the contact is worked out again, and leaves it once.
TEST_F(ContactsTest, AFastShotThroughALongZoneEntersOnceAndLeavesOnce) {
    SceneObject* zone = box("zone", {0, 0, 0}, {200, 10, 10});
    zone->getComponent<BoxCollider>()->isTrigger = true;
    SceneObject* shot = ball("shot", {-120, 0, 0}, 0.1f, 0.05f);
    body(shot)->useGravity = false;
    body(shot)->collisionDetection = CollisionDetection::Continuous;
    body(shot)->setVelocity({500, 0, 0});
    probe(shot, "shot");
    for (int step = 1; step <= 30; ++step) {
        steps(1);
        const float x = shot->position().x;
        SCOPED_TRACE("at x = " + std::to_string(x));
        if (x > -99 && x < 99) {
            EXPECT_EQ(contactLog(), (Log{"shot:enter:zone"}));
        }
    }
    EXPECT_EQ(contactLog(), (Log{"shot:enter:zone", "shot:exit:zone"}));
}

TEST_F(ContactsTest, ObjectDeactivatedDuringDeliveryGetsNoMoreContacts) {
    box("blockA", {-1, 0, 0}, {2, 1, 4});
    box("blockB", {1, 0, 0}, {2, 1, 4});
    SceneObject* crate = box("crate", {0, 1.2f, 0}, {2, 1, 2}, 1.0f);
    probe(world.find("blockA"), "A");
    probe(world.find("blockB"), "B");
    probe(crate, "crate1")->deactivateOnBegin = true;
    probe(crate, "crate2");
    steps(30);
    // The crate lands on both blocks in one step; its first probe turns it off at the first
    // contact, so neither its second probe nor the second contact reaches it, and the blocks see
    // the contacts end as it leaves.
    EXPECT_EQ(contactLog(), (Log{"A:begin:crate", "crate1:begin:blockA", "B:begin:crate",
                                 "A:end:crate", "B:end:crate"}));
    EXPECT_FALSE(crate->activeInHierarchy());
    EXPECT_FALSE(body(crate)->simulated());
}

TEST_F(ContactsTest, ChildColliderIsPartOfItsBodyAndBothObjectsHearIt) {
    SceneObject* ground = box("ground", {0, 0, 0}, {10, 1, 10});
    SceneObject* truck = world.createObject("truck");
    truck->setPosition({0, 2, 0});
    truck->addComponent<Rigidbody>()->mass = 5;
    SceneObject* hull = world.createObject("hull", truck);
    hull->addComponent<BoxCollider>()->size = {2, 1, 2};
    SceneObject* cab = world.createObject("cab", truck);
    cab->setLocalPosition({0, 1, 0});
    cab->addComponent<BoxCollider>();
    probe(ground, "ground");
    PhysicsProbe* truckProbe = probe(truck, "truck");
    probe(hull, "hull");
    probe(cab, "cab");
    steps(60);
    EXPECT_EQ(contactLog(), (Log{"ground:begin:hull", "hull:begin:ground", "truck:begin:ground"}));
    EXPECT_EQ(truckProbe->lastBegin.thisCollider, hull->getComponent<BoxCollider>());
    EXPECT_NEAR(truck->position().y, 1.0f, 0.02f);
    EXPECT_NEAR(cab->position().y, 2.0f, 0.02f);  // carried along as one body
    EXPECT_EQ(hull->getComponent<BoxCollider>()->attachedRigidbody(), body(truck));
}

// Drops a heap of boxes placed by the world's seeded generator; returns the contacts heard and
// where everything came to rest.
std::vector<std::string> dropHeap(World& w) {
    contactLog().clear();
    SceneObject* ground = w.createObject("ground");
    ground->addComponent<BoxCollider>()->size = {20, 1, 20};
    ground->addComponent<PhysicsProbe>()->label = "ground";
    for (int i = 0; i < 12; ++i) {
        SceneObject* o = w.createObject("box" + std::to_string(i));
        o->setPosition({w.rng().range(-1.5f, 1.5f), 1.0f + i * 1.1f, w.rng().range(-1.5f, 1.5f)});
        o->setEulerAngles({0, w.rng().range(0.0f, 90.0f), 0});
        o->addComponent<BoxCollider>();
        o->addComponent<Rigidbody>();
        o->addComponent<PhysicsProbe>()->label = o->name();
    }
    for (int i = 0; i < 150; ++i) w.step();
    std::vector<std::string> out = contactLog();
    for (SceneObject* r : w.roots()) {
        Vec3 p = r->position();
        Quat q = r->rotation();
        char line[160];
        std::snprintf(line, sizeof line, "%s %a %a %a %a %a %a %a", r->name().c_str(), p.x, p.y,
                      p.z, q.w, q.x, q.y, q.z);
        out.push_back(line);
    }
    return out;
}

TEST_F(ContactsTest, HeapAtRestIsQuiet) {
    dropHeap(world);
    for (int i = 0; i < 150; ++i) world.step();
    std::size_t settled = contactLog().size();
    for (int i = 0; i < 100; ++i) world.step();
    EXPECT_EQ(contactLog().size(), settled);  // resting contacts neither flicker nor drop
}

TEST_F(ContactsTest, SameSeedReplaysContactsAndPosesExactly) {
    std::vector<std::string> first = dropHeap(world);
    std::vector<std::string> second;
    {
        World again(WorldConfig{content.path(), 7, 0.02f});
        std::unique_ptr<PhysicsWorld> againPhysics = makePhysicsSubsystem(again);
        second = dropHeap(again);
    }
    EXPECT_GT(first.size(), 30u);  // the heap did touch
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace ir::test
