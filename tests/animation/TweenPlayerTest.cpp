// TavroTween: delays, curves, ends, kinds replacing each other, looping and pruning, its alpha
// targets and its descriptions in scene files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "animation/TavroTween.h"
#include "platform/render/GuiTexture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::anim {
namespace {

// Exercises TavroTween by giving it tween descriptions, stepping a world in fixed frames and
// comparing the target's position, angles or alpha with values worked out by hand. The player
// turns its descriptions into scheduled tweens in its first frame, so they have to be set before
// that; TweenPosition adds one later. From then on a tween waits until its delay is exceeded,
// takes its start value from the object, moves towards tweenValue and ends once its time is
// exceeded. Ended tweens leave the list, or stay for a replay when loopArray is set. The last
// tests read the same descriptions from scene text.
TweenPositionObject moveTo(Vec3 to, float seconds, float delay = 0, Ease ease = Ease::Linear) {
    TweenPositionObject t;
    t.tweenValue = to;
    t.totalTime = seconds;
    t.delay = delay;
    t.ease = ease;
    return t;
}
// The angles are Euler degrees. The ease stays at the type's default, on which the expected
// half-way values of the rotation tests depend.
TweenRotationObject turnTo(Vec3 degrees, float seconds, float delay = 0) {
    TweenRotationObject t;
    t.tweenValue = degrees;
    t.totalTime = seconds;
    t.delay = delay;
    return t;
}
// Like turnTo, this leaves the ease at its default. The target alpha is absolute, not a factor on
// the present one.
TweenAlphaObject fadeTo(float alpha, float seconds, float delay = 0) {
    TweenAlphaObject t;
    t.tweenValue = alpha;
    t.totalTime = seconds;
    t.delay = delay;
    return t;
}

// Compares per component with an absolute tolerance. A failure is reported at these lines, not at
// the caller's, so the printed values have to tell which check it was.
void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Frames of 0.25 s (exact in binary). The first frame runs at game time 0.25, when the player
// starts and schedules its tweens; a tween with no delay starts in the frame after.
class TweenPlayerTest : public ::testing::Test {
  protected:
    // The frame time of 0.25 s is what the frame counts in the tests rest on; changing it shifts
    // the expected values.
    TweenPlayerTest() : world(WorldConfig{content.path(), 5, 0.25f}) {}

    // The position is set before the player is added, and the descriptions may still be filled in
    // afterwards, because the player reads them in its first frame. A second call would make
    // target point to the new object.
    TavroTween& player(Vec3 at = Vec3(0)) {
        target = world.createObject("target");
        target->setPosition(at);
        return *target->addComponent<TavroTween>();
    }

