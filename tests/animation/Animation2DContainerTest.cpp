// The container that ticks playing animations: deferred removal, animations that start and stop
// inside its pass, dead entries, and finding the current scene's container.
#include <string>
#include <vector>

#include "platform/runtime/Log.h"
#include "tests/animation/Animation2DTestSupport.h"

namespace ir::anim::test {
namespace {

using F = AnimationFlags;

// Plays sprites in a world stepped by hand and checks who is in the container's list before,
// during and after its ticking pass. A sprite joins on Play and leaves on Stop, but a removal made
// inside the pass waits until the pass ends, and adding the sprite again before then cancels it.
// Handlers attached to the sprites are how the tests act from inside the pass. In the sprite
// descriptions the last number is the frame count, and one world step moves a playing sprite on by
// one frame.
class Animation2DContainerTest : public Animation2DFixture {};

// The container is made on demand: none exists until the first Play. Outside a pass nothing is
// walking the list, so Stop can take the entry out immediately.
TEST_F(Animation2DContainerTest, PlayCreatesTheContainerAndAStopLeavesItAtOnceOutsideTheTick) {
    EXPECT_EQ(container(), nullptr);
    Animation2D& a = sprite({{4, F::EVENT_LOOP, 4}});
    a.Play(0);
    ASSERT_NE(container(), nullptr);
    EXPECT_EQ(container()->object().name(), "AnimationContainer");
    EXPECT_TRUE(container()->Contains(&a));
    a.Stop();
    EXPECT_FALSE(container()->Contains(&a));
    EXPECT_TRUE(container()->AnimationList().empty());
}

// The handler looks at the list at the moment a ends. Both entries must still be there, because
// dropping a mid-pass would disturb the walk that has yet to reach b.
TEST_F(Animation2DContainerTest, AnAnimationThatStopsItselfDuringTheTickLeavesAfterThePass) {
    Animation2D& a = sprite({{4, F::EVENT_ONCE, 2}}, "a");
    Animation2D& b = sprite({{4, F::EVENT_LOOP, 3}}, "b");
    a.Play(0);
    b.Play(0);
    bool seenInLoop = false;
    std::size_t sizeInLoop = 0;
    a.AddFinished(this, [&](Animation2D& s) {
        seenInLoop = container()->InLoop() && container()->Contains(&s);
        sizeInLoop = container()->AnimationList().size();
    });
    step(2);  // a ends on the second tick, from inside the container's pass
    EXPECT_TRUE(seenInLoop);
    EXPECT_EQ(sizeInLoop, 2u);
    EXPECT_FALSE(container()->InLoop());
    EXPECT_FALSE(container()->Contains(&a));
    EXPECT_TRUE(container()->Contains(&b));
    EXPECT_EQ(b.CurrentFrame, 2);  // b, behind it in the list, was still ticked both times
}

// The new entry is appended while the list is being walked, so the pass has to notice that the
// list has grown. A pass fixed to its starting size would leave b on frame 0.
TEST_F(Animation2DContainerTest, OneStartedFromAFinishedHandlerIsTickedInTheSamePass) {
    Animation2D& a = sprite({{4, F::EVENT_ONCE, 2}}, "a");
    Animation2D& b = sprite({{4, F::EVENT_ONCE, 4}}, "b");
    a.Play(0);
    a.AddFinished(this, [&](Animation2D&) {
        if (!b.IsPlaying()) b.Play(0);
    });
    world.step();
    world.step();  // a ends; b starts and is ticked once in this same pass
    EXPECT_TRUE(b.IsPlaying());
    EXPECT_EQ(b.CurrentFrame, 1);
}

// Ending asks for removal, and the Play in the handler has to withdraw that request. Otherwise the
// end of the pass would drop a sprite that is playing, and it would never advance again.
TEST_F(Animation2DContainerTest, RestartingFromItsOwnFinishedHandlerKeepsItInTheList) {
    Animation2D& a = sprite({{4, F::EVENT_ONCE, 2}});
    int restarts = 0;
    a.AddFinished(this, [&](Animation2D& s) {
        if (restarts++ == 0) s.Play(0);  // removed and added again within one pass
    });
    a.Play(0);
    step(2);
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_TRUE(container()->Contains(&a));
    // The second run also lasts two ticks. This time the handler does not restart it, so the
    // removal goes through.
    step(2);
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_FALSE(container()->Contains(&a));
}

// The entry for b stays in the list until the pass ends, so being listed is not enough to be
// ticked. Its frame staying at 0 shows that the walk skipped it.
TEST_F(Animation2DContainerTest, AnAnimationStoppedDuringThePassIsNotTickedAgain) {
    Animation2D& a = sprite({{4, F::EVENT_LOOP, 4}}, "a");
    Animation2D& b = sprite({{4, F::EVENT_LOOP, 4}}, "b");
    a.Play(0);
    b.Play(0);
    // a is ticked first and stops b, which lies ahead of it in the list.
    a.AddFrameChanged(this, [&](Animation2D&) {
        if (b.IsPlaying()) b.Stop(false);
    });
    world.step();
    EXPECT_EQ(b.CurrentFrame, 0);
    EXPECT_FALSE(container()->Contains(&b));
    EXPECT_EQ(container()->AnimationList().size(), 1u);
}

// Covers sprites that are destroyed without being stopped first, once between passes, where the
// entry goes at once, and once from inside a pass.
TEST_F(Animation2DContainerTest, EntriesOfDestroyedAnimationsAreDropped) {
    Animation2D& a = sprite({{4, F::EVENT_LOOP, 4}}, "a");
    Animation2D& b = sprite({{4, F::EVENT_LOOP, 4}}, "b");
    Animation2D& c = sprite({{4, F::EVENT_LOOP, 4}}, "c");
    a.Play(0);
    b.Play(0);
    c.Play(0);
    // Taken while b is alive, so the handler below does not have to go through the component to
    // find its object.
    SceneObject& bObject = b.object();
    world.destroyImmediate(&a.object());
    EXPECT_EQ(container()->AnimationList().size(), 2u);
    // Destroyed from inside the pass: the entry goes dead and is dropped after it.
    c.AddFrameChanged(this, [&](Animation2D&) { world.destroyImmediate(&bObject); });
    world.step();
    EXPECT_EQ(container()->AnimationList().size(), 1u);
    EXPECT_TRUE(container()->Contains(&c));
}

// Adding is idempotent, both outside the pass and within it. Two removals followed by one add must
// leave b listed exactly once, so a single add cancels the request however often it was made.
TEST_F(Animation2DContainerTest, AddingTwiceListsOnceAndRemovalIsWithdrawnByAnAddInThePass) {
    Animation2D& a = sprite({{4, F::EVENT_LOOP, 4}}, "a");
    Animation2D& b = sprite({{4, F::EVENT_LOOP, 4}}, "b");
    a.Play(0);
    b.Play(0);
    AnimationContainer* c = container();
    c->AddAnimation2D(&b);
    EXPECT_EQ(c->AnimationList().size(), 2u);
    a.AddFrameChanged(this, [&](Animation2D&) {
        c->RemoveAnimation2D(&b);
        c->RemoveAnimation2D(&b);
        c->AddAnimation2D(&b);
    });
    world.step();
    EXPECT_TRUE(c->Contains(&b));
    EXPECT_EQ(c->AnimationList().size(), 2u);
}

// The first scene's container has interpolation switched on and the one made later has it off, so
// the flag tells them apart even if an address were reused.
TEST_F(Animation2DContainerTest, AfterASceneLoadTheNewScenesContainerIsFoundNeverTheOldOne) {
    content.write("scenes/One.yaml", R"(objects:
  - name: AnimationContainer
    components:
      - AnimationContainer: {AllowInterpolations: true}
)");
    content.write("scenes/Two.yaml", R"(objects:
  - name: nothing
)");
    ASSERT_TRUE(world.loadSceneNow("One"));
    AnimationContainer* first = AnimationContainer::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->AllowInterpolations);
    // The raw pointer dangles once the scene is replaced; the Ref can still be tested, and turns
    // false when its target is destroyed.
    const Ref<AnimationContainer> firstRef(first);

