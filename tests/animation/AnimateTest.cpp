// The animator's registry and its scheduling keyframes.
#include "tests/animation/AnimateTestSupport.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneLoader.h"

namespace ir::anim::test {
namespace {

using A = Animate;

class AnimateTest : public AnimateFixture {};

TEST_F(AnimateTest, SequenceOfThreeRaisesFinishedForEachChildThenForItself) {
    struct Case {
        bool withId;
        int expectedId;
    };
    // A sequence played without an identifier reports itself as -1; its children keep their own
    // identifiers either way.
    for (Case c : {Case{true, 9}, Case{false, -1}}) {
        finished.clear();
        auto c1 = std::make_shared<Counting>(1, 2);
        auto c2 = std::make_shared<Counting>(2, 1);
        auto c3 = std::make_shared<Counting>(3, 3);
        // The world keeps counting frames from one case to the next, so the expected frames are
        // relative to this one.
        const long long base = world.frameCount();
        if (c.withId)
            animate->PlaySequence(9, {c1, c2, c3});
        else
            animate->PlaySequence({c1, c2, c3});
        runToEnd();
        // c1 ends on its 2nd update; c2, started then, on its 1st a frame later; c3 three later.
        const std::vector<Report> expected = {
            {1, base + 2}, {2, base + 3}, {3, base + 6}, {c.expectedId, base + 6}};
        EXPECT_EQ(finished, expected);
        EXPECT_EQ(c1->stops, 1);
        EXPECT_EQ(c2->stops, 1);
        EXPECT_EQ(c3->stops, 2);  // the last child is stopped once more as the sequence ends
        EXPECT_EQ(c1->starts + c2->starts + c3->starts, 3);
    }
}

TEST_F(AnimateTest, WaitsEndOnTheUpdateTheirClocksSay) {
    struct Case {
        const char* what;
        A::KeyFramePtr wait;
        long long endsOnUpdate;
    };
    // The two waits differ only when the clock lands exactly on the limit: after two updates it
    // stands at 0.5, which ends Delay 0.5 but not Sleep 0.5, which must be passed. 0.6 is never
    // hit exactly, so both end at 0.75. A zero or negative wait still takes one update.
    const Case cases[] = {
        {"Delay 0.5", std::make_shared<A::DelayKeyframe>(1, 0.5f), 2},
        {"Sleep 0.5", std::make_shared<A::SleepKeyFrame>(1, 0.5f), 3},
        {"Delay 0.6", std::make_shared<A::DelayKeyframe>(1, 0.6f), 3},
        {"Sleep 0.6", std::make_shared<A::SleepKeyFrame>(1, 0.6f), 3},
        {"Delay 0", std::make_shared<A::DelayKeyframe>(1, 0.0f), 1},
        {"Sleep -1", std::make_shared<A::SleepKeyFrame>(1, -1.0f), 1},
    };
    for (const Case& c : cases) {
        finished.clear();
        const long long base = world.frameCount();
        animate->StartKeyFrame(c.wait);
        runToEnd();
        ASSERT_EQ(finished.size(), 1u) << c.what;
        EXPECT_EQ(finished[0].frame - base, c.endsOnUpdate) << c.what;
    }
}

TEST_F(AnimateTest, StartingAConflictingKeyframeReplacesItWithoutFinished) {
    SceneObject& box = make("box");
    auto first = animate->MoveTo(1, &box, {10, 0, 0}, 1);
    // One frame leaves the first move under way, with the box already off its starting place. The
    // exact end position below therefore shows that the second move heads for its own target on
    // all axes, not just the one it was meant to change.
    run(1);
    auto second = animate->MoveTo(2, &box, {0, 5, 0}, 2);
    ASSERT_EQ(animate->Animations.size(), 1u);
    EXPECT_EQ(animate->Animations[0], second);
    EXPECT_FALSE(animate->IsPlaying(first));
    runToEnd();
    EXPECT_EQ(finishedIds(), std::vector<int>{2});
    EXPECT_EQ(box.localPosition(), Vec3(0, 5, 0));
}

TEST_F(AnimateTest, StopByIdentifierStopsEveryMatchWithoutFinished) {
    auto a = std::make_shared<Counting>(5, 100);
    auto b = std::make_shared<Counting>(5, 100);
    auto other = std::make_shared<Counting>(7, 100);
    auto c = std::make_shared<Counting>(5, 100);
    // Two matches stand side by side and a third comes after the keyframe that must stay, so a
    // removal loop that steps over the entry following a removed one would leave a match behind.
    for (auto& k : {a, b, other, c}) animate->StartKeyFrame(k);
    run(1);
    animate->Stop(5);
    ASSERT_EQ(animate->Animations.size(), 1u);
    EXPECT_EQ(animate->Animations[0], other);
    EXPECT_EQ(a->stops + b->stops + c->stops, 3);
    EXPECT_FALSE(animate->IsPlaying(5));
    EXPECT_TRUE(animate->IsPlaying(7));
    run(1);
    EXPECT_TRUE(finished.empty());
    // Still the single update from before the stop: the second run no longer reached it.
    EXPECT_EQ(a->updates, 1);
}

TEST_F(AnimateTest, StopSequenceEndsOnlyTheNextSequenceToReachAStep) {
    auto a1 = std::make_shared<Counting>(11, 2);
    auto a2 = std::make_shared<Counting>(12, 1);
    auto b1 = std::make_shared<Counting>(21, 4);
    auto b2 = std::make_shared<Counting>(22, 1);
    animate->PlaySequence(10, {a1, a2, std::make_shared<Counting>(13, 1)});
    animate->PlaySequence(20, {b1, b2});
    run(1);
    // The flag belongs to the class, not to one sequence, so whichever sequence next finishes a
    // child takes it. Here 11 ends in frame 2, and sequence 10 clears the flag and reports its own
    // end in that frame without starting 12. Sequence 20 finds the flag cleared and plays on to
    // 22.
    Animate::StopSequence = true;
    runToEnd();
    EXPECT_FALSE(Animate::StopSequence);
    EXPECT_EQ(a2->starts, 0);
    const std::vector<Report> expected = {{11, 2}, {10, 2}, {21, 4}, {22, 5}, {20, 5}};
    EXPECT_EQ(finished, expected);
}

TEST_F(AnimateTest, DelayedStartRunsItsChildTheFrameAfterTheStartTimeIsPassed) {
    long long calledIn = -1;
    auto call = std::make_shared<A::InvokeDelagate>(
        4,
        [&](int id, const std::any& param) {
            EXPECT_EQ(id, 4);
            EXPECT_EQ(std::any_cast<int>(param), 42);
            // During an update the world has not yet counted the frame in progress, hence the
            // added one.
            calledIn = world.frameCount() + 1;
        },
        42);
    animate->PlayTimeKeyFrame(3, 0.5f, call);
    runToEnd();
    // 0.5 s is passed in frame 3 (0.75 s); the child is first updated in frame 4.
    EXPECT_EQ(calledIn, 4);
    // Only the delayed start reports, under its own identifier 3; the child's 4 reaches the
    // callback but is not raised as Finished.
    EXPECT_EQ(finished, (std::vector<Report>{{3, 4}}));
}

TEST_F(AnimateTest, IsPlayingByObjectIsFalseOnceCompleted) {
    auto k = std::make_shared<Counting>(1, 2);
    animate->StartKeyFrame(k);
    run(1);
    // A keyframe can be asked for by object or by identifier; after completion both must answer
    // false.
    EXPECT_TRUE(animate->IsPlaying(k));
    run(1);
    EXPECT_FALSE(animate->IsPlaying(k));
    EXPECT_FALSE(animate->IsPlaying(1));
}

TEST_F(AnimateTest, CommandGroupExecutesInOrderAtStartAndCompletesOnItsFirstUpdate) {
    SceneObject& box = make("box");
    SceneObject& sprite = make("sprite");
    // The position is set twice on purpose: only running the commands in list order leaves the box
    // at (4, 5, 6).
    animate->StartKeyFrame(std::make_shared<A::CommandGroupKeyFrame>(
        6, std::vector<A::CommandPtr>{std::make_shared<A::SetLocalPosition>(&box, Vec3{1, 2, 3}),
                                      std::make_shared<A::SetLocalScale>(&box, Vec3{2, 2, 2}),
                                      std::make_shared<A::SetLocalPosition>(&box, Vec3{4, 5, 6}),
                                      std::make_shared<A::SetVisibleAnimation2D>(&sprite, false)}));
    EXPECT_EQ(box.localPosition(), Vec3(4, 5, 6));  // at start, before any frame
    EXPECT_EQ(box.localScale(), Vec3(2));
    EXPECT_FALSE(sprite.activeSelf());
    run(1);
    EXPECT_EQ(finished, (std::vector<Report>{{6, 1}}));
    // A command also works by itself, with no keyframe or animator around it.
    A::SetVisibleAnimation2D(&sprite, true).Execute();
    EXPECT_TRUE(sprite.activeSelf());
}

// --- faults mended ---

TEST_F(AnimateTest, FinishedSubscribersMayStopOrStartKeyframesDuringTheWalk) {
    auto before = std::make_shared<Counting>(1, 100);
    auto done = std::make_shared<Counting>(2, 1);
    auto after = std::make_shared<Counting>(3, 100);
    auto added = std::make_shared<Counting>(4, 100);
    // The list is before, done, after. Taking out the first entry while the second is being
    // handled shifts the rest down by one, so a walk trusting bare indices would miss "after" or
    // remove it in place of "done".
    for (auto& k : {before, done, after}) animate->StartKeyFrame(k);
    // The key is just an address to tell subscribers apart; the keyframe it points to plays no
    // part.
    animate->AddFinished(&before, [&](int id) {
        if (id != 2) return;
        animate->StopKeyFrame(before);  // an entry behind the walk
        animate->StartKeyFrame(added);  // appended: updated in this same walk
    });
    run(1);
    // Removal by identity: "after" is still there and was updated once, "done" is gone.
    EXPECT_EQ(animate->Animations, (std::vector<A::KeyFramePtr>{after, added}));
    EXPECT_EQ(after->updates, 1);
    EXPECT_EQ(added->updates, 1);
    EXPECT_EQ(before->stops, 1);
    run(1);
    EXPECT_EQ(after->updates, 2);
    // It was updated once ahead of "done" in the first frame, then stopped.
    EXPECT_EQ(before->updates, 1);
}

TEST_F(AnimateTest, SubscriberStoppingAnEntryAheadOfTheWalkSkipsOnlyThatEntry) {
    auto done = std::make_shared<Counting>(2, 1);
    auto ahead = std::make_shared<Counting>(3, 100);
    auto last = std::make_shared<Counting>(4, 100);
    for (auto& k : {done, ahead, last}) animate->StartKeyFrame(k);
    // No identifier check is needed: "done" is the only one of the three that completes in this
    // frame. By the time the walk gets past it, "ahead" has left the list and must not be updated
    // from a stale copy.
    animate->AddFinished(&ahead, [&](int) { animate->StopKeyFrame(ahead); });
    run(1);
    EXPECT_EQ(animate->Animations, (std::vector<A::KeyFramePtr>{last}));
    EXPECT_EQ(ahead->updates, 0);
    EXPECT_EQ(last->updates, 1);
}

TEST_F(AnimateTest, RestartingAKeyframeFromFinishedWaitsForTheNextFrame) {
    // It completes on every update and is restarted each time: one completion a frame, never a
    // loop within one frame.
    auto blink = std::make_shared<Counting>(8, 1);
    animate->AddFinished(&blink, [&](int id) {
        if (id == 8) animate->StartKeyFrame(blink);
    });
    animate->StartKeyFrame(blink);
    run(3);
    EXPECT_EQ(finishedIds(), (std::vector<int>{8, 8, 8}));
    EXPECT_EQ(animate->Animations.size(), 1u);
    // One start by hand and one from each of the three completions. The last restart has not been
    // updated yet, which is why the list still holds it.
    EXPECT_EQ(blink->starts, 4);
}

TEST_F(AnimateTest, RestartingARegisteredKeyframeDoesNotListItTwice) {
    auto wait = std::make_shared<A::DelayKeyframe>(1, 0.5f);
    animate->StartKeyFrame(wait);
    run(1);
    // One update has used 0.25 s of the 0.5 s. A clock carried over, or a second listing that
    // updates it twice a frame, would end the wait after one more update instead of two.
    animate->StartKeyFrame(wait);
    ASSERT_EQ(animate->Animations.size(), 1u);
    const long long restartedAt = world.frameCount();
    runToEnd();
    // A fresh clock: two more updates, each counted once.
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].frame - restartedAt, 2);
}

