// The death report: when a round counts as seen, whether a lane change begun at first sight
// takes the vehicle out of its way, and what the vehicle keeps, logs and traces when a hit
// takes its last life.
#include <gtest/gtest.h>

#include <string>

#include "core/HitReport.h"
#include "core/RunState.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"
#include "tests/run/CarscriptTestSupport.h"

namespace ir::test {
namespace {

TEST(LaneChange, CoversALaneInAboutAThirdOfASecondAndNoMore) {
    EXPECT_EQ(LaneChange::shift(60, 0), 0);
    EXPECT_LT(LaneChange::shift(60, 0.1f), 1.0f);  // the tilt's ease-in
    EXPECT_FLOAT_EQ(LaneChange::shift(60, 2), LaneChange::kWidth);
    // Faster forward, faster across.
    EXPECT_GT(LaneChange::shift(80, 0.2f), LaneChange::shift(50, 0.2f));
    EXPECT_FLOAT_EQ(LaneChange::shift(60, 0.5f), LaneChange::kWidth);
}

// A round flying straight down the player's lane, first seen `seen` seconds before it arrives.
struct DodgeCase {
    const char* what;
    float speed, playerX, roundX, roundSpeed, seen;
    bool avoided;
};

TEST(LaneChange, BegunAtFirstSightOfAShotSeenForHalfASecondItAvoidsIt) {
    const DodgeCase cases[] = {
        {"middle lane, half a second, top speed", 80, 0, 0, 100, 0.5f, true},
        {"middle lane, half a second, after a rocket slowed it", 50, 0, 0, 100, 0.5f, true},
        {"side lane, the road's edge on one side", 60, 4, 3.6f, 250, 0.5f, true},
        {"at the road's edge, round on its outer half", 60, 6.5f, 6.9f, 250, 0.5f, true},
        {"seen a tenth of a second", 60, 0, 0, 100, 0.1f, false},
        {"never seen", 60, 0, 0, 100, -1, false},
    };
    for (const DodgeCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(laneChangeAvoids({c.roundX, 1, -1}, {0, 0, c.roundSpeed}, 0.3f, {c.playerX, 0, 0},
                                   1.6f, c.speed, c.seen),
                  c.avoided);
    }
}

TEST(LaneChange, AnAimedRoundCrossingTheRoadIsAvoidedByLeavingItsLine) {
    // From a turret beside the road, aimed at a player in the middle lane: it crosses towards
    // the left, so a change to the left lane goes with it and the right lane leaves its line.
    const Vec3 at{0.2f, 1, -1};
    const Vec3 v{-8, 0, 250};
    EXPECT_TRUE(laneChangeAvoids(at, v, 0.3f, {0, 0, 0}, 1.6f, 60, 0.6f));
    EXPECT_FALSE(laneChangeAvoids(at, v, 0.3f, {0, 0, 0}, 1.6f, 60, 0.15f));
}

// A camera at the origin looking along -z (turned about y), as the follow camera does, and a
// box 1 across and one 0.1 across to move about.
struct SightRig : VehicleRig {
    SightRig() {
        load(
            "objects:\n  - name: Main Camera\n    tag: MainCamera\n    rotation: [0, 180, 0]\n"
            "    components: [Camera]\n"
            "  - name: big\n    components: [{MeshRenderer: {mesh: {primitive: box, size: [1, 1, "
            "1]}}}]\n"
            "  - name: speck\n    components: [{MeshRenderer: {mesh: {primitive: box, size: [0.1, "
            "0.1, 0.1]}}}]\n");
    }
};

TEST(Sight, ARoundCountsAsSeenInViewBigEnoughAndNotBehind) {
    SightRig rig;
    rig.run(1);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    struct Case {
        const char* what;
        const char* object;
        Vec3 at;
        bool seen;
    } cases[] = {
        {"ahead", "big", {0, 0, -100}, true},
        {"behind the camera", "big", {0, 0, 50}, false},
        {"far off to the side", "big", {300, 0, -100}, false},
        {"a speck far away", "speck", {0, 0, -900}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& o = rig.named(c.object);
        o.setPosition(c.at);
        EXPECT_EQ(drawnVisibly(o, *cam), c.seen);
    }
}

TEST(Sight, AThreatNotesTheFirstFrameItIsDrawnInView) {
    SightRig rig;
    rig.run(2);
    SceneObject& round = rig.named("big");
    round.setPosition({0, 0, 50});  // behind the camera
    auto* threat = round.addComponent<Threat>();
    threat->fired("turret_L", round.position());
    rig.run(3);
    EXPECT_FALSE(threat->seen());
    round.setPosition({0, 0, -100});
    rig.run(1);
    ASSERT_TRUE(threat->seen());
    const float seenAt = threat->seenAt;
    EXPECT_NEAR(seenAt, rig.world.time(), 1e-4f);
    rig.run(5);
    EXPECT_EQ(threat->seenAt, seenAt);  // the first sight stays
    EXPECT_EQ(threat->source, "turret_L");
}

// The vehicle of the run's scene, one life left, hit by a round fired from 120 ahead and seen
// for `seenFor` seconds.
struct DeathRig {
    explicit DeathRig(float seenFor) {
        rig.load(runScene("", "carscript\n      - BoxCollider: {size: [3.2, 2.2, 6.4]}"));
        rig.run(60);
        RunState::current().carInitialSpeed = 60;
        RunState::current().cntPlayerLife = 1;
        SceneObject* round = rig.world.createObject("enemybullet");
        round->setPosition(rig.car().position() + Vec3{0.2f, 1, -1});
        Threat* t = round->addComponent<Threat>();
        t->fired("jeep", rig.car().position() + Vec3{0, 2, -120});
        t->seenAt = static_cast<float>(rig.world.time()) - seenFor;
        t->velocity = {0, 0, 100};
        Collision c;
        c.object = round;
        rig.vehicle().onCollisionBegin(c);
    }
    LogCapture log;
    VehicleRig rig;
};

TEST(DeathReport, TheHitThatTakesTheLastLifeIsKeptLoggedAndTraced) {
    DeathRig d(0.7f);
    const HitReport& hit = RunState::current().lastHit;
    EXPECT_EQ(RunState::current().livesLost, 1);
    EXPECT_EQ(hit.what, "enemybullet");
    EXPECT_EQ(hit.from, "jeep");
    EXPECT_NEAR(hit.offset.z, -120, 1e-3f);
    EXPECT_NEAR(hit.visibleFor, 0.7f, 1e-3f);
    EXPECT_TRUE(hit.laneChangeAvoids);
    EXPECT_EQ(hit.damage, 1);

    EXPECT_TRUE(
        d.log.contains("Life lost: enemybullet from jeep at (+0.0, +2.0, -120.0) from the "
                       "player, seen 0.70 s before, a lane change avoided it",
                       LogLevel::Debug));

    // The trace keeps its keys in their order and ends with the report.
    TraceLine line;
    writeTraceLine(d.rig.world, line);
    const std::string& t = line.text();
    const auto at = t.find(",\"lastHit\":{\"what\":\"enemybullet\",\"from\":\"jeep\"");
    ASSERT_NE(at, std::string::npos) << t;
    EXPECT_LT(t.find("\"destroyed\""), at);
    // Nothing after the report's object.
    const std::string report = t.substr(at);
    EXPECT_EQ(report.find('}'), report.size() - 1) << report;
    EXPECT_NE(report.find("\"visibleFor\":0.70"), std::string::npos);
    EXPECT_NE(report.find("\"laneChangeAvoids\":true"), std::string::npos);
}

TEST(DeathReport, AShotSeenTooLateIsMarkedAsNotAvoidable) {
    DeathRig d(0.1f);
    EXPECT_FALSE(RunState::current().lastHit.laneChangeAvoids);
    EXPECT_NEAR(RunState::current().lastHit.visibleFor, 0.1f, 1e-3f);
}

TEST(DeathReport, TheTraceSaysNullBeforeAnyLifeIsLost) {
    VehicleRig rig;
    rig.load(runScene());
    rig.run(1);
    TraceLine line;
    writeTraceLine(rig.world, line);
    const std::string& t = line.text();
    EXPECT_EQ(t.substr(t.size() - std::string(",\"lastHit\":null").size()), ",\"lastHit\":null");
}

}  // namespace
}  // namespace ir::test