    // Declared before world, whose construction needs content.path(). Members are destroyed in
    // reverse order, so the content also outlives the world.
    ir::test::TempContent content;
    World world;
    SceneObject* target = nullptr;
};

// Scheduled at 0.25 s with a delay of 1 s, the move counts from 1.25 s, although its first update
// comes at 1.5 s. That update is 0.25 s into 2 s, giving x = 2 + (4 - 2) * 0.125 = 2.25.
TEST_F(TweenPlayerTest, ADelayedMoveStartsWhereTheObjectIsWhenItsDelayEnds) {
    TavroTween& p = player();
    p.positions = {moveTo({4, 0, 0}, 2, 1)};
    world.run(2);  // 0.5 s: waiting
    EXPECT_EQ(target->position(), Vec3(0));
    target->setPosition({2, 0, 0});  // moved by something else during the delay
    world.run(3);                    // 1.25 s: the delay is not yet over (it must be exceeded)
    EXPECT_EQ(target->position(), Vec3(2, 0, 0));
    world.step();  // 1.5 s: a quarter second into the 2 s move from x = 2
    expectNear(target->position(), {2.25f, 0, 0});
    world.run(4);  // 2.5 s
    expectNear(target->position(), {3.25f, 0, 0});
    world.run(3);  // 3.25 s: the end
    expectNear(target->position(), {4, 0, 0});
    // At 3.25 s the duration is reached but not exceeded, so the tween is still in the list. One
    // more frame ends it, writes the exact end value and removes it.
    world.step();
    EXPECT_EQ(target->position(), Vec3(4, 0, 0));
    EXPECT_TRUE(p.Tweens().empty());
}

TEST_F(TweenPlayerTest, ACurveShapesTheWay) {
    TavroTween& p = player();
    p.positions = {moveTo({0, 8, 0}, 2, 0, Ease::EaseInQuad)};
    // One frame to schedule and four to move. Half the time squared is 0.25, and a quarter of the
    // way to 8 is 2; a linear move would be at 4.
    world.run(1 + 4);  // one second of two
    expectNear(target->position(), {0, 2, 0});
}

TEST_F(TweenPlayerTest, ARotationTurnsTheWorldEulerAngles) {
    TavroTween& p = player();
    target->setEulerAngles({0, 0, 20});
    p.rotations = {turnTo({0, 0, 40}, 1)};
    // Two frames after the scheduling one, half of the second has gone: 20 + (40 - 20) * 0.5 = 30.
    // The turn begins at the object's present angle, not at zero.
    world.run(1 + 2);
    expectNear(target->eulerAngles(), {0, 0, 30}, 1e-3f);
    world.run(3);
    expectNear(target->eulerAngles(), {0, 0, 40}, 1e-3f);
}

// A long frame that passes the end lands on the end value, whatever the curve would give there.
class TweenHitch : public TweenPlayerTest, public ::testing::WithParamInterface<Ease> {};

TEST_P(TweenHitch, TheFrameThatPassesTheEndAppliesTheEndValueExactly) {
    TavroTween& p = player();
    p.positions = {moveTo({1, 2, 3}, 0.2f, 0, GetParam())};
    world.run(2);  // the first update is already 0.25 s into a 0.2 s tween
    // Compared exactly, because the end value has to be assigned and not computed. Carried on to
    // 0.25 / 0.2 = 1.25 of its way, the linear move would put x at 1.25.
    EXPECT_EQ(target->position(), Vec3(1, 2, 3));
}

INSTANTIATE_TEST_SUITE_P(Eases, TweenHitch,
                         ::testing::Values(Ease::Linear, Ease::EaseInExpo, Ease::EaseOutBack,
                                           Ease::EaseOutElastic, Ease::EaseInBounce));

struct JumpCase {
    const char* name;
    float seconds;
};

class TweenJump : public TweenPlayerTest, public ::testing::WithParamInterface<JumpCase> {};

// A zero duration gives nothing to divide the elapsed time by, and a negative one gives a negative
// progress, so the end value has to be applied directly. With scheduling at 0.25 s and a delay of
// 0.5 s, the frame at 0.75 s only reaches the limit; the one at 1.0 s jumps and drops the three
// tweens at once.
TEST_P(TweenJump, NoDurationJumpsToTheEndInTheFirstFrameAfterTheDelay) {
    TavroTween& p = player();
    auto* gui = target->addComponent<GuiTexture>();
    gui->color = {0.2f, 0.4f, 0.6f, 1};
    const float s = GetParam().seconds;
    p.positions = {moveTo({5, 0, 0}, s, 0.5f)};
    p.rotations = {turnTo({0, 90, 0}, s, 0.5f)};
    p.alphas = {fadeTo(0.25f, s, 0.5f)};
    world.run(3);  // 0.75 s: the delay is not exceeded yet
    EXPECT_EQ(target->position(), Vec3(0));
    EXPECT_EQ(gui->color.a, 1);
    world.step();
    EXPECT_EQ(target->position(), Vec3(5, 0, 0));
    expectNear(target->eulerAngles(), {0, 90, 0}, 1e-3f);
    EXPECT_EQ(gui->color, Color(0.2f, 0.4f, 0.6f, 0.25f));
    EXPECT_TRUE(p.Tweens().empty());
}

INSTANTIATE_TEST_SUITE_P(Durations, TweenJump,
                         ::testing::Values(JumpCase{"zero", 0}, JumpCase{"negative", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenPlayerTest, TwoDescriptionsOfOneKindShareAnIdentifierAndBothRun) {
    TavroTween& p = player();
    p.positions = {moveTo({4, 0, 0}, 1), moveTo({0, 4, 0}, 2)};
    world.run(2);
    ASSERT_EQ(p.Tweens().size(), 2u);
    EXPECT_EQ(p.Tweens()[0]->id(), p.Tweens()[1]->id());
    // The identifier carries the game time of scheduling, 0.25, so it marks a batch and can't tell
    // two tweens of that batch apart.
    EXPECT_EQ(p.Tweens()[0]->id(), "tween0.25");
    for (const auto& t : p.Tweens()) {
        EXPECT_TRUE(t->canStart());
        EXPECT_FALSE(t->ended());
    }
    // The later one writes last.
    expectNear(target->position(), {0, 0.5f, 0});
}

// The replacement happens when the newcomer starts, not when it is added, so for a while the list
// holds both position tweens. The rotation is of another kind and runs on.
TEST_F(TweenPlayerTest, ALaterTweenOfAKindEndsTheEarlierOnesWhenItsDelayEnds) {
    TavroTween& p = player();
    p.positions = {moveTo({8, 0, 0}, 4)};
    p.rotations = {turnTo({0, 0, 80}, 4)};
    world.run(3);  // 0.75 s
    p.TweenPosition(moveTo({0, 0, -2}, 1, 0.5f));
    ASSERT_EQ(p.Tweens().size(), 3u);
    world.run(2);  // 1.25 s: the new one still waits, the old one still moves
    expectNear(target->position(), {2, 0, 0});
    ASSERT_EQ(p.Tweens().size(), 3u);
    world.step();  // 1.5 s: the new one starts from here; the old position tween ends
    ASSERT_EQ(p.Tweens().size(), 2u);
    EXPECT_EQ(p.Tweens()[0]->tweenType(), TweenType::TweenRotation);
    EXPECT_EQ(p.Tweens()[1]->tweenType(), TweenType::TweenPosition);
    // The old tween moves 2 units a second and would be at 2.5 by now, but it ends before writing
    // again, so the new one starts from 2. A quarter of the way on, x is 1.5 and z is -0.5.
    const Vec3 from{2, 0, 0};
    expectNear(target->position(), from + (Vec3{0, 0, -2} - from) * 0.25f);
    world.run(3);
    expectNear(target->position(), {0, 0, -2});
}

TEST_F(TweenPlayerTest, EndedTweensAreDroppedWithoutALoop) {
    TavroTween& p = player();
    p.positions = {moveTo({1, 0, 0}, 0.25f)};
    p.rotations = {turnTo({0, 10, 0}, 1)};
    world.run(3);
    ASSERT_EQ(p.Tweens().size(), 1u);
    EXPECT_EQ(p.Tweens()[0]->tweenType(), TweenType::TweenRotation);
    world.run(4);
    EXPECT_TRUE(p.Tweens().empty());
}

TEST_F(TweenPlayerTest, AnEndedTweenIsNotUpdatedAgainWhileOthersRun) {
    TavroTween& p = player();
    p.loopArray = true;  // ended tweens are kept for the replay
    p.positions = {moveTo({1, 0, 0}, 0.25f)};
    p.rotations = {turnTo({0, 10, 0}, 2)};
    world.run(3);
    ASSERT_TRUE(p.Tweens()[0]->ended());
    // The position tween has ended but is still listed, as the 2 s rotation holds back the replay.
    // An update of the ended tween would pull the object from -3 back to x = 1.
    target->setPosition({-3, 0, 0});
    world.run(3);
    EXPECT_EQ(target->position(), Vec3(-3, 0, 0));
    EXPECT_TRUE(p.Tweens()[0]->ended());
}

// Ending a tween by hand differs from letting it run out: the object stays at x = 1, a quarter of
// the way after 0.5 s of 2 s, and doesn't jump to 4.
TEST_F(TweenPlayerTest, EndTweenFreezesThePropertyWhereItIs) {
    TavroTween& p = player();
    p.positions = {moveTo({4, 0, 0}, 2)};
    world.run(3);
    const Vec3 at = target->position();
    p.EndTween(*p.Tweens()[0]);
    world.run(3);
    EXPECT_EQ(target->position(), at);
    EXPECT_TRUE(p.Tweens().empty());
}

TEST_F(TweenPlayerTest, ALoopReplaysEveryTweenFromTheObjectsStateThen) {
    TavroTween& p = player();
    auto* gui = target->addComponent<GuiTexture>();
    p.loopArray = true;
    p.alphas = {fadeTo(0, 0.5f), fadeTo(0, 0.5f, 0.25f)};
    world.run(5);  // 1.25 s: the first ran from 0.5 to 1.0, the second from 0.75 to 1.25
    ASSERT_EQ(p.Tweens().size(), 2u);
    EXPECT_EQ(gui->color.a, 0);
    // Both ended in this frame, so the list went back to waiting at once.
    for (const auto& t : p.Tweens()) {
        EXPECT_FALSE(t->ended());
        EXPECT_FALSE(t->canStart());
        // The replay counts its delays from this moment, 1.25 s. The tween without a delay starts
        // in the next frame; the other reaches its 0.25 s there and exceeds it one frame later.
        EXPECT_EQ(t->startTime(), Time::time());
    }
    world.step();
    EXPECT_TRUE(p.Tweens()[0]->canStart());
    // The new start value is the alpha that the first round left behind, not the one the object
    // had at the beginning.
    EXPECT_EQ(static_cast<TweenAlphaObject&>(*p.Tweens()[0]).startValue, 0);
    EXPECT_FALSE(p.Tweens()[1]->canStart());  // waits its delay again
    world.step();
    EXPECT_EQ(static_cast<TweenAlphaObject&>(*p.Tweens()[1]).startValue, 0);
}

TEST_F(TweenPlayerTest, APulseLoopsForever) {
    TavroTween& p = player();
    auto* gui = target->addComponent<GuiTexture>();
    p.loopArray = true;
    p.alphas = {fadeTo(0.2f, 0.5f), fadeTo(1, 0.5f, 0.5f)};
    float lowest = 1, highest = 0;
    // A round lasts 1.25 s, or five frames: the second fade waits 0.5 s, runs for 0.5 s and ends
    // in the frame after that. Forty frames hold more than seven rounds, and the list still has
    // two tweens because a replay reuses them.
    for (int i = 0; i < 40; ++i) {
        world.step();
        lowest = std::min(lowest, gui->color.a);
        highest = std::max(highest, gui->color.a);
    }
    EXPECT_NEAR(lowest, 0.2f, 1e-5f);
    EXPECT_NEAR(highest, 1, 1e-5f);
    EXPECT_EQ(p.Tweens().size(), 2u);
}

// --- alpha targets ---

TEST_F(TweenPlayerTest, AlphaDrivesTheGuiTextureBeforeTheRenderer) {
    TavroTween& p = player();
    auto shared = std::make_shared<Material>("m", "Unlit/Transparent");
    // Added before the GuiTexture on purpose of the check: the GuiTexture is still chosen, so the
    // order of the components doesn't decide the target. The material keeps its alpha of 1, both
    // shared and as drawn.
    auto* r = target->addComponent<MeshRenderer>();
    r->setSharedMaterial(shared);
    auto* gui = target->addComponent<GuiTexture>();
    gui->color = {1, 0.5f, 0.25f, 1};
    p.alphas = {fadeTo(0, 1)};
    world.run(3);
    EXPECT_FLOAT_EQ(gui->color.a, 0.5f);
    EXPECT_EQ(gui->color.r, 1);
    EXPECT_EQ(gui->color.g, 0.5f);
    EXPECT_EQ(shared->mainColor().a, 1);
    EXPECT_EQ(r->drawnMaterial()->mainColor().a, 1);
}

// Fading a shared material directly would fade whatever else uses it. The renderer therefore ends
// up drawing a different material object, which keeps the other channels, while the shared one
// stays at 0.8.
TEST_F(TweenPlayerTest, AlphaOnARendererChangesItsOwnCopyOfTheMaterial) {
    TavroTween& p = player();
    auto shared = std::make_shared<Material>("m", "Unlit/Transparent");
    shared->setMainColor({0.3f, 0.6f, 0.9f, 0.8f});
    auto* r = target->addComponent<MeshRenderer>();
    r->setSharedMaterial(shared);
    p.alphas = {fadeTo(0, 1)};
    world.run(3);  // half way from 0.8
    EXPECT_FLOAT_EQ(r->drawnMaterial()->mainColor().a, 0.4f);
    EXPECT_FLOAT_EQ(r->drawnMaterial()->mainColor().b, 0.9f);
    EXPECT_NE(r->drawnMaterial(), shared.get());
    EXPECT_EQ(shared->mainColor().a, 0.8f);
}

// Two alpha tweens lack a target, yet the message comes once. They must neither stay in the list
// nor hold up the position tween beside them.
TEST_F(TweenPlayerTest, AlphaWithoutATargetIsLoggedOnceAndEnds) {
    TavroTween& p = player();
    p.alphas = {fadeTo(0, 1), fadeTo(1, 1)};
    p.positions = {moveTo({1, 0, 0}, 0.5f)};
    LogCapture log;
    world.run(6);
    EXPECT_EQ(log.count("an alpha tween needs a GuiTexture or a renderer"), 1u);
    EXPECT_TRUE(p.Tweens().empty());
    EXPECT_EQ(target->position(), Vec3(1, 0, 0));
}

// --- scene files ---

class TweenPlayerFileTest : public ir::test::WorldTest {};

TEST_F(TweenPlayerFileTest, ReadsItsDescriptionsFromTheScene) {
    loadText(R"(
objects:
  - name: box
    components:
      - TavroTween:
          positions: [{tweenValue: [1, 2, 3], totalTime: 2, delay: 0.5, ease: EaseOutBack}]
          rotations:
            - {tweenValue: [0, 0, 30], totalTime: 1}
          alphas: [{tweenValue: 0.5}, {totalTime: 3, ease: 17}]
          loopArray: true
)");
    auto* p = world.find("box")->getComponent<TavroTween>();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->positions.size(), 1u);
    EXPECT_EQ(p->positions[0].tweenValue, Vec3(1, 2, 3));
    EXPECT_EQ(p->positions[0].totalTime, 2);
    EXPECT_EQ(p->positions[0].delay, 0.5f);
    EXPECT_EQ(p->positions[0].ease, Ease::EaseOutBack);
    ASSERT_EQ(p->rotations.size(), 1u);
    EXPECT_EQ(p->rotations[0].tweenValue, Vec3(0, 0, 30));
    ASSERT_EQ(p->alphas.size(), 2u);
    EXPECT_EQ(p->alphas[0].tweenValue, 0.5f);
    // A key left out keeps its default; a totalTime of 0 means a jump to the end value when
    // played.
    EXPECT_EQ(p->alphas[0].totalTime, 0);
    // The ease may be given by name or by number, and 17 is EaseInSine, so reordering the
    // enumeration would change what existing scene files mean.
    EXPECT_EQ(p->alphas[1].ease, Ease::EaseInSine);
    EXPECT_TRUE(p->loopArray);
}

// A misspelt entry must stop the load instead of being ignored. The three cases are a key that
// doesn't exist (the length is called totalTime), a curve name outside the list, and a bare number
// where a mapping is expected. Just a fragment of each message is compared, so the text around it
// may change.
TEST_F(TweenPlayerFileTest, RefusesAnUnknownKeyOrCurve) {
    EXPECT_NE(refusal("objects:\n  - name: a\n    components:\n      - TavroTween: "
                      "{positions: [{tweenValue: [1, 0, 0], duration: 2}]}\n")
                  .find("a tween has no key 'duration'"),
              std::string::npos);
    EXPECT_NE(refusal("objects:\n  - name: a\n    components:\n      - TavroTween: "
                      "{alphas: [{ease: Wobbly}]}\n")
                  .find("expected one of Linear"),
              std::string::npos);
    EXPECT_NE(refusal("objects:\n  - name: a\n    components:\n      - TavroTween: "
                      "{alphas: [0.5]}\n")
                  .find("expected a tween"),
              std::string::npos);
}

}  // namespace
}  // namespace ir::anim