TEST_F(AnimateTest, DelayedStartDoesNotReplaceItselfWhenItsChildStarts) {
    SceneObject& box = make("box");
    auto move = std::make_shared<A::MoveToKeyFrame>(1, &box, Vec3{4, 0, 0}, 4);
    // The delayed start holds a move on the box, and starting that move clears out whatever
    // conflicts on the same target. The delayed start must not count as such a conflict, or it
    // would be removed before its child could run.
    animate->PlayTimeKeyFrame(3, 0.25f, move);
    // The same inside a sequence, where the delayed start is the current step.
    SceneObject& crate = make("crate");
    auto slide = std::make_shared<A::MoveToKeyFrame>(2, &crate, Vec3{0, 0, 8}, 4);
    animate->PlaySequence(5, {std::make_shared<A::DelayKeyframe>(6, 0.25f),
                              std::make_shared<A::TimeKeyFrame>(7, 0.25f, slide)});
    runToEnd(20);
    EXPECT_EQ(box.localPosition(), Vec3(4, 0, 0));
    EXPECT_EQ(crate.localPosition(), Vec3(0, 0, 8));
    // The children's identifiers 1 and 2 are absent because each delayed start reports in its
    // child's place. Sequence 5 comes last, right after its final step 7.
    EXPECT_EQ(finishedIds(), (std::vector<int>{6, 3, 7, 5}));
}

