/*
 * Plays scripted touches and mouse input into a small scene of buttons and checks which buttons
 * the dispatcher presses, releases or leaves alone. A script line names the frame it happens in;
 * runTo(n) plays the frames before n, so a line for frame 2 has taken effect after runTo(3). The
 * dispatcher gives each touch a slot and looks for a client under it, and the button's events
 * reach the screen, which notes them as "down:NAME" and "up:NAME". Other tests go straight to the
 * hit rectangle, the handler lists and the lifetime of clients, and a second fixture adds physics.
 */
#include "input/DragObserver.h"

#include <gtest/gtest.h>

#include "input/ObserverCollider.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Log.h"
#include "tests/input/InputTestSupport.h"

namespace ir::test {
namespace {

using Calls = std::vector<std::string>;

class DragObserverTest : public InputSceneTest {};

// The range is half-open so that buttons side by side never both claim a touch: with another one
// starting at x 250, a touch at exactly 250 belongs to that one alone.
TEST_F(DragObserverTest, RectangleHitsFromTheMinEdgeUpToButNotOnTheMaxEdge) {
    // 100 x 50 around (200, 100): x 150..250, y 75..125.
    ObserverCollider* b = button("btn", {200, 100});
    struct Case {
        const char* what;
        Vec3 at;
        bool hit;
    };
    const Case cases[] = {
        {"centre", {200, 100, 0}, true},
        {"left edge", {150, 100, 0}, true},
        {"bottom edge", {200, 75, 0}, true},
        {"bottom-left corner", {150, 75, 0}, true},
        {"just inside the right edge", {249.99f, 100, 0}, true},
        {"right edge", {250, 100, 0}, false},
        {"top edge", {200, 125, 0}, false},
        {"left of it", {149.99f, 100, 0}, false},
        {"z is ignored", {200, 100, 500}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(b->HitTest(c.at), c.hit);
    }
}

TEST_F(DragObserverTest, RectangleScalesWithTheObjectOnlyAndIgnoresRotation) {
    SceneObject* parent = world.createObject("parent");
    // The parent's scale moves the button, 100 * 3 and 50 * 3, but must not enlarge its rectangle.
    parent->setLocalScale({3, 3, 3});
    ObserverCollider* b = button("btn", {0, 0}, {100, 50});
    b->object().setParent(parent, false);
    b->object().setLocalPosition({100, 50, 0});  // world (300, 150)
    b->object().setLocalScale({2, 2, 1});
    b->object().setLocalEulerAngles({0, 0, 45});
    b->ColliderPos = {10, 0, 0};
    // Centre 300 + 10 * 2 = 320, 200 x 100 (the parent's 3 does not count): x 220..420,
    // y 100..200, unrotated.
    const Bounds box = b->RecalculateBounds();
    EXPECT_NEAR(box.center().x, 320, 1e-3);
    EXPECT_NEAR(box.center().y, 150, 1e-3);
    EXPECT_NEAR(box.size().x, 200, 1e-3);
    EXPECT_NEAR(box.size().y, 100, 1e-3);
    EXPECT_TRUE(b->HitTest(Vec3{220, 100, 0}));
    EXPECT_TRUE(b->HitTest(Vec3{419, 199, 0}));  // a corner the rotation would have cut off
    // 420 and 200 are the max edges, which stay outside for a scaled rectangle as well.
    EXPECT_FALSE(b->HitTest(Vec3{420, 150, 0}));
    EXPECT_FALSE(b->HitTest(Vec3{320, 200, 0}));
}

TEST_F(DragObserverTest, ATapOnAButtonRaisesItsDownThenUpAndTheRightNameIsSeen) {
    button("btnPlay", {200, 100});
    button("btnShop", {600, 100});
    // x 610 lies within btnShop's 550..650 and far from btnPlay, which ends at 250.
    script("2 touch 0 began 610 110\n4 touch 0 ended 610 110\n");
    runTo(3);
    EXPECT_EQ(screen.calls, (Calls{"down:btnShop"}));
    EXPECT_EQ(dispatcher->Touches[0].CurrentState, FingerState::FingerDown);
    EXPECT_TRUE(dispatcher->Touches[0].Running);
    runTo(5);
    EXPECT_EQ(screen.calls, (Calls{"down:btnShop", "up:btnShop"}));
    EXPECT_EQ(running(), 0);
    // A slot keeps its last state after the touch is over; Running is what tells whether it is in
    // use.
    EXPECT_EQ(dispatcher->Touches[0].CurrentState, FingerState::Ended);
    EXPECT_FALSE(screen.cancelled.back());
}

// Such a touch is never seen as held between two frames, so the dispatcher has to handle both of
// its events in one step. The second pair of lines asks the same of the mouse.
TEST_F(DragObserverTest, APressAndAReleaseInOneFrameBothArrive) {
    button("btn", {200, 100});
    script(
        "3 touch 0 began 200 100\n3 touch 0 ended 200 100\n"
        "6 mouse 0 down 210 100\n6 mouse 0 up 210 100\n");
    runTo(4);
    EXPECT_EQ(screen.calls, (Calls{"down:btn", "up:btn"}));
    runTo(7);
    EXPECT_EQ(screen.calls, (Calls{"down:btn", "up:btn", "down:btn", "up:btn"}));
    EXPECT_EQ(running(), 0);
}

TEST_F(DragObserverTest, EightTouchesTakeTheSlotsAndANinthIsIgnoredForItsWholeLife) {
    int ncDowns = 0, ncUps = 0;
    // The NC events are for touches that get no client. The first eight land at x 100..450, y 300,
    // well away from the button at (1000, 600).
    dispatcher->NCTouchDown +=
        ObserverColliderTouchEventHandler::keyed(&ncDowns, [&](ObserverTouch&) { ++ncDowns; });
    dispatcher->NCTouchUp +=
        ObserverColliderTouchEventHandler::keyed(&ncUps, [&](ObserverTouch&) { ++ncUps; });
    button("btn", {1000, 600});
    std::string text;
    for (int id = 0; id < 8; ++id)
        text +=
            "1 touch " + std::to_string(id) + " began " + std::to_string(100 + id * 50) + " 300\n";
    text +=
        "2 touch 8 began 1000 600\n"  // the ninth, on the button
        "3 touch 8 moved 1010 600\n"
        "4 touch 3 ended 250 300\n"   // a slot frees
        "5 touch 8 ended 1010 600\n"  // the ninth ends without having counted
        "6 touch 9 began 1000 600\n"  // a new touch takes the freed slot
        "7 touch 9 ended 1000 600\n";
    script(text);
    runTo(3);
    EXPECT_EQ(running(), 8);
    EXPECT_EQ(ncDowns, 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dispatcher->Touches[static_cast<std::size_t>(i)].FingerId, i);
        EXPECT_EQ(dispatcher->Touches[static_cast<std::size_t>(i)].TouchId, i);
    }
    // Without a slot the ninth touch cannot be found by its id, although it is still on the
    // screen.
    EXPECT_EQ(dispatcher->FindObserverTouch(8), -1);
    runTo(6);
    EXPECT_EQ(running(), 7);
    // This one is touch 3 ending in frame 4. The ninth ended in frame 5 and adds nothing, just as
    // its start added nothing to the downs.
    EXPECT_EQ(ncUps, 1);
    EXPECT_TRUE(screen.calls.empty());  // the ninth never reached the button
    runTo(7);
    // Touch 3 held slot 3, the only free one, so the index a touch gets need not match its finger
    // id.
    EXPECT_EQ(dispatcher->FindObserverTouch(9), 3);
    EXPECT_EQ(screen.calls, (Calls{"down:btn"}));
    runTo(8);
    EXPECT_EQ(screen.calls, (Calls{"down:btn", "up:btn"}));
}

TEST_F(DragObserverTest, ATouchThatSlidesOffStillReleasesItsButtonAfterItsMoves) {
    ObserverCollider* b = button("btn", {200, 100});
    Calls moves;
    // BeginMove comes with the first move (frame 2), Moving with the next (frame 3) and EndMove
    // with the release (frame 4), hence one entry of each.
    b->BeginMove += ObserverColliderTouchEventHandler::keyed(
        &moves, [&](ObserverTouch&) { moves.push_back("begin"); });
    b->Moving += ObserverColliderTouchEventHandler::keyed(
        &moves, [&](ObserverTouch&) { moves.push_back("moving"); });
    b->EndMove += ObserverColliderTouchEventHandler::keyed(&moves, [&](ObserverTouch&) {
        moves.push_back("end");
        // Only the down has been noted by now. If TouchUp were raised before EndMove, there would
        // be two calls here.
        EXPECT_TRUE(screen.calls.size() == 1);  // immediately before TouchUp
    });
    script(
        "1 touch 0 began 200 100\n2 touch 0 moved 400 300\n3 touch 0 moved 900 500\n"
        "4 touch 0 ended 900 500\n");
    runTo(5);
    EXPECT_EQ(moves, (Calls{"begin", "moving", "end"}));
    EXPECT_EQ(screen.calls, (Calls{"down:btn", "up:btn"}));
    // The start stays where the finger went down, while the last position follows it far off the
    // button.
    EXPECT_NEAR(dispatcher->Touches[0].StartPos.x, 200, 1e-3);
    EXPECT_NEAR(dispatcher->Touches[0].LastPos.x, 900, 1e-3);
    EXPECT_NEAR(dispatcher->Touches[0].LastPos.y, 500, 1e-3);
}

TEST_F(DragObserverTest, ASecondFingerOnAHeldButtonGetsNoClientUnlessTheFirstAllowsIt) {
    button("btn", {200, 100});
    int ncDowns = 0;
    dispatcher->NCTouchDown +=
        ObserverColliderTouchEventHandler::keyed(&ncDowns, [&](ObserverTouch&) { ++ncDowns; });
    script("1 touch 0 began 200 100\n2 touch 1 began 210 100\n4 touch 2 began 220 100\n");
    runTo(3);
    EXPECT_EQ(screen.calls, (Calls{"down:btn"}));
    // The second finger is on the button, yet it counts as a touch without a client because the
    // first still holds it.
    EXPECT_EQ(ncDowns, 1);
    EXPECT_FALSE(dispatcher->Touches[1].TouchCollider);
    // The flag is read from the touch that holds the button. Set after frame 2, it lets in finger
    // 2, which lands in frame 4, but brings no late press for finger 1: two downs in all, not
    // three.
    dispatcher->Touches[0].AllowManyTouches = true;
    runTo(5);
    EXPECT_EQ(screen.calls, (Calls{"down:btn", "down:btn"}));
}

TEST_F(DragObserverTest, TheNearestUsableClientOnTheMaskIsChosen) {
    button("back", {200, 100}, {100, 50}, 5);
    button("front", {200, 100}, {100, 50}, 1);
    // This button and the next two lie nearer than "front" (z 0, -1 and -2 against 1), so skipping
    // any one of the checks for active, enabled or layer would pick the wrong client.
    ObserverCollider* hidden = button("hidden", {200, 100}, {100, 50}, 0);
    ObserverCollider* off = button("off", {200, 100}, {100, 50}, -1);
    ObserverCollider* masked = button("masked", {200, 100}, {100, 50}, -2);
    masked->object().setLayer(5);
    dispatcher->LayerMask = ~(1 << 5);
    script("1 touch 0 began 200 100\n2 touch 0 ended 200 100\n");
    // The two are switched off only after frame 0, so that the count at the end covers clients
    // that registered first and were hidden later.
    runTo(1);  // every client has started and registered
    hidden->object().setActive(false);
    off->setEnabled(false);
    runTo(3);
    EXPECT_EQ(screen.calls, (Calls{"down:front", "up:front"}));
    EXPECT_EQ(dispatcher->ObserverClients().size(), 5u);  // hidden ones stay registered
}

TEST_F(DragObserverTest, TheMouseDrivesSlotSevenAsFingerZeroInBottomLeftPixels) {
    button("btn", {200, 100});
    script("1 mouse 0 down 180 90\n2 mouse move 300 95\n3 mouse 0 up 300 95\n");
    runTo(2);
    // A reference into the dispatcher's own slots, so the checks further down see the slot as it
    // is after later frames.
    const ObserverTouch& m = dispatcher->Touches[DragObserver::MouseTouchIndex];
    EXPECT_TRUE(m.Running);
    EXPECT_EQ(m.FingerId, 0);
    EXPECT_EQ(m.SystemTouchId, -1);
    EXPECT_NEAR(m.StartPos.x, 180, 1e-3);
    EXPECT_NEAR(m.StartPos.y, 90, 1e-3);
    EXPECT_EQ(dispatcher->MouseButton(), 0);
    EXPECT_EQ(screen.calls, (Calls{"down:btn"}));
    // The move in frame 2 takes the mouse to x 300, past the button's edge at 250; the release in
    // frame 3 must still reach the button.
    runTo(3);
    EXPECT_EQ(m.CurrentState, FingerState::FingerMove);
    runTo(4);
    EXPECT_EQ(screen.calls, (Calls{"down:btn", "up:btn"}));
    EXPECT_EQ(dispatcher->MouseButton(), -1);
    EXPECT_FALSE(m.Running);
}

// The two reasons are tested apart. In frames 2 and 3 the finger at (900, 500) keeps the mouse
// out; it is lifted in frame 4, so in frames 6 and 7 only EmulateMouse does.
TEST_F(DragObserverTest, TheMouseIsNotReadWhileAFingerIsDownOrWhenNotEmulated) {
    button("btn", {200, 100});
    script(
        "1 touch 0 began 900 500\n2 mouse 0 down 200 100\n3 mouse 0 up 200 100\n"
        "4 touch 0 ended 900 500\n6 mouse 1 down 200 100\n7 mouse 1 up 200 100\n");
    runTo(5);
    EXPECT_TRUE(screen.calls.empty());
    dispatcher->EmulateMouse = false;
    runTo(8);
    EXPECT_TRUE(screen.calls.empty());
}

TEST_F(DragObserverTest, LosingFocusCancelsEveryTouchWithItsTouchUp) {
    button("fire", {200, 100});
    button("pause", {600, 100});
    script(
        "1 touch 0 began 200 100\n1 mouse 0 down 900 500\n2 touch 1 began 610 100\n5 focus lost\n");
    runTo(3);
    EXPECT_EQ(running(), 2);  // the mouse waits while a finger is down
    runTo(5);
    EXPECT_TRUE(Input::hasFocus());
    EXPECT_EQ(screen.calls, (Calls{"down:fire", "down:pause"}));
    // The downs are dropped from the record, so what follows comes from the frame of the focus
    // loss alone.
    screen.calls.clear();
    screen.cancelled.clear();
    world.step();  // frame 5
    EXPECT_TRUE(Input::focusLost());
    EXPECT_FALSE(Input::hasFocus());
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(screen.calls, (Calls{"up:fire", "up:pause"}));
    // Buttons get their TouchUp even now, or a held one would stay pressed; the cancelled flag
    // lets a handler tell this from a real release, as in the tap test, where it is false.
    EXPECT_EQ(screen.cancelled, (std::vector<bool>{true, true}));
    EXPECT_EQ(Input::touchCount(), 2);  // listed once more, as cancelled
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Canceled);
    // The script never releases the mouse button, so it is the focus loss that clears it.
    EXPECT_FALSE(Input::getMouseButton(0));
    // The loss is reported for one frame only, and the cancelled touches leave the list with it.
    world.step();
    EXPECT_FALSE(Input::focusLost());
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(DragObserverTest, InstanceIsFoundOnceAndNamesItsAbsence) {
    EXPECT_EQ(DragObserver::Instance(), dispatcher);
    // The instance was already found above, so the next call must notice that it is gone and not
    // hand out the old pointer.
    world.destroyImmediate(&dispatcher->object());
    LogCapture log;
    EXPECT_EQ(DragObserver::Instance(), nullptr);
    EXPECT_TRUE(log.contains(
        "[DragObserver] Could not locate an DragObserver object. You have to have exactly one "
        "DragObserver in the scene.",
        LogLevel::Error));
}

TEST_F(DragObserverTest, HandlersRunInOrderAddedAndRemovalTakesTheLastOccurrence) {
    ObserverCollider* b = button("btn", {200, 100});
    Calls order;
    struct Named {
        Calls* out;
        std::string name;
        void on(ObserverTouch&) { out->push_back(name); }
    } first{&order, "first"}, second{&order, "second"};
    const auto h1 = ObserverColliderTouchEventHandler::of(&first, &Named::on);
    const auto h2 = ObserverColliderTouchEventHandler::of(&second, &Named::on);
    b->Click += h1;
    b->Click += h2;
    b->Click += h1;
    // The list was first, second, first and is now first, second. Removing the earliest match
    // instead would leave second, first.
    b->Click -= h1;
    // Added during a raise: called from the next one.
    b->Click +=
        ObserverColliderTouchEventHandler::keyed(&order, [&](ObserverTouch&) { b->Click += h2; });
    ObserverTouch t;
    b->OnClick(t);
    EXPECT_EQ(order, (Calls{"first", "second"}));
    order.clear();
    b->OnClick(t);
    // The handler added by the first raise runs now. The one added during this raise waits for the
    // next in turn.
    EXPECT_EQ(order, (Calls{"first", "second", "second"}));
    // Removed during a raise by an earlier handler: still called by that raise, not the next.
    TouchEvent e;
    Calls seen;
    e += ObserverColliderTouchEventHandler::keyed(&e, [&](ObserverTouch&) {
        seen.push_back("remover");
        e -= h2;
    });
    e += h2;
    order.clear();
    e.raise(t);
    e.raise(t);
    // The remover runs in both raises; in the second its removal finds nothing left to take out,
    // which must do no harm.
    EXPECT_EQ(seen, (Calls{"remover", "remover"}));
    EXPECT_EQ(order, (Calls{"second"}));
    EXPECT_EQ(e.handlerCount(), 1);
}

// A screen component whose handlers sit on buttons that outlive it (a popup's owner destroyed
// while its buttons stay): once it is gone its handlers never run, and the events drop them.
int g_screenPresses = 0;
// The count is kept in a global because the component is already gone when the test reads it.
class PressCounter : public Component {
  public:
    void pressed(ObserverTouch&) { ++g_screenPresses; }
};
IR_COMPONENT(PressCounter) {}

TEST_F(DragObserverTest, HandlersOfADestroyedComponentNeverRunAndAreDropped) {
    ObserverCollider* b = button("btn", {200, 100});
    world.run(1);
    g_screenPresses = 0;
    struct Case {
        const char* what;
        bool objectToo;
    };
    for (Case c : {Case{"component destroyed", false}, Case{"its object destroyed", true}}) {
        SCOPED_TRACE(c.what);
        SceneObject* owner = world.createObject("screen");
        auto* counter = owner->addComponent<PressCounter>();
        b->TouchDown += ObserverColliderTouchEventHandler::of(counter, &PressCounter::pressed);
        // Counted with the new handler in, so one fewer is expected once its component is gone.
        const int handlers = b->TouchDown.handlerCount();
        // Presses the client directly, without a scripted touch; the slot it returns is needed to
        // release it again.
        const int slot = dispatcher->pressClient(*b);
        dispatcher->releaseClient(slot);
        EXPECT_EQ(g_screenPresses, 1);
        if (c.objectToo)
            world.destroy(owner);
        else
            world.destroy(counter);
        // Destruction is not immediate: it is carried out when the world runs its next frame.
        world.run(1);  // freed
        const int again = dispatcher->pressClient(*b);
        dispatcher->releaseClient(again);
        EXPECT_EQ(g_screenPresses, 1);
        EXPECT_EQ(b->TouchDown.handlerCount(), handlers - 1);
        g_screenPresses = 0;
    }
    // Two cases with two presses each, and a down and an up for every press: 2 * 2 * 2 = 8.
    EXPECT_EQ(screen.calls.size(), 8u) << "the other screen's handlers still run";
}

// A button leaves the dispatcher it registered with when it is destroyed.
TEST_F(DragObserverTest, ADestroyedButtonLeavesItsDispatcher) {
    ObserverCollider* kept = button("kept", {200, 100});
    ObserverCollider* gone = button("gone", {400, 100});
    world.run(1);
    ASSERT_EQ(dispatcher->ObserverClients().size(), 2u);
    world.destroy(&gone->object());
    world.run(1);
    ASSERT_EQ(dispatcher->ObserverClients().size(), 1u);
    EXPECT_EQ(dispatcher->ObserverClients()[0].get(), kept);
}

TEST_F(DragObserverTest, MultiTouchMembersNotifyTheirGroupAndCanKeepQuiet) {
    button("btn", {200, 100});
    script("1 touch 0 began 200 100\n1 touch 1 began 900 500\n3 touch 0 ended 200 100\n");
    runTo(2);
    // Made after frame 1, when both fingers are down: finger 0 on the button in slot 0, finger 1
    // on empty ground in slot 1.
    ObserverMultiTouch* group = dispatcher->CreateMultiTouch(std::vector<int>{0, 1});
    ASSERT_NE(group, nullptr);
    std::vector<int> modified;
    group->TouchDelegate = [&](ObserverMultiTouch& g) { modified.push_back(g.ModifiedTouchIdx); };
    dispatcher->Touches[0].SendMessagesWhileMultiTouch = false;
    runTo(4);
    EXPECT_EQ(screen.calls, (Calls{"down:btn"}));  // its TouchUp is held back
    // The group hears of the lifted finger although the button does not.
    EXPECT_EQ(modified, (std::vector<int>{0}));
    // Finger 1 is the only one still down and it belongs to the group, so there is no free touch
    // to return. Once the group ends, its slot 1 is found.
    EXPECT_EQ(dispatcher->GetFirstNonMultiTouch(), -1);
    dispatcher->EndMultiTouch(*group);
    EXPECT_EQ(dispatcher->GetFirstNonMultiTouch(), 1);
    EXPECT_FALSE(group->Running);
}

// With UsePhysics a ray through the touch finds objects by their colliders; of a physics hit
// and a rectangle the nearer z wins, the rectangle on a tie.
class DragObserverPhysicsTest : public InputSceneTest {
  protected:
    // Declared in the derived fixture, so it is built after the world it works on and destroyed
    // before it.
    std::unique_ptr<PhysicsWorld> physics = makePhysicsSubsystem(world);
};

TEST_F(DragObserverPhysicsTest, ARayFindsCollidersAndTheNearerOfBothCandidatesWins) {
    SceneObject* cube = world.createObject("cube");
    cube->setPosition({600, 400, 5});
    cube->addComponent<BoxCollider>()->size = {100, 100, 10};  // its face towards us at z = 0
    auto* oc = cube->addComponent<ObserverCollider>();         // no rectangle: the ray only
    // Only the down is connected. The cube's release in frame 3 is therefore not noted and does
    // not show up among the calls expected after runTo(7).
    oc->TouchDown +=
        ObserverColliderTouchEventHandler::of(&screen, &ButtonScreen::processButtonsDown);
    // At z 20 it lies behind the cube's face at z 0, so the first touch goes to the cube.
    ObserverCollider* flat = button("flat", {600, 400}, {100, 50}, 20);
    dispatcher->UsePhysics = true;
    script(
        "2 touch 0 began 600 400\n3 touch 0 ended 600 400\n"
        "5 touch 0 began 600 400\n6 touch 0 ended 600 400\n"
        "8 touch 0 began 600 400\n9 touch 0 ended 600 400\n");
    runTo(3);
    EXPECT_EQ(screen.calls, (Calls{"down:cube"}));
    EXPECT_TRUE(dispatcher->PhysicsHit());
    EXPECT_TRUE(dispatcher->Touches[0].IsPhysics);
    EXPECT_NEAR(dispatcher->LastHit().point.z, 0, 1e-3);
    flat->object().setPosition({600, 400, -1});  // nearer than the hit: the rectangle wins
    screen.calls.clear();
    runTo(7);
    EXPECT_EQ(screen.calls, (Calls{"down:flat", "up:flat"}));
    EXPECT_FALSE(dispatcher->PhysicsHit());
    oc->setEnabled(false);  // a switched-off collider is not a candidate
    // Back behind the cube's face, where it lost to the cube at first; it gets the touch now only
    // because the cube no longer counts.
    flat->object().setPosition({600, 400, 30});
    screen.calls.clear();
    runTo(10);
    EXPECT_EQ(screen.calls, (Calls{"down:flat", "up:flat"}));
}

}  // namespace
}  // namespace ir::test
