#include "Probes.h"

#include <type_traits>

namespace ir::test {
namespace {

// World's scheduling, routines and other engine-internal members take a RuntimeKey: out here,
// as in game code, none can be made, so a component goes through its Component members.
static_assert(!std::is_default_constructible_v<RuntimeKey>);

using Events = std::vector<std::string>;

class TimersTest : public WorldTest {
  protected:
    Probe* make(const std::string& name) {
        auto* p = world.createObject(name)->addComponent<Probe>();
        p->label = name;
        p->frameLog = false;
        return p;
    }
    long countOf(const std::string& e) const {
        return std::count(events().begin(), events().end(), e);
    }
    const Name ping{"Ping"};
    const Name walk{"Walk"};
};

TEST_F(TimersTest, DelayedCallRunsOnceWhenDue) {
    Probe* p = make("a");
    p->invoke(ping, 0.1f);
    world.run(4);  // 0.08 s
    EXPECT_EQ(countOf("a:Ping"), 0);
    world.run(1);  // 0.10 s
    EXPECT_EQ(countOf("a:Ping"), 1);
    world.run(10);
    EXPECT_EQ(countOf("a:Ping"), 1);
}

TEST_F(TimersTest, RepeatingCallKeepsItsIntervalAndCancels) {
    Probe* p = make("a");
    p->invokeRepeating(ping, 0.1f, 0.2f);
    world.run(25);  // 0.5 s: due at 0.1, 0.3, 0.5
    EXPECT_EQ(countOf("a:Ping"), 3);
    EXPECT_TRUE(p->isInvoking(ping));
    p->cancelInvoke(ping);
    world.run(25);
    EXPECT_EQ(countOf("a:Ping"), 3);
    EXPECT_FALSE(p->isInvoking(ping));
}

TEST_F(TimersTest, TimeScaleZeroHoldsCallsRoutinesAndPhysicsTime) {
    Probe* p = make("a");
    world.step();
    p->invoke(ping, 0.1f);
    p->startRoutine(walk);
    world.setTimeScale(0);
    world.run(100);
    EXPECT_EQ(events(), (Events{"p:create", "p:on", "a:start", "a:walk0"}));
    EXPECT_NEAR(world.time(), 0.02, 1e-9);
    EXPECT_EQ(world.frameCount(), 101);
    world.setTimeScale(1);
    world.run(6);
    EXPECT_EQ(countOf("a:Ping"), 1);
    EXPECT_EQ(countOf("a:walk1"), 1);
}

TEST_F(TimersTest, CallsAreDroppedWithTheirComponent) {
    Probe* p = make("a");
    p->invoke(ping, 0.05f);
    world.destroy(&p->object());
    world.run(10);
    EXPECT_EQ(countOf("a:Ping"), 0);
}

// Destroys its target in its frame hook, before the frame's delayed calls and tweens.
class Doomsayer : public Component {
  public:
    ObjectRef target;
    void onFrame() {
        if (SceneObject* t = target.get()) world().destroy(t);
    }
};
IR_COMPONENT(Doomsayer) {}

// An object destroyed in a frame is gone for its delayed calls from that moment, though it is
// freed only at the end of the frame.
TEST_F(TimersTest, ACallDueInTheFrameItsObjectIsDestroyedDoesNotRun) {
    struct Case {
        const char* what;
        float interval;  // < 0: a single call
    };
    for (Case c : {Case{"single", -1}, Case{"repeating", 0.02f}}) {
        SCOPED_TRACE(c.what);
        events().clear();
        Probe* p = make("a");
        if (c.interval < 0)
            p->invoke(ping, 0.02f);
        else
            p->invokeRepeating(ping, 0.02f, c.interval);
        world.createObject("doom")->addComponent<Doomsayer>()->target = &p->object();
        world.run(3);
        EXPECT_EQ(countOf("a:Ping"), 0);
        EXPECT_EQ(countOf("a:destroy"), 1);
        world.destroy(world.find("doom"));
        world.run(1);
    }
}

TEST_F(TimersTest, UnknownOperationIsLoggedAtScheduling) {
    Probe* p = make("a");
    LogCapture log;
    p->invoke(Name("Nope"), 0.1f);
    EXPECT_TRUE(log.contains("Cannot call \"Nope\" later: Probe on \"a\" has no such operation"));
}

TEST_F(TimersTest, RoutineWaitsScaledSecondsThenFrames) {
    Probe* p = make("a");
    p->startRoutine(walk);
    EXPECT_EQ(countOf("a:walk0"), 1);  // the first step runs at once
    world.run(4);
    EXPECT_EQ(countOf("a:walk1"), 0);
    world.run(1);
    EXPECT_EQ(countOf("a:walk1"), 1);
    EXPECT_EQ(countOf("a:walk2"), 0);
    world.run(1);
    EXPECT_EQ(countOf("a:walk2"), 1);
}

TEST_F(TimersTest, RoutineEndsWhenItsObjectIsDeactivatedOrDestroyed) {
    Probe* a = make("a");
    Probe* b = make("b");
    a->startRoutine(walk);
    b->startRoutine(walk);
    a->object().setActive(false);
    world.destroy(&b->object());
    world.run(20);
    a->object().setActive(true);
    world.run(20);
    EXPECT_EQ(countOf("a:walk1"), 0);
    EXPECT_EQ(countOf("b:walk1"), 0);
}

TEST_F(TimersTest, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    class Nest : public Component {
      public:
        Routine Inner() {
            events().push_back("inner0");
            co_await wait(0.04f);
            events().push_back("inner1");
        }
        Routine Outer() {
            events().push_back("outer0");
            co_await Inner();
            events().push_back("outer1");
            co_await nextFrame();
            events().push_back("outer2");
        }
    };
    auto* n = world.createObject("n")->addComponent<Nest>();
    n->startRoutine(n->Outer());
    EXPECT_EQ(events(), (Events{"outer0", "inner0"}));
    world.run(2);
    EXPECT_EQ(events(), (Events{"outer0", "inner0", "inner1", "outer1"}));
    world.run(1);
    EXPECT_EQ(events().back(), "outer2");
}

// Ended routines hand their records and coroutine frames to the next ones: each new routine
// must start clean (not stopped, not waiting, its own id) whatever the one before left, nested
// frames of other sizes included, and a component destroyed between bursts leaves none behind.
TEST_F(TimersTest, RoutinesStartedBurstAfterBurstEachRunToTheirEnd) {
    class Burst : public Component {
      public:
        int inner = 0, outer = 0;
        Routine Short() {
            co_await wait(0.02f);
            ++inner;
        }
        Routine Long() {
            double pad[40] = {};  // a bigger frame than Short's
            co_await Short();
            co_await nextFrame();
            outer += 1 + static_cast<int>(pad[39]);
        }
    };
    auto* b = world.createObject("b")->addComponent<Burst>();
    std::vector<RoutineId> ids;
    for (int frame = 0; frame < 60; ++frame) {
        ids.push_back(b->startRoutine(frame % 3 == 0 ? b->Long() : b->Short()));
        if (frame == 30) {
            // A stopped one ends at once and gives its record back too.
            const RoutineId doomed = b->startRoutine(b->Long());
            b->stopRoutine(doomed);
        }
        world.run(1);
    }
    world.run(5);
    EXPECT_EQ(b->outer, 20);
    EXPECT_EQ(b->inner, 60);
    for (std::size_t i = 1; i < ids.size(); ++i) EXPECT_GT(ids[i], ids[i - 1]);

    world.destroy(&b->object());
    world.run(1);
    auto* again = world.createObject("again")->addComponent<Burst>();
    for (int i = 0; i < 5; ++i) {
        again->startRoutine(again->Long());
        world.run(3);
    }
    EXPECT_EQ(again->outer, 5);
    EXPECT_EQ(again->inner, 5);
}

TEST_F(TimersTest, StopRoutineByName) {
    Probe* p = make("a");
    p->startRoutine(walk);
    p->stopRoutine(walk);
    world.run(10);
    EXPECT_EQ(countOf("a:walk1"), 0);
}

TEST_F(TimersTest, SameSeedSameDraws) {
    Rng a(deriveSeed(42, 3)), b(deriveSeed(42, 3)), c(deriveSeed(43, 3));
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        differs |= x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST_F(TimersTest, IntegerRangesExcludeTheUpperBoundFloatRangesIncludeBoth) {
    Rng r(5);
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        int v = r.range(1, 4);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 4);
        ++seen[v - 1];
    }
    for (int s : seen) EXPECT_GT(s, 800);
    EXPECT_EQ(r.range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        float f = r.range(-0.05f, 0.05f);
        ASSERT_GE(f, -0.05f);
        ASSERT_LE(f, 0.05f);
    }
    EXPECT_EQ(r.range(2.0f, 2.0f), 2.0f);
}

}  // namespace
}  // namespace ir::test