TEST_F(AnimateTest, DelayedStartStillReplacesAnotherKeyframeOnTheSameTarget) {
    SceneObject& box = make("box");
    // At speed 0.1 this move needs about forty updates, so it cannot have completed by itself when
    // the delayed child starts in frame 2; being gone by then means it was replaced, and its
    // identifier 1 is never reported.
    auto slow = animate->MoveTo(1, &box, {100, 0, 0}, 0.1f);
    animate->PlayTimeKeyFrame(2, 0.25f,
                              std::make_shared<A::MoveToKeyFrame>(3, &box, Vec3{0, 1, 0}, 4));
    run(2);
    EXPECT_FALSE(animate->IsPlaying(slow));
    runToEnd();
    EXPECT_EQ(finishedIds(), std::vector<int>{2});
    EXPECT_EQ(box.localPosition(), Vec3(0, 1, 0));
}

TEST_F(AnimateTest, SimultaneousGroupStartsAndRunsAllChildren) {
    SceneObject& a = make("a");
    SceneObject& b = make("b");
    auto group = std::make_shared<A::SimultaneousKeyFrame>(
        9, std::vector<A::KeyFramePtr>{
               std::make_shared<A::MoveToKeyFrame>(1, &a, Vec3{1, 0, 0}, 1),
               std::make_shared<A::MoveToKeyFrame>(2, &b, Vec3{0, 2, 0}, 0.5f)});
    // Children start along with the group, so both count as playing before any frame has run.
    animate->StartKeyFrame(group);
    EXPECT_EQ(group->playing(), 2);
    run(1);
    EXPECT_GT(a.localPosition().x, 0);
    EXPECT_GT(b.localPosition().y, 0);
    // A move's fraction grows by speed times 0.25 a frame and has to pass 1, not just reach it:
    // speed 1 stands at exactly 1 after four updates and ends on the fifth, speed 0.5 after eight
    // and on the ninth. The group reports in the frame of its slowest child, after that child.
    runToEnd();
    EXPECT_EQ(a.localPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(b.localPosition(), Vec3(0, 2, 0));
    // a (Speed 1) passes a fraction of 1 on its 5th update, b (Speed 0.5) on its 9th.
    EXPECT_EQ(finished, (std::vector<Report>{{1, 5}, {2, 9}, {9, 9}}));
}

TEST_F(AnimateTest, SimultaneousGroupMatchesWhatItsRunningChildrenMatch) {
    SceneObject& a = make("a");
    SceneObject& b = make("b");
    auto group = std::make_shared<A::SimultaneousKeyFrame>(
        9,
        std::vector<A::KeyFramePtr>{std::make_shared<A::MoveToKeyFrame>(1, &a, Vec3{1, 0, 0}, 8),
                                    std::make_shared<A::MoveToKeyFrame>(2, &b, Vec3{0, 2, 0}, 1)});
    animate->StartKeyFrame(group);
    run(3);  // a's move has completed; b's still runs
    // The probes have another identifier, destination and speed, so only the target object can
    // make them match. A group with the same identifier matches too, even with no children.
    EXPECT_FALSE(group->IsEqual(A::MoveToKeyFrame(0, &a, Vec3(0), 1)));
    EXPECT_TRUE(group->IsEqual(A::MoveToKeyFrame(0, &b, Vec3(0), 1)));
    EXPECT_TRUE(group->IsEqual(A::SimultaneousKeyFrame(9, {})));
    // A conflict with one running child takes the whole group out, not just that child.
    animate->MoveTo(3, &b, {0, -1, 0}, 4);
    EXPECT_FALSE(animate->IsPlaying(group));
}

TEST_F(AnimateTest, EmptyCompositesCompleteOnTheirFirstUpdate) {
    // With no child to wait for, a composite still completes during an update rather than inside
    // the call that starts it, so its Finished arrives in frame 1 like that of other keyframes.
    animate->PlaySequence(4, {});
    animate->StartKeyFrame(
        std::make_shared<A::SimultaneousKeyFrame>(5, std::vector<A::KeyFramePtr>{}));
    run(1);
    EXPECT_EQ(finished, (std::vector<Report>{{4, 1}, {5, 1}}));
    EXPECT_TRUE(animate->Animations.empty());
}

TEST_F(AnimateTest, StopAllStopsAndRemovesEverythingWithoutFinished) {
    auto a = std::make_shared<Counting>(1, 100);
    auto b = std::make_shared<Counting>(2, 100);
    auto child = std::make_shared<Counting>(3, 100);
    animate->StartKeyFrame(a);
    animate->StartKeyFrame(b);
    animate->PlaySequence(4, {child});
    run(1);
    animate->StopAll();
    EXPECT_TRUE(animate->Animations.empty());
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(b->stops, 1);
    EXPECT_EQ(child->stops, 0);  // a stopped sequence leaves its current child alone
    // Further frames would reveal an entry that was stopped but left in the list, by its updates
    // or its Finished.
    run(2);
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(a->updates, 1);
}

TEST_F(AnimateTest, FinishedSubscribersAreKeyedAndMayLeaveDuringTheirOwnCall) {
    int first = 0, second = 0;
    int key1 = 0, key2 = 0;
    animate->AddFinished(&key1, [&](int) {
        ++first;
        animate->RemoveFinished(&key1);
    });
    animate->AddFinished(&key1, [&](int) { first += 100; });  // the same key: not added
    animate->AddFinished(&key2, [&](int) { ++second; });
    // Raised by hand, without keyframes. The first call reaches both keys and key1 leaves during
    // it, which must not make the round skip key2; the second call reaches only key2. Had the
    // duplicate been added, first would have gained 100.
    animate->OnFinished(1);
    animate->OnFinished(2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(animate->FinishedSubscribers(), 2);  // the fixture's and key2
}

TEST_F(AnimateTest, NullKeyframesAreRefusedWithALogLine) {
    LogCapture log;
    animate->StartKeyFrame(nullptr);
    // The sequence drops empty entries when it is built and logs how many, so the remaining child
    // plays as if it had been given alone.
    auto seq = animate->PlaySequence(3, {nullptr, std::make_shared<Counting>(1, 1)});
    EXPECT_TRUE(log.contains("Animate.StartKeyFrame: no keyframe given", LogLevel::Error));
    EXPECT_TRUE(log.contains("SequenceKeyFrame 3: 1 empty entries left out", LogLevel::Error));
    EXPECT_EQ(seq->KeyFrames.size(), 1u);
    runToEnd();
    EXPECT_EQ(finishedIds(), (std::vector<int>{1, 3}));
}

// --- the scene's animator ---

class AnimateInstanceTest : public ::testing::Test {
  protected:
    // As a fixture member it outlives the World local to each test body, so the scene files exist
    // for as long as a world may load them.
    ir::test::TempContent content;
};

TEST_F(AnimateInstanceTest, FollowsTheLoadedSceneAndNeverAnswersADestroyedOne) {
    content.write("scenes/One.yaml", "objects:\n  - name: anim\n    components: [Animate]\n");
    content.write("scenes/Two.yaml", "objects:\n  - name: anim2\n    components: [Animate]\n");
    content.write("scenes/None.yaml", "objects:\n  - name: empty\n");
    World world(WorldConfig{content.path(), 1, 0.02f});
    ASSERT_TRUE(world.loadSceneNow("One"));
    Animate* one = Animate::Instance();
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->object().name(), "anim");
    EXPECT_EQ(Animate::Instance(), one);

    ASSERT_TRUE(world.loadSceneNow("Two"));
    Animate* two = Animate::Instance();
    ASSERT_NE(two, nullptr);
    // The name is compared, not the pointer: a new component may be given the address of the
    // destroyed one.
    EXPECT_EQ(two->object().name(), "anim2");

    ASSERT_TRUE(world.loadSceneNow("None"));
    LogCapture log;
    EXPECT_EQ(Animate::Instance(), nullptr);
    EXPECT_TRUE(log.contains(
        "Could not locate an Animate object. You have to have exactly one Animate in the scene.",
        LogLevel::Error));
}

TEST_F(AnimateInstanceTest, AComponentDestroyedDuringPlayIsNotAnsweredAgain) {
    World world(WorldConfig{content.path(), 1, 0.02f});
    SceneObject* o = world.createObject("anim");
    Animate* a = o->addComponent<Animate>();
    // Asking once before the destruction matters: it gives Instance an answer that it must not
    // repeat afterwards.
    EXPECT_EQ(Animate::Instance(), a);
    world.destroyImmediate(o);
    LogCapture log;
    EXPECT_EQ(Animate::Instance(), nullptr);
    EXPECT_EQ(log.count("Could not locate an Animate object"), 1u);
    // A new one is found.
    Animate* b = world.createObject("anim2")->addComponent<Animate>();
    EXPECT_EQ(Animate::Instance(), b);
}

TEST_F(AnimateInstanceTest, InitializesTheAnimatorItFinds) {
    World world(WorldConfig{content.path(), 1, 0.02f});
    Animate* a = world.createObject("anim")->addComponent<Animate>();
    // Started through Instance before the component's own start ran.
    Animate::Instance()->StartKeyFrame(std::make_shared<Counting>(1, 1));
    EXPECT_EQ(a->Animations.size(), 1u);
    world.step();
    // One step is enough, as this keyframe completes on its first update and is then removed.
    EXPECT_TRUE(a->Animations.empty());
}

// A Finished subscriber that stops the sequence, replaces it by another with its identifier or
// starts it afresh: the old run starts no further child.
TEST_F(AnimateTest, ASequenceStoppedOrReplacedFromFinishedStartsNoFurtherChild) {
    enum class Act { Stop, StopById, Replace, Restart };
    for (Act act : {Act::Stop, Act::StopById, Act::Replace, Act::Restart}) {
        SCOPED_TRACE(static_cast<int>(act));
        // Clears what the previous case left running: the replacement sequence needs three
        // updates, and the restarted one is still on its first child.
        animate->StopAll();
        auto first = std::make_shared<Counting>(31, 1);
        auto second = std::make_shared<Counting>(32, 1);
        auto other = std::make_shared<Counting>(41, 3);
        auto seq = animate->PlaySequence(30, {first, second});
        const int key = 0;
        // Finished for 31 is raised while the sequence is between its children, before it starts
        // the second. Each action changes the sequence at that point, and on return it must notice
        // that its old run is over.
        animate->AddFinished(&key, [&](int id) {
            if (id != 31) return;
            switch (act) {
                case Act::Stop:
                    animate->StopKeyFrame(seq);
                    break;
                case Act::StopById:
                    animate->Stop(30);
                    break;
                case Act::Replace:
                    animate->PlaySequence(30, {other});
                    break;
                case Act::Restart:
                    animate->StartKeyFrame(seq);
                    break;
            }
        });
        run(1);
        // The subscriber refers to locals of this pass of the loop, so it has to be gone before
        // they are.
        animate->RemoveFinished(&key);
        EXPECT_EQ(second->starts, 0);
        if (act == Act::Restart) {
            // Started once by the sequence and again by the restart, which also sets the index
            // back to 0. The restarted child waits for the next frame, so the subscriber does not
            // fire twice here.
            EXPECT_EQ(first->starts, 2);
            EXPECT_EQ(seq->index, 0);
            EXPECT_TRUE(animate->IsPlaying(seq));
        } else {
            EXPECT_FALSE(animate->IsPlaying(seq));
        }
        if (act == Act::Replace) {
            EXPECT_EQ(other->starts, 1);
        }
    }
}

// A stop asked for in one scene and never used there does not end the next scene's sequence.
TEST_F(AnimateInstanceTest, APendingStopSequenceDoesNotCarryIntoTheNextScene) {
    content.write("scenes/One.yaml", "objects:\n  - name: anim\n    components: [Animate]\n");
    content.write("scenes/Two.yaml", "objects:\n  - name: anim2\n    components: [Animate]\n");
    World world(WorldConfig{content.path(), 1, 0.25f});
    ASSERT_TRUE(world.loadSceneNow("One"));
    // The flag is shared by the whole class and would outlive the scene if loading the next one
    // did not clear it.
    Animate::StopSequence = true;
    ASSERT_TRUE(world.loadSceneNow("Two"));
    Animate* a = Animate::Instance();
    ASSERT_NE(a, nullptr);
    auto second = std::make_shared<Counting>(2, 1);
    a->PlaySequence(1, {std::make_shared<Counting>(1, 1), second});
    world.run(4);
    // With the flag still set, the sequence would have ended when its first child completed,
    // leaving this count at 0.
    EXPECT_EQ(second->starts, 1);
    EXPECT_FALSE(Animate::StopSequence);
}

}  // namespace
}  // namespace ir::anim::test