    ASSERT_TRUE(world.loadSceneNow("Two"));
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(AnimationContainer::Existing(), nullptr);  // looking never creates
    Animation2D& a = sprite({{4, F::EVENT_LOOP, 4}});
    a.Play(0);
    AnimationContainer* second = AnimationContainer::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->AllowInterpolations);
    EXPECT_TRUE(second->Contains(&a));
    world.step();
    EXPECT_EQ(a.CurrentFrame, 1);
}

// The container belongs to the scene and goes with it, while the sprite is kept. It must be listed
// in the new scene's container without another call to Play.
TEST_F(Animation2DContainerTest, AnimationsPlayingThroughASceneChangeJoinTheNextContainer) {
    content.write("scenes/One.yaml", "objects:\n  - name: a\n");
    content.write("scenes/Two.yaml", "objects:\n  - name: b\n");
    ASSERT_TRUE(world.loadSceneNow("One"));
    Animation2D& a = sprite({{4, F::EVENT_LOOP, 4}}, "keeper");
    world.surviveSceneChange(&a.object());
    a.Play(0);
    ASSERT_TRUE(world.loadSceneNow("Two"));
    AnimationContainer* c = AnimationContainer::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->Contains(&a));
    world.step();
    // One frame after one step shows that the sprite is ticked once, and that the scene load
    // itself did not advance it.
    EXPECT_EQ(a.CurrentFrame, 1);
}

}  // namespace
}  // namespace ir::anim::test
