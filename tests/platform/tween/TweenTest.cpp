/*
 * Runs tweens in a world that advances in fixed frames and checks where objects end up, how many
 * tweens remain and which completion calls arrive. A typical test creates objects, starts tweens
 * through the static Tween calls, advances with world.run or world.step and reads the state back.
 * Those calls depend on the TweenSystem that the fixture registers with the world; one fixture
 * leaves it out on purpose. Fades also need two static hooks, which their own fixture installs and
 * clears. The easing curves are tested directly, without a world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::test {

// Records the completion calls it receives; Back chains a tween from inside a completion.
class TweenListener : public Component {
  public:
    // Kept as text in order of arrival, so one comparison covers the operation, its argument and
    // the number of calls.
    std::vector<std::string> calls;
    void Done(int n) { calls.push_back("Done " + std::to_string(n)); }
    void Said(const std::string& s) { calls.push_back("Said " + s); }
    // Starts a move of the same kind as the one just completed, so the system has to accept a new
    // tween while it is still delivering a completion. The new tween has no completion of its own,
    // which ends the chain after one call.
    void Back() {
        calls.push_back("Back");
        Tween::moveTo(object(), Vec3(0), {.time = 0.2f});
    }
};

// Moves its object one unit along +x every frame, as another mover would.
class XDrifter : public Component {
  public:
    // Adds to the current position instead of setting it, so a tween that wrote x back every frame
    // would visibly cancel the drift.
    void onFrame() { object().translate({1, 0, 0}, Space::World); }
};

// Scene-file settings of a tween.
class TweenSettings : public Component {
  public:
    Ease easing = Ease::linear;
    TweenLoop loop = TweenLoop::none;
};

// These strings are what the tests pass as onComplete: a completion finds its receiver by name, so
// a renamed operation has to be renamed there too.
IR_COMPONENT(TweenListener) {
    c.op("Done", &TweenListener::Done);
    c.op("Said", &TweenListener::Said);
    c.op("Back", &TweenListener::Back);
}
IR_COMPONENT(XDrifter) {}
IR_COMPONENT(TweenSettings) {
    c.field("easing", &TweenSettings::easing);
    c.field("loop", &TweenSettings::loop);
}

namespace {

// For values reached by interpolation. Where a tween must land on its goal exactly, the tests use
// EXPECT_EQ instead.
void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Frames are 0.02 s, so a 0.4 s tween takes 20 frames.
class TweenTest : public WorldTest {
  protected:
    // The world gets a pointer to the fixture's own member, which lets tests ask tweens.size() for
    // the total over all objects.
    TweenTest() { world.addSubsystem(&tweens); }
    SceneObject& make(const std::string& name, Vec3 position = Vec3(0)) {
        SceneObject* o = world.createObject(name);
        o->setPosition(position);
        return *o;
    }
    TweenListener& listen(SceneObject& o) { return *o.addComponent<TweenListener>(); }

    TweenSystem tweens;
};

TEST_F(TweenTest, LinearMoveIsHalfwayAtHalfTimeAndExactlyThereAtTheEnd) {
    SceneObject& o = make("box", {2, 0, 0});
    Tween::moveTo(o, Vec3{12, -4, 6}, {.time = 0.4f});
    world.run(10);
    // 10 of 20 frames give half the way from the start: x = 2 + (12 - 2) / 2 = 7, y = -4 / 2 = -2,
    // z = 6 / 2 = 3.
    expectNear(o.position(), {7, -2, 3});
    EXPECT_EQ(Tween::count(o), 1);
    world.run(10);
    // Compared exactly: the last frame has to set the goal itself, not an interpolated value close
    // to it.
    EXPECT_EQ(o.position(), (Vec3{12, -4, 6}));
    EXPECT_EQ(Tween::count(o), 0);
    world.run(5);
    EXPECT_EQ(o.position(), (Vec3{12, -4, 6}));
}

TEST_F(TweenTest, OneCoordinateLeavesTheOthers) {
    struct Case {
        TweenGoal goal;
        Vec3 end;
    };
    const Case cases[] = {
        {TweenGoal::x(9), {9, 2, 3}},
        {TweenGoal::y(9), {1, 9, 3}},
        {TweenGoal::z(9), {1, 2, 9}},
    };
    for (const Case& c : cases) {
        SceneObject& o = make("box", {1, 2, 3});
        Tween::moveTo(o, c.goal, {.time = 0.2f});
        world.run(10);
        EXPECT_EQ(o.position(), c.end);
    }
}

TEST_F(TweenTest, OneCoordinateLeavesTheOthersFreeForOtherMovers) {
    SceneObject& o = make("box", {0, 0, 0});
    o.addComponent<XDrifter>();
    Tween::moveTo(o, TweenGoal::y(4), {.time = 0.4f});
    // The drift adds 1 in each of 20 frames, so x reaches 20 while the tween brings y to 4. A
    // tween that wrote all three axes would hold x back.
    world.run(20);
    expectNear(o.position(), {20, 4, 0});
}

TEST_F(TweenTest, DelayWaitsAndTakesTheStartWhenItEnds) {
    SceneObject& o = make("box");
    // The delay is 5 frames and the move another 10.
    Tween::moveTo(o, Vec3{15, 0, 0}, {.time = 0.2f, .delay = 0.1f});
    world.run(2);
    o.setPosition({5, 0, 0});  // the object moves during the delay
    world.run(3);
    expectNear(o.position(), {5, 0, 0});
    world.run(5);
    // Halfway from the start taken when the delay ended: 5 + (15 - 5) / 2 = 10. A start taken at
    // the call would be 0 and give 7.5 here.
    expectNear(o.position(), {10, 0, 0});
    world.run(5);
    EXPECT_EQ(o.position(), (Vec3{15, 0, 0}));
}

TEST_F(TweenTest, LocalAndWorldSpace) {
    struct Case {
        Space space;
        Vec3 local, world;
    };
    // Under a parent at x = 10 with scale 2.
    const Case cases[] = {
        {Space::Self, {5, 0, 0}, {20, 0, 0}},
        {Space::World, {-2.5f, 0, 0}, {5, 0, 0}},
    };
    for (const Case& c : cases) {
        SceneObject& parent = make("parent", {10, 0, 0});
        parent.setLocalScale(Vec3(2));
        SceneObject* child = world.createObject("child", &parent);
        // Under this parent, world x = 10 + 2 * local x. A Self goal of 5 therefore ends at world
        // 20, and a World goal of 5 needs local (5 - 10) / 2 = -2.5.
        Tween::moveTo(*child, Vec3{5, 0, 0}, {.time = 0.2f, .space = c.space});
        world.run(10);
        expectNear(child->localPosition(), c.local);
        expectNear(child->position(), c.world);
    }
}

TEST_F(TweenTest, LoopRestartsAndPingPongComesBack) {
    struct Case {
        TweenLoop loop;
        int frames;
        float x;
    };
    // 0.2 s each way from x = 0 to x = 10.
    const Case cases[] = {
        {TweenLoop::loop, 5, 5},      {TweenLoop::loop, 17, 7},     {TweenLoop::pingPong, 5, 5},
        {TweenLoop::pingPong, 17, 3}, {TweenLoop::pingPong, 22, 2}, {TweenLoop::loop, 22, 2},
    };
    for (const Case& c : cases) {
        SceneObject& o = make("box");
        TweenListener& l = listen(o);
        Tween::moveTo(o, TweenGoal::x(10),
                      {.time = 0.2f, .loop = c.loop, .onComplete = "Done", .onCompleteParams = 1});
        // One pass takes 10 frames. After 17, a loop is 7 frames into its second pass (x = 7),
        // while ping-pong is 7 frames into the way back (x = 10 - 7 = 3). After 22, both are 2
        // frames into a forward pass (x = 2).
        world.run(c.frames);
        EXPECT_NEAR(o.position().x, c.x, 1e-3f)
            << enumNames(c.loop)[int(c.loop)].first << " " << c.frames;
        EXPECT_EQ(Tween::count(o), 1);
        EXPECT_TRUE(l.calls.empty());  // loops never end
        // The looping tween would otherwise keep running through the remaining cases.
        world.destroyImmediate(&o);
    }
}

TEST_F(TweenTest, SameKindReplacesWithoutTheOldCompletion) {
    SceneObject& o = make("box");
    TweenListener& l = listen(o);
    Tween::moveTo(o, Vec3{10, 0, 0}, {.time = 0.4f, .onComplete = "Done", .onCompleteParams = 1});
    world.run(10);
    // After 10 of 20 frames x is 5. moveBy is of the same kind as moveTo, so it takes over from
    // (5, 0, 0) and ends at (5, 3, 0).
    Tween::moveBy(o, Vec3{0, 3, 0}, {.time = 0.2f, .onComplete = "Done", .onCompleteParams = 2});
    EXPECT_EQ(Tween::count(o), 1);
    // Long enough for the new tween's 10 frames and for the 10 the old one had left, so a stray
    // "Done 1" would show up.
    world.run(30);
    expectNear(o.position(), {5, 3, 0});
    EXPECT_EQ(l.calls, (std::vector<std::string>{"Done 2"}));
}

TEST_F(TweenTest, KindsRunSideBySideAndStopByKind) {
    SceneObject& o = make("box");
    Tween::moveTo(o, Vec3{4, 0, 0}, {.time = 0.4f});
    Tween::rotateTo(o, TweenGoal::y(90), {.time = 0.4f});
    Tween::scaleTo(o, Vec3(3), {.time = 0.4f});
    EXPECT_EQ(Tween::count(o), 3);
    world.run(10);
    // At half time the scale is 1 + (3 - 1) / 2 = 2, and it must still be 2 after the move and the
    // rotation have run to their ends.
    Tween::stop(o, TweenKind::Scale);
    EXPECT_EQ(Tween::count(o), 2);
    EXPECT_EQ(Tween::count(o, TweenKind::Scale), 0);
    world.run(10);
    EXPECT_EQ(o.position(), (Vec3{4, 0, 0}));
    expectNear(o.forward(), {1, 0, 0});   // yaw 90 looks along +x
    expectNear(o.localScale(), Vec3(2));  // held where it was stopped
    Tween::moveTo(o, Vec3(0), {.time = 0.4f});
    // Without a kind, every tween of the object is dropped. The 20 frames below would have been
    // enough to reach the origin.
    Tween::stop(o);
    world.run(20);
    EXPECT_EQ(o.position(), (Vec3{4, 0, 0}));
}

TEST_F(TweenTest, RotationTakesTheShortWayAndRotateBySpins) {
    SceneObject& o = make("box");
    o.setEulerAngles({0, 350, 0});
    Tween::rotateTo(o, TweenGoal::y(10), {.time = 0.4f});
    world.run(10);
    // From 350 to 10 the short way is 20 degrees, so half time is yaw 0, which faces +z. Averaging
    // the plain numbers would give 180 and face -z.
    expectNear(o.forward(), {0, 0, 1});  // through 0, not through 180

    SceneObject& s = make("spinner");
    // A full turn begins and ends in the same orientation, so a tween between two orientations
    // would not move at all; the angle itself has to be animated.
    Tween::rotateBy(s, TweenGoal::y(360), {.time = 0.4f, .space = Space::Self});
    world.run(5);
    expectNear(s.forward(), {1, 0, 0});  // a quarter turn
    world.run(5);
    expectNear(s.forward(), {0, 0, -1});  // half way round
}

TEST_F(TweenTest, ByAndTimesRelativeToTheStart) {
    SceneObject& o = make("box", {2, 1, 0});
    o.setLocalScale({1, 2, 3});
    Tween::moveBy(o, Vec3{1, -1, 5}, {.time = 0.2f});
    Tween::scaleBy(o, Vec3(2), {.time = 0.2f});
    world.run(10);
    // moveBy adds to the start, (2, 1, 0) + (1, -1, 5) = (3, 0, 5), while scaleBy multiplies it
    // axis by axis, (1, 2, 3) * 2 = (2, 4, 6).
    expectNear(o.position(), {3, 0, 5});
    expectNear(o.localScale(), {2, 4, 6});
}

TEST_F(TweenTest, PunchScaleShakesAndSettlesExactly) {
    SceneObject& o = make("coin");
    o.setLocalScale({1, 2, 1});
    Tween::punchScale(o, Vec3(0.5f), {.time = 0.4f});
    float furthest = 0;
    // Samples 19 of the 20 frames and keeps the largest deviation of x from its start of 1; it has
    // to exceed half of the 0.5 punch.
    for (int i = 0; i < 19; ++i) {
        world.step();
        furthest = std::max(furthest, std::abs(o.localScale().x - 1));
    }
    EXPECT_GT(furthest, 0.25f);
    // The 20th frame must restore the starting scale exactly, or repeated punches would slowly
    // change an object's size.
    world.step();
    EXPECT_EQ(o.localScale(), (Vec3{1, 2, 1}));
    EXPECT_EQ(Tween::count(o), 0);
}

TEST_F(TweenTest, CompletionIsSentOnceByNameToTheTargetWithItsArgument) {
    SceneObject& o = make("box");
    TweenListener& own = listen(o);
    SceneObject& menu = make("menu");
    TweenListener& other = listen(menu);
    Tween::moveTo(
        o, Vec3{1, 0, 0},
        {.time = 0.2f, .onComplete = "Done", .onCompleteTarget = &menu, .onCompleteParams = 7});
    // One frame short of the 10 the tween takes, so a completion sent early would be caught.
    world.run(9);
    EXPECT_TRUE(other.calls.empty());
    world.run(1);
    EXPECT_EQ(other.calls, (std::vector<std::string>{"Done 7"}));
    // Gives a repeated completion time to appear. A named target also replaces the tweened object
    // as receiver, so "box" must have heard nothing.
    world.run(20);
    EXPECT_EQ(other.calls.size(), 1u);
    EXPECT_TRUE(own.calls.empty());
}

TEST_F(TweenTest, CompletionGoesToTheTweenedObjectByDefault) {
    SceneObject& o = make("box");
    TweenListener& l = listen(o);
    // Zero time is accepted when nothing loops, and the tween completes in the next step. The
    // argument here is text, where other tests pass an int.
    Tween::scaleTo(o, Vec3(2), {.time = 0, .onComplete = "Said", .onCompleteParams = "shown"});
    world.step();
    EXPECT_EQ(l.calls, (std::vector<std::string>{"Said shown"}));
}

TEST_F(TweenTest, CompletionWithoutReceiverIsLogged) {
    SceneObject& o = make("box");
    LogCapture log;
    // The object has no component offering this operation, so the completion has to leave an error
    // that names it.
    Tween::moveTo(o, Vec3(1), {.time = 0.1f, .onComplete = "Nobody"});
    world.run(5);
    EXPECT_TRUE(log.contains("Nobody", LogLevel::Error));
}

TEST_F(TweenTest, CompletionMayStartTheNextTweenOfTheSameKind) {
    SceneObject& o = make("box");
    TweenListener& l = listen(o);
    Tween::moveTo(o, Vec3{4, 0, 0}, {.time = 0.2f, .onComplete = "Back"});
    world.run(10);
    // The move ended in frame 10 and its completion started the way back, so the count is 1 and
    // not 0. Five frames later the object is halfway from 4 to 0.
    EXPECT_EQ(Tween::count(o), 1);
    world.run(5);
    expectNear(o.position(), {2, 0, 0});
    world.run(5);
    EXPECT_EQ(o.position(), Vec3(0));
    EXPECT_EQ(l.calls, (std::vector<std::string>{"Back"}));
}

TEST_F(TweenTest, UnscaledTweensRunWhileTimeIsStopped) {
    SceneObject& popup = make("popup");
    SceneObject& car = make("car");
    world.setTimeScale(0);
    Tween::moveTo(popup, Vec3{0, 10, 0}, {.time = 0.2f, .delay = 0.1f, .ignoreTimeScale = true});
    Tween::moveTo(car, Vec3{0, 10, 0}, {.time = 0.2f});
    // With the time scale at 0 only the popup advances: 5 frames of delay, then 5 of its 10 moving
    // frames, so y = 5.
    world.run(10);
    expectNear(popup.position(), {0, 5, 0});
    world.run(5);
    EXPECT_EQ(popup.position(), (Vec3{0, 10, 0}));
    EXPECT_EQ(car.position(), Vec3(0));
    world.setTimeScale(0.5f);
    // At half speed 10 frames make 0.1 s of game time, half of the car's 0.2 s. The car starts
    // from 0 because no time passed for it before.
    world.run(10);
    expectNear(car.position(), {0, 5, 0});
}

TEST_F(TweenTest, PauseHoldsTweenAndDelayUntilResumed) {
    SceneObject& o = make("box");
    SceneObject& late = make("late");
    Tween::moveTo(o, Vec3{10, 0, 0}, {.time = 0.4f});
    Tween::moveTo(late, Vec3{10, 0, 0}, {.time = 0.2f, .delay = 0.2f});
    // "box" has now run 0.1 s of 0.4 s, and "late" is halfway through its 0.2 s delay. The 30
    // paused frames below would be more than either has left.
    world.run(5);
    Tween::pause(o);
    Tween::pause(late);
    const Vec3 held = o.position();
    world.run(30);
    EXPECT_EQ(o.position(), held);
    EXPECT_EQ(late.position(), Vec3(0));
    EXPECT_EQ(Tween::count(o), 1);
    Tween::resume(o);
    Tween::resume(late);
    // Exactly what remains for both: 15 frames of the move for "box", and 5 of delay plus 10 of
    // movement for "late".
    world.run(15);
    EXPECT_EQ(o.position(), (Vec3{10, 0, 0}));
    expectNear(late.position(), {10, 0, 0});
}

TEST_F(TweenTest, DestroyedOrDeactivatedObjectsDropTheirTweens) {
    SceneObject& doomed = make("doomed");
    SceneObject& hidden = make("hidden");
    SceneObject& watcher = make("watcher");
    TweenListener& l = listen(watcher);
    TweenOptions o{
        .time = 0.4f, .onComplete = "Done", .onCompleteTarget = &watcher, .onCompleteParams = 1};
    Tween::moveTo(doomed, Vec3(5), o);
    Tween::moveTo(hidden, Vec3(5), o);
    world.run(5);
    // Capturing starts before the objects go, so a log line caused by dropping their tweens would
    // be seen.
    LogCapture log;
    world.destroy(&doomed);
    hidden.setActive(false);
    world.run(2);
    EXPECT_EQ(tweens.size(), 0u);
    // Activating the object again must not bring the dropped tween back: it stays where it is, and
    // the watcher hears nothing.
    hidden.setActive(true);
    const Vec3 at = hidden.position();
    world.run(30);
    EXPECT_EQ(hidden.position(), at);
    EXPECT_TRUE(l.calls.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TweenTest, GoneCompletionTargetGetsNothing) {
    SceneObject& o = make("box");
    SceneObject* target = &make("target");
    Tween::moveTo(o, Vec3(1), {.time = 0.1f, .onComplete = "Done", .onCompleteTarget = target});
    // The target goes before the first frame. The tween still runs to its goal and the call is
    // dropped silently, unlike a living target without a receiver, which logs an error.
    world.destroyImmediate(target);
    LogCapture log;
    world.run(10);
    EXPECT_EQ(o.position(), Vec3(1));
    EXPECT_TRUE(log.lines().empty());
}

// Destroys its target in its frame hook, before the frame's tween phase.
class TweenDoom : public Component {
  public:
    // The hook runs every frame, so the target is held through an ObjectRef, which yields null
    // once the object is gone.
    ObjectRef target;
    void onFrame() {
        if (SceneObject* t = target.get()) world().destroy(t);
    }
};
IR_COMPONENT(TweenDoom) {}

// Keeps what it received where a test can read it after the component is freed.
std::vector<int> g_doomedCalls;
class DoomedListener : public Component {
  public:
    void Done(int n) { g_doomedCalls.push_back(n); }
};
IR_COMPONENT(DoomedListener) {
    c.op("Done", &DoomedListener::Done);
}

// A completion falling in the frame its receiver's object was destroyed reaches nobody: the
// object is gone for the game from that moment, though freed only at the end of the frame.
TEST_F(TweenTest, ACompletionInTheFrameItsTargetIsDestroyedReachesNobody) {
    SceneObject& o = make("box");
    SceneObject& menu = make("menu");
    menu.addComponent<DoomedListener>();
    // The list is global and would carry over calls from an earlier run of the test.
    g_doomedCalls.clear();
    Tween::moveTo(
        o, Vec3(1),
        {.time = 0.1f, .onComplete = "Done", .onCompleteTarget = &menu, .onCompleteParams = 3});
    // The tween takes 5 frames, so its completion falls in the next step, the same one in which
    // the doom object's hook destroys the menu.
    world.run(4);
    world.createObject("doom")->addComponent<TweenDoom>()->target = &menu;
    LogCapture log;
    world.step();
    EXPECT_TRUE(g_doomedCalls.empty());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(o.position(), Vec3(1));
}

TEST_F(TweenTest, BadOptionsAreRefusedWithALogLine) {
    SceneObject& o = make("box");
    struct Case {
        TweenOptions options;
        const char* message;
    };
    // A negative time, a delay that is not a number, and a loop of zero length, which would have
    // no pass to advance through.
    const Case cases[] = {
        {{.time = -1}, "time must be"},
        {{.time = 0.1f, .delay = std::nanf("")}, "delay must be"},
        {{.time = 0, .loop = TweenLoop::loop}, "looping tween needs a time"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Tween::moveTo(o, Vec3(1), c.options);
        EXPECT_TRUE(log.contains(c.message, LogLevel::Error)) << c.message;
        // The line has to name the object, or a bad call could not be traced to its tween.
        EXPECT_TRUE(log.contains("'box'")) << c.message;
        EXPECT_EQ(Tween::count(o), 0);
    }
}

TEST_F(TweenTest, HundredsOfTweensAllArrive) {
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 300; ++i) {
        objects.push_back(&make("o" + std::to_string(i)));
        // 1 + i % 7 gives durations of 1 to 7 frames, so completions fall in different frames
        // while other tweens are still running.
        Tween::moveTo(*objects.back(), Vec3(static_cast<float>(i), 1, 0),
                      {.time = 0.02f * static_cast<float>(1 + i % 7), .easing = Ease::easeOutBack});
        if (i % 3 == 0) Tween::scaleTo(*objects.back(), Vec3(2), {.time = 0.1f});
    }
    // 300 moves plus 100 scales, one for each of i = 0, 3, ..., 297. The longest move takes 7
    // frames and the scales take 5, so 7 frames finish them all.
    EXPECT_EQ(tweens.size(), 400u);
    world.run(7);
    EXPECT_EQ(tweens.size(), 0u);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(objects[i]->position(), Vec3(static_cast<float>(i), 1, 0)) << i;
}

// --- fade, through a stand-in for the render module's hooks ---

class FadeTest : public TweenTest {
  protected:
    FadeTest() {
        // nullopt from the getter and false from the setter both mean that the object has nothing
        // to fade.
        Tween::getAlpha = [this](SceneObject& o) -> std::optional<float> {
            auto it = alpha.find(&o);
            if (it == alpha.end()) return std::nullopt;
            return it->second;
        };
        Tween::setAlpha = [this](SceneObject& o, float a) {
            auto it = alpha.find(&o);
            if (it == alpha.end()) return false;
            it->second = a;
            return true;
        };
    }
    // The hooks are static and capture this, so left in place they would reach into a destroyed
    // fixture from the next test.
    ~FadeTest() override {
        Tween::getAlpha = nullptr;
        Tween::setAlpha = nullptr;
    }
    std::map<SceneObject*, float> alpha;  // objects that have a renderer
};

TEST_F(FadeTest, FadesTheAlphaFromItsValueWhenTheDelayEnds) {
    SceneObject& o = make("panel");
    alpha[&o] = 1;
    Tween::fadeTo(o, 0.2f, {.time = 0.2f, .delay = 0.04f});
    world.run(1);
    // Changed during the 2 frames of delay. After 7 frames in all, 5 of the 10 fade frames are
    // done: 0.8 + (0.2 - 0.8) / 2 = 0.5. Starting from 1 would give 0.6.
    alpha[&o] = 0.8f;
    world.run(6);
    EXPECT_NEAR(alpha[&o], 0.5f, 1e-4f);
    world.run(5);
    EXPECT_EQ(alpha[&o], 0.2f);
}

TEST_F(FadeTest, NothingToFadeIsLoggedAndDropped) {
    SceneObject& bare = make("bare");
    LogCapture log;
    Tween::fadeTo(bare, 0, {.time = 0.2f});
    world.step();
    EXPECT_TRUE(log.contains("'bare': it has no renderer", LogLevel::Error));
    EXPECT_EQ(Tween::count(bare), 0);

    Tween::getAlpha = nullptr;
    log.clear();
    Tween::fadeTo(bare, 0, {.time = 0.2f});
    // No step is needed here: with the hook missing the call itself is refused, while the missing
    // renderer above is checked after a frame.
    EXPECT_TRUE(log.contains("no fade hooks", LogLevel::Error));
    EXPECT_EQ(Tween::count(bare), 0);
}

// --- without a tween system ---

class NoTweenSystemTest : public WorldTest {};

TEST_F(NoTweenSystemTest, CallsAreLoggedAndDoNothing) {
    SceneObject* o = world.createObject("box");
    LogCapture log;
    Tween::moveTo(*o, Vec3(3), {.time = 0.1f});
    EXPECT_EQ(log.count("no TweenSystem is installed"), 1u);
    EXPECT_EQ(Tween::count(*o), 0);
    // Twice the requested 0.1 s, so a tween that had been kept somewhere would have moved the box.
    world.run(10);
    EXPECT_EQ(o->position(), Vec3(0));
}

// --- easing ---

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndPassesAKnownPoint) {
    // The in-curve's value at 0.5 from its formula; out mirrors it, in-out is 0.5 at 0.5.
    struct Family {
        Ease in;
        float atHalf;
    };
    const Family families[] = {
        {Ease::easeInQuad, 0.25f},
        {Ease::easeInCubic, 0.125f},
        {Ease::easeInQuart, 0.0625f},
        {Ease::easeInQuint, 0.03125f},
        {Ease::easeInSine, 0.2928932f},
        {Ease::easeInExpo, 0.03125f},
        {Ease::easeInCirc, 0.1339746f},
        {Ease::easeInBack, -0.0876975f},
        {Ease::easeInElastic, -0.015625f},
        {Ease::easeInBounce, 0.234375f},  // 1 - (7.5625 (0.5 - 1.5/2.75)^2 + 0.75)
    };
    for (const Family& f : families) {
        // Relies on the enum order in, out, in-out within each family: adding 1 or 2 to the
        // in-curve gives its partners. Inserting a value between them breaks this test.
        const Ease out = static_cast<Ease>(static_cast<int>(f.in) + 1);
        const Ease inOut = static_cast<Ease>(static_cast<int>(f.in) + 2);
        EXPECT_NEAR(ease(f.in, 0.5f), f.atHalf, 1e-6f) << easeName(f.in);
        EXPECT_NEAR(ease(out, 0.5f), 1 - f.atHalf, 1e-6f) << easeName(out);
        EXPECT_NEAR(ease(inOut, 0.5f), 0.5f, 1e-6f) << easeName(inOut);
        // The first half of an in-out curve is the in-curve at double speed and half height, so
        // its value at 0.25 is in(0.5) / 2; for quad, 0.25 / 2 = 0.125.
        EXPECT_NEAR(ease(inOut, 0.25f), f.atHalf / 2, 1e-6f) << easeName(inOut);
    }
    EXPECT_FLOAT_EQ(ease(Ease::linear, 0.3f), 0.3f);
    // The spring overshoots: a third of the way through it is already at about 1.296.
    EXPECT_NEAR(ease(Ease::spring, 1 / 3.0f), 1 + 8 / 27.0f, 1e-5f);

    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        EXPECT_NEAR(ease(e, 0), 0, 1e-6f) << easeName(e);
        EXPECT_NEAR(ease(e, 1), 1, 1e-6f) << easeName(e);
        // Input outside 0 to 1 is held at the nearer end, for curves that overshoot too.
        EXPECT_EQ(ease(e, -2), ease(e, 0)) << easeName(e);
        EXPECT_EQ(ease(e, 3), ease(e, 1)) << easeName(e);
    }
}

TEST(EaseTest, NamesMatchTheirCurves) {
    const auto& names = enumNames(Ease{});
    // The position in the list must equal the enum value, because names are looked up by indexing
    // with it, as the loop test above does for TweenLoop.
    for (int i = 0; i < kEaseCount; ++i) EXPECT_EQ(names[i].second, i) << names[i].first;
    EXPECT_STREQ(easeName(Ease::easeInOutBounce), "easeInOutBounce");
    EXPECT_STREQ(easeName(Ease::spring), "spring");
}

TEST_F(TweenTest, SceneFilesNameCurvesAndLoops) {
    loadText(R"(
objects:
  - name: panel
    components:
      - TweenSettings: {easing: easeOutBack, loop: pingPong}
)");
    auto* s = world.find("panel")->getComponent<TweenSettings>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->easing, Ease::easeOutBack);
    EXPECT_EQ(s->loop, TweenLoop::pingPong);

    std::string error = refusal(R"(
objects:
  - name: panel
    components:
      - TweenSettings: {easing: easeOutWobble}
)");
    EXPECT_NE(error.find("easeOutWobble"), std::string::npos) << error;
    // easeInOutBounce does not occur in the rejected text, so finding it shows that the error
    // lists the valid names as well as quoting the wrong one.
    EXPECT_NE(error.find("easeInOutBounce"), std::string::npos) << error;
}

}  // namespace
}  // namespace ir::test
