// The animator's 2D keyframes: playing an event to its end, arming a frame callback, and moving
// a sprite; and the show/hide command.
#include <memory>
#include <vector>

#include "animation/Keyframes.h"
#include "tests/animation/Animation2DTestSupport.h"

namespace ir::anim::test {
namespace {

using F = AnimationFlags;
using A = Animate;

// Runs keyframes of an Animate component on Animation2D sprites, in a world that ticks 0.25 s at a
// time. The fixture puts one Animate on its own object and collects in finishedIds the id of each
// keyframe that reports its end. A test builds a sprite, starts a keyframe, steps the world and
// compares sprite, keyframe and collected ids. The show/hide command is executed directly, with no
// animator or tick involved.
class Animation2DKeyFramesTest : public Animation2DFixture {
  protected:
    Animation2DKeyFramesTest() {
        animate = world.createObject("animator")->addComponent<Animate>();
        animate->AddFinished(this, [this](int id) { finishedIds.push_back(id); });
    }
    Animate* animate = nullptr;
    std::vector<int> finishedIds;
};

TEST_F(Animation2DKeyFramesTest, PlayAnimation2DRunsUntilTheEventEndsAndReportsOnce) {
    Animation2D& a = sprite({{4, F::EVENT_ONCE, 3}, {4, F::EVENT_ONCE, 2}});
    int animationFinished = 0;
    a.AddFinished(this, [&](Animation2D&) { ++animationFinished; });
    auto k = animate->PlayAnimation2D(7, &a, 1);
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_EQ(a.CurrentEvent, 1);
    // Event 1 has two frames of 0.25 s, so it is over after two ticks; the other two must not
    // bring a second report.
    step(4);
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_FALSE(animate->IsPlaying(k));
    EXPECT_EQ(finishedIds, std::vector<int>{7});
    // Its own end is reported by the animation once; the keyframe's stop adds no second one.
    EXPECT_EQ(animationFinished, 1);
}

TEST_F(Animation2DKeyFramesTest, TheFrameCallbackIsArmedAfterThePlayEvenOnARunningAnimation) {
    Animation2D& a = sprite({{4, F::EVENT_LOOP, 4}});
    a.Play(0);  // already playing: the keyframe's play stops it first, which disarms
    std::vector<int> calls;
    animate->StartKeyFrame(std::make_shared<A::PlayAnimation2DKeyFrame>(
        3, &a, 0, 2, [&](Animation2D& s) { calls.push_back(s.CurrentFrame); }));
    // Three ticks pass frame 2 once and stay short of the loop's wrap, so a single call is
    // expected.
    step(3);
    EXPECT_EQ(calls, std::vector<int>{2});
}

TEST_F(Animation2DKeyFramesTest, StoppingAPlayKeyframeEarlyStopsTheAnimation) {
    Animation2D& a = sprite({{4, F::EVENT_LOOP, 4}});
    int animationFinished = 0;
    a.AddFinished(this, [&](Animation2D&) { ++animationFinished; });
    auto k = animate->PlayAnimation2D(1, &a, 0);
    step();
    animate->StopKeyFrame(k);
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_EQ(animationFinished, 1);
    // A keyframe cut short reports no id, although the animation it stopped does tell its own
    // listeners.
    EXPECT_TRUE(finishedIds.empty());
}

TEST_F(Animation2DKeyFramesTest, APlayKeyframeOfABadEventEndsAtOnce) {
    Animation2D& a = sprite({{4, F::EVENT_ONCE, 3}});
    // The sprite has just event 0, so nothing starts to play. The keyframe must still end and
    // report, or code waiting for id 4 would wait forever.
    auto k = animate->PlayAnimation2D(4, &a, 9);
    step();
    EXPECT_FALSE(animate->IsPlaying(k));
    EXPECT_EQ(finishedIds, std::vector<int>{4});
}

TEST_F(Animation2DKeyFramesTest, MoveToAnimation2DMovesTheSpriteFromWhereItStandsKeepingZ) {
    Animation2D& a = sprite({{4, F::EVENT_ONCE, 1}});
    a.object().setLocalPosition({2, 4, 9});
    auto k = animate->Animation2DMoveTo(5, &a, {6, 0}, 2);  // half a second
    step();
    // TargetPos holds the point reached so far, not the destination. Speed 2 covers the whole path
    // in 1 / 2 s, so one tick goes half way from (2, 4) to (6, 0), which is (4, 2).
    EXPECT_EQ(k->TargetPos, Vec2(4, 2));
    EXPECT_EQ(a.object().localPosition(), Vec3(4, 2, 9));
    step();
    EXPECT_EQ(a.object().localPosition(), Vec3(6, 0, 9));
    EXPECT_EQ(finishedIds, std::vector<int>{5});
}

TEST_F(Animation2DKeyFramesTest, ASecondMoveOfTheSameSpriteReplacesTheFirst) {
    Animation2D& a = sprite({{4, F::EVENT_ONCE, 1}}, "a");
    Animation2D& b = sprite({{4, F::EVENT_ONCE, 1}}, "b");
    auto first = animate->Animation2DMoveTo(1, &a, {6, 0}, 1);
    auto other = animate->Animation2DMoveTo(2, &b, {6, 0}, 1);
    auto second = animate->Animation2DMoveTo(3, &a, {0, 6}, 1);
    // Moves are matched by sprite, not by id, so b's move goes on.
    EXPECT_FALSE(animate->IsPlaying(first));
    EXPECT_TRUE(animate->IsPlaying(other));
    EXPECT_TRUE(animate->IsPlaying(second));
}

TEST_F(Animation2DKeyFramesTest, AMoveWithoutSpeedArrivesOnItsFirstUpdate) {
    Animation2D& a = sprite({{4, F::EVENT_ONCE, 1}});
    animate->Animation2DMoveTo(1, &a, {3, 3}, 0);
    step();
    EXPECT_EQ(a.object().localPosition(), Vec3(3, 3, 0));
    EXPECT_EQ(finishedIds, std::vector<int>{1});
}

TEST_F(Animation2DKeyFramesTest, SetVisibleAnimation2DShowsAndHidesTheSpritesObject) {
    Animation2D& a = sprite({{4, F::EVENT_ONCE, 1}});
    A::SetVisibleAnimation2D(&a.object(), false).Execute();
    EXPECT_FALSE(a.object().activeSelf());
    A::SetVisibleAnimation2D(&a.object(), true).Execute();
    EXPECT_TRUE(a.object().activeSelf());
}

}  // namespace
}  // namespace ir::anim::test
