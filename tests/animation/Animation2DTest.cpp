// Frame animation: frame geometry, the quad, playback forward and reverse, once and looping,
// hiding, placement, the armed callback, pause, and the checks on numbers and rates.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Log.h"
#include "tests/animation/Animation2DTestSupport.h"

namespace ir::anim::test {
namespace {

using F = AnimationFlags;

// Checks Animation2D from the geometry of a single frame up to playback, pause, interpolation and
// cloning. Frames are first built from pixel numbers and their rectangles compared with a small
// tolerance, since the divisions are inexact in float. The later tests put a sprite in a world
// that ticks 0.25 s at a time, set or play a frame, and read back the mesh, the material, the
// object's position and what the listeners counted. Expected values rest on the shared test
// frames, where frame i shows texture column i and has its place at x = i + 1.
void expectRect(const Rect& r, float x, float y, float xMax, float yMax) {
    EXPECT_NEAR(r.x, x, 1e-5f);
    EXPECT_NEAR(r.y, y, 1e-5f);
    EXPECT_NEAR(r.xMax, xMax, 1e-5f);
    EXPECT_NEAR(r.yMax, yMax, 1e-5f);
}

// --- frames from the pixel description ---

TEST(Animation2DFrameTest, ACentredSpriteGetsItsPlacementQuadAndTextureRectangle) {
    // 20 x 10 pixels anchored at (10, 5), placed at (100, 50), on a 200 x 100 sheet at (40, 20).
    Animation2DFrame f(2, "a", 100, 1, 1, 0, 10, 5, "", 100, 50, 200, 100, 20, 10, 40, 20);
    EXPECT_EQ(f.MaterialIndex, 2);
    EXPECT_NEAR(f.Correct.x, 0, 1e-6f);
    EXPECT_NEAR(f.Correct.y, 0, 1e-6f);
    // The numbers fit 10 pixels to a unit: x is the placement less the anchor, (100 - 10) / 10 =
    // 9. World y runs up while pixel rows run down, so a larger pixel y gives a smaller
    // FramePos.y.
    EXPECT_NEAR(f.FramePos.x, 9, 1e-5f);
    EXPECT_NEAR(f.FramePos.y, 27.5f, 1e-5f);
    // ptRect holds two corner vectors from the quad's centre, not a rectangle: (x, y) is the
    // bottom left and (xMax, yMax) the bottom right. The top corners are their negatives, so four
    // numbers describe the whole 2 x 1 quad.
    expectRect(f.ptRect, -1, -0.5f, 1, -0.5f);
    // U runs from 40 / 200 to 60 / 200. V counts from the bottom of the sheet, so rows 20 to 30
    // become 1 - 30 / 100 = 0.7 and 1 - 20 / 100 = 0.8.
    expectRect(f.uvRect, 0.2f, 0.7f, 0.3f, 0.8f);
    EXPECT_FALSE(f.WindingCCW());
    EXPECT_TRUE(f.Flags & FrameFlags::WindingCW);
}

TEST(Animation2DFrameTest, ANegativeScaleMirrorsTheTextureAndWindsCounterClockwise) {
    Animation2DFrame f(0, "", 100, -1, 1, 0, 10, 5, "", 100, 50, 200, 100, 20, 10, 40, 20);
    EXPECT_TRUE(f.WindingCCW());
    expectRect(f.uvRect, 0.3f, 0.7f, 0.2f, 0.8f);
    // W = -2: the corner vectors swap sides.
    expectRect(f.ptRect, 1, -0.5f, -1, -0.5f);
}

TEST(Animation2DFrameTest, TextureRectanglesCountFromTheTopLeftOfTheSheet) {
    Animation2DFrame f(0, "", 100, 1, 1, 0, 32, 16, "", 0, 0, 256, 256, 64, 32, 0, 0);
    expectRect(f.uvRect, 0, 0.875f, 0.25f, 1);
}

TEST(Animation2DFrameTest, AnAngleTurnsTheQuadClockwiseAboutItsCentre) {
    Animation2DFrame f(0, "", 100, 1, 1, 90, 10, 5, "", 100, 50, 200, 100, 20, 10, 0, 0);
    // The 2 x 1 quad stands 1 wide and 2 high; the top-left corner (vertex 0 = -pB) is now at
    // the top right.
    const Vec2 pA{f.ptRect.x, f.ptRect.y}, pB{f.ptRect.xMax, f.ptRect.yMax};
    // A clockwise quarter turn takes (x, y) to (y, -x): the top-left corner (-1, 0.5) goes to
    // (0.5, 1), and the bottom-left (-1, -0.5), held in pA, to (-0.5, 1).
    EXPECT_NEAR(-pB.x, 0.5f, 1e-5f);
    EXPECT_NEAR(-pB.y, 1.0f, 1e-5f);
    EXPECT_NEAR(pA.x, -0.5f, 1e-5f);
    EXPECT_NEAR(pA.y, 1.0f, 1e-5f);
}

TEST(Animation2DFrameTest, AnOffCentreAnchorRotatesItsCorrection) {
    // Anchored at the left edge's middle: the centre sits 1 unit right of the anchor, and after
    // a quarter turn clockwise 1 unit below it.
    Animation2DFrame f(0, "", 100, 1, 1, 90, 0, 5, "", 100, 50, 200, 100, 20, 10, 0, 0);
    EXPECT_NEAR(f.Correct.x, 0, 1e-5f);
    EXPECT_NEAR(f.Correct.y, -1, 1e-5f);
}

TEST(Animation2DFrameTest, AZeroTextureSizeIsLoggedAndLeavesNoTextureRectangle) {
    LogCapture log;
    Animation2DFrame f(0, "", 100, 1, 1, 0, 10, 5, "", 100, 50, 0, 100, 20, 10, 0, 0);
    EXPECT_TRUE(log.contains("texture size is 0", LogLevel::Error));
    // Dividing by a width of 0 would put infinity or NaN in the rectangle, from where it could
    // reach the mesh's texture coordinates.
    EXPECT_TRUE(std::isfinite(f.uvRect.x) && std::isfinite(f.uvRect.yMax));
}

// --- the quad ---

class Animation2DTest : public Animation2DFixture {};

TEST_F(Animation2DTest, AnUprightFrameWritesAClockwiseQuadCentredOnItsOrigin) {
    Animation2D& a = sprite({{10, F::EVENT_ONCE, 2}});
    a.LocalTransform = false;  // the quad sits at FramePos (1, 16)
    a.SetFrame(0, 0);
    const auto& p = a.annMesh->positions();
    EXPECT_EQ(p[0], Vec3(0.5f, 16.5f, 0));  // top left
    EXPECT_EQ(p[1], Vec3(0.5f, 15.5f, 0));  // bottom left
    EXPECT_EQ(p[2], Vec3(1.5f, 15.5f, 0));  // bottom right
    EXPECT_EQ(p[3], Vec3(1.5f, 16.5f, 0));  // top right
    EXPECT_EQ(a.Winding, WindingMode::CW);
    // Both triangles run clockwise on screen: top left, top right, bottom left, then top right,
    // bottom right, bottom left. With back faces culled, the reverse order would make the quad
    // disappear.
    EXPECT_EQ(a.annMesh->indices(), std::vector<std::uint32_t>({0, 3, 1, 3, 2, 1}));
    const Rect& r = a.uvRect;
    EXPECT_EQ(a.annMesh->uvs()[0], Vec2(r.x, r.yMax));
    EXPECT_EQ(a.annMesh->uvs()[2], Vec2(r.xMax, r.y));
    EXPECT_EQ(a.annMesh->problem(), "");
}

TEST_F(Animation2DTest, AMirroredFrameSwitchesWindingAndTextureColumnAndTheNextSwitchesBack) {
    Animation2D& a = sprite({{10, F::EVENT_ONCE, 2}});
    a.EventsAsset->Events[0].Frames[1] = indexedFrame(1, true);
    a.SetFrame(0, 1);
    EXPECT_EQ(a.Winding, WindingMode::CCW);
    // A negative width puts vertex 0 at the top right, which would turn the usual index order
    // counterclockwise on screen. Swapping the last two indices of each triangle makes both
    // clockwise again.
    EXPECT_EQ(a.annMesh->indices(), std::vector<std::uint32_t>({0, 1, 3, 3, 1, 2}));
    const Rect& r = a.uvRect;  // mirrored: x is the right edge
    EXPECT_GT(r.x, r.xMax);
    EXPECT_EQ(a.annMesh->uvs()[0], Vec2(r.xMax, r.yMax));
    // Vertex 0 lands on the right, showing the texture's left edge: the picture is mirrored.
    EXPECT_GT(a.annMesh->positions()[0].x, a.annMesh->positions()[2].x);
    a.SetFrame(0, 0);
    EXPECT_EQ(a.Winding, WindingMode::CW);
    EXPECT_EQ(a.annMesh->indices(), std::vector<std::uint32_t>({0, 3, 1, 3, 2, 1}));
}

TEST_F(Animation2DTest, FramesTakeTheirMaterialFromTheAsset) {
    Animation2D& a = sprite({{10, F::EVENT_ONCE, 2}});
    auto second = std::make_shared<Material>("second", "2D/UnlitAlpha Opacity");
    a.EventsAsset->Materials.push_back(second);
    a.EventsAsset->Events[0].Frames[1].MaterialIndex = 1;
    a.SetFrame(0, 0);
    EXPECT_EQ(a.annMeshFilter->sharedMaterial(), a.EventsAsset->Materials[0]);
    a.SetFrame(0, 1);
    EXPECT_EQ(a.annMeshFilter->sharedMaterial(), second);
}

TEST_F(Animation2DTest, EveryComponentBuildsItsOwnMeshAndColourTintsItsVertices) {
    Animation2D& a = sprite({{10, F::EVENT_ONCE, 1}}, "a");
    Animation2D& b = sprite({{10, F::EVENT_ONCE, 1}}, "b");
    ASSERT_TRUE(a.annMesh && b.annMesh);
    // SetFrame and SetColor write into the vertices, so two sprites with a common mesh would
    // overwrite each other's frame and tint.
    EXPECT_NE(a.annMesh, b.annMesh);
    EXPECT_EQ(a.annMeshFilter->mesh, a.annMesh);
    EXPECT_EQ(a.annMesh->name(), "a");
    a.SetColor({1, 0, 0, 0.5f});
    for (const Vec4& c : a.annMesh->colors()) EXPECT_EQ(c, Vec4(1, 0, 0, 0.5f));
}

// --- placement ---

TEST_F(Animation2DTest, WithoutStayOnPositionTheObjectStaysAndWithItJumpsToEachFrame) {
    Animation2D& a = sprite({{10, F::EVENT_ONCE, 3}});
    a.object().setLocalPosition({5, 6, 7});
    a.SetFrame(0, 2);
    EXPECT_EQ(a.object().localPosition(), Vec3(5, 6, 7));
    a.stayOnPosition = true;
    a.SetFrame(0, 2);
    EXPECT_EQ(a.object().localPosition(), Vec3(3, 16, 0));
    EXPECT_EQ(a.CurrentPosition(), Vec3(3, 16, 0));
}

// --- playback ---

TEST_F(Animation2DTest, AQuarterSecondTickAtTenFramesASecondAdvancesTwoFramesAndKeepsTheRest) {
    Animation2D& a = sprite({{10, F::EVENT_ONCE, 4}});
    a.Play(0);
    step();
    EXPECT_EQ(a.CurrentFrame, 2);
    EXPECT_EQ(shownFrame(a), 2);
    // At 0.1 s a frame, 0.25 s pays for two frames. The remaining 0.05 s is carried into the next
    // tick, so that playback does not fall behind the clock.
    EXPECT_NEAR(a.elapsedTime, 0.05f, 1e-5f);
    EXPECT_TRUE(a.IsPlaying());
}

// The event's own flags and those given to Play are separate columns because playback obeys both:
// the loop row loops although Play gets EVENT_ONCE, and the reverse loop takes looping from the
// event and direction from Play.
struct PlaybackCase {
    const char* name;
    AnimationFlags eventFlags;
    AnimationFlags playFlags;
    int ticks;
    std::vector<int> framesSeen;  // FrameChanged, in order, from the start
    int finished;
    bool playing;
    bool active;
};

class Animation2DPlayback : public Animation2DFixture,
                            public ::testing::WithParamInterface<PlaybackCase> {};

TEST_P(Animation2DPlayback, RunsTheEventAsItsFlagsSay) {
    const PlaybackCase& c = GetParam();
    // 4 frames at 4 a second: one frame per 0.25 s tick.
    Animation2D& a = sprite({{4, c.eventFlags, 4}});
    std::vector<int> seen;
    int finished = 0;
    // The listeners go in before Play because Play reports its starting frame as a change; that is
    // the first entry of each framesSeen.
    a.AddFrameChanged(this, [&](Animation2D& s) { seen.push_back(s.CurrentFrame); });
    a.AddFinished(this, [&](Animation2D&) { ++finished; });
    a.Play(0, 0.25f, c.playFlags);
    step(c.ticks);
    EXPECT_EQ(seen, c.framesSeen);
    EXPECT_EQ(finished, c.finished);
    EXPECT_EQ(a.IsPlaying(), c.playing);
    EXPECT_EQ(container()->Contains(&a), c.playing);
    EXPECT_EQ(a.object().activeSelf(), c.active);
}

// In the loop row, nine ticks add nine entries to the starting frame 0, and the wraps from 3 to 0
// on ticks 4 and 8 count as two finishes. The rows without a loop end on tick 4 but run longer,
// which shows that nothing more is reported after the end.
INSTANTIATE_TEST_SUITE_P(Flags, Animation2DPlayback,
                         ::testing::Values(PlaybackCase{"OnceEndsOnTheLastFrame",
                                                        F::EVENT_ONCE,
                                                        F::EVENT_ONCE,
                                                        6,
                                                        {0, 1, 2, 3},
                                                        1,
                                                        false,
                                                        true},
                                           PlaybackCase{"HideAfterStoppedHidesAtTheEnd",
                                                        F::EVENT_HIDE_AFTER_STOPPED,
                                                        F::EVENT_ONCE,
                                                        6,
                                                        {0, 1, 2, 3},
                                                        1,
                                                        false,
                                                        false},
                                           PlaybackCase{"LoopWrapsAndReportsEachWrap",
                                                        F::EVENT_LOOP,
                                                        F::EVENT_ONCE,
                                                        9,
                                                        {0, 1, 2, 3, 0, 1, 2, 3, 0, 1},
                                                        2,
                                                        true,
                                                        true},
                                           PlaybackCase{"ReverseStartsOnTheLastFrameAndCountsDown",
                                                        F::EVENT_ONCE,
                                                        F::EVENT_REVERSE,
                                                        5,
                                                        {3, 2, 1, 0},
                                                        1,
                                                        false,
                                                        true},
                                           PlaybackCase{"ReverseLoopWrapsToTheLastFrame",
                                                        F::EVENT_LOOP,
                                                        F::EVENT_REVERSE,
                                                        5,
                                                        {3, 2, 1, 0, 3, 2},
                                                        1,
                                                        true,
                                                        true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Animation2DTest, StopOnAnIdleAnimationStillReportsFinished) {
    Animation2D& a = sprite({{10, F::EVENT_ONCE, 2}});
    int finished = 0;
    a.AddFinished(this, [&](Animation2D&) { ++finished; });
    // Stop reports even when nothing is playing, and the argument false keeps it silent, so these
    // two calls give one report.
    a.Stop();
    a.Stop(false);
    EXPECT_EQ(finished, 1);
}

TEST_F(Animation2DTest, TheArmedCallbackFiresOncePerPassAndAnyStopDisarmsIt) {
    Animation2D& a = sprite({{4, F::EVENT_LOOP, 4}});
    std::vector<long long> calls;
    // Play has to come before SetEvent: it begins with a stop, and a stop clears the armed
    // callback.
    a.Play(0);
    a.SetEvent(3, [&](Animation2D& s) {
        EXPECT_EQ(s.CurrentFrame, 3);
        calls.push_back(world.frameCount());
    });
    step(8);  // frame 3 is reached on ticks 3 and 7
    // The frame count starts from 0, so ticks 3 and 7 read 2 and 6. The callback stays armed
    // across the loop's wrap.
    EXPECT_EQ(calls, std::vector<long long>({2, 6}));
    a.Stop(false);
    // A disarmed eventFrame holds -100; being negative, it cannot match a frame number.
    EXPECT_EQ(a.eventFrame, -100);
    a.Play(0);
    step(4);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(Animation2DTest, PlayFromFrameSafeClampsAndPlayFromFrameKeepsEventAndRate) {
    Animation2D& a = sprite({{4, F::EVENT_ONCE, 4}, {2, F::EVENT_ONCE, 3}});
    a.Play(1, 0.5f, F::EVENT_LOOP);
    a.PlayFromFrameSafe(40);
    EXPECT_EQ(a.CurrentFrame, 2);
    EXPECT_EQ(a.CurrentEvent, 1);
    // Despite its name, currentFps holds seconds per frame: the 0.5 passed to Play comes back
    // unchanged.
    EXPECT_EQ(a.currentFps, 0.5f);
    EXPECT_TRUE(a.currentFlags & F::EVENT_LOOP);
    a.PlayFromFrameSafe(-3);
    EXPECT_EQ(a.CurrentFrame, 0);
}

TEST_F(Animation2DTest, AutoplayPlaysTheStartEventWhenTheComponentStarts) {
    Animation2D& a = sprite({{4, F::EVENT_ONCE, 4}, {4, F::EVENT_LOOP, 2}});
    a.CurrentEvent = 1;
    a.Autoplay = true;
    EXPECT_FALSE(a.IsPlaying());
    step();  // starts run at the first frame
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_EQ(a.CurrentEvent, 1);
}

// --- mends: what the plain reading left open or wrong ---

TEST_F(Animation2DTest, BadEventAndFrameNumbersAreLoggedAndChangeNothing) {
    Animation2D& a = sprite({{4, F::EVENT_ONCE, 3}});
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"Play of a missing event", [&] { a.Play(5); }},
        {"Play of a missing frame", [&] { a.Play(0, 7); }},
        {"Play of a negative frame", [&] { a.Play(0, -1, 0.1f, F::EVENT_ONCE); }},
        {"PlayFromFrame past the end", [&] { a.PlayFromFrame(3); }},
        {"SetFrame of a missing frame", [&] { a.SetFrame(9); }},
        {"SetFrame of a missing event", [&] { a.SetFrame(2, 0); }},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case ties the count of one to that call alone. The sprite is
        // shared, so a call that changed it would also upset the cases after it.
        LogCapture log;
        c.call();
        EXPECT_EQ(log.count("Animation2D."), 1u) << c.what;
        EXPECT_FALSE(a.IsPlaying()) << c.what;
        EXPECT_EQ(a.CurrentEvent, 0) << c.what;
        EXPECT_EQ(a.CurrentFrame, 0) << c.what;
    }
    LogCapture log;
    a.EventsAsset = nullptr;
    a.Play();
    EXPECT_TRUE(log.contains("no EventsAsset", LogLevel::Error));
    EXPECT_FALSE(a.IsPlaying());
}

TEST_F(Animation2DTest, AnEventThatLeavesItsAssetDuringPlaybackStopsWithOneLogLine) {
    Animation2D& a = sprite({{4, F::EVENT_LOOP, 3}});
    a.Play(0);
    // The new asset has no events, so event 0 vanishes under a running playback. The first tick
    // must stop it, because a playback left running would log again on each of the three ticks.
    a.EventsAsset = makeAsset({});
    LogCapture log;
    step(3);
    EXPECT_EQ(log.count("is not in its asset"), 1u);
    EXPECT_FALSE(a.IsPlaying());
}

TEST_F(Animation2DTest, AHandlerThatRestartsPlaybackIsNotOverriddenByTheOldFrame) {
    Animation2D& a = sprite({{10, F::EVENT_ONCE, 6}});
    a.Play(0);
    int restarts = 0;
    a.SetEvent(2, [&](Animation2D& s) {
        ++restarts;
        s.Play(0, 4);  // from frame 4; a stop disarms, so this runs once
    });
    step();  // 0.25 s: frame 1, then frame 2 fires the handler
    EXPECT_EQ(restarts, 1);
    // The tick had already reached frame 2, with 0.05 s left over, when the handler restarted at
    // frame 4. The update has to notice the restart and drop both, or it would show frame 2 over
    // frame 4.
    EXPECT_EQ(a.CurrentFrame, 4);
    EXPECT_EQ(shownFrame(a), 4);
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_EQ(a.elapsedTime, 0.0f);  // the new playback's clock, not the old remainder
    step();                          // 0.25 s more from frame 4: frame 5 and the end
    EXPECT_EQ(a.CurrentFrame, 5);
    EXPECT_FALSE(a.IsPlaying());
}

TEST_F(Animation2DTest, AHandlerThatStopsPlaybackLeavesTheFrameWhereItWas) {
    Animation2D& a = sprite({{10, F::EVENT_ONCE, 6}});
    a.Play(0);
    // The callback runs when CurrentFrame has moved on but the mesh has not yet been written, so a
    // stop here leaves frame 0 on screen.
    a.SetEvent(1, [](Animation2D& s) { s.Stop(false); });
    step();
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_EQ(shownFrame(a), 0);
}

struct RateCase {
    const char* name;
    float eventFps;  // frames per second of the event
    AnimationFlags flags;
    int endFrame;
    int finished;
    bool playing;
};

class Animation2DRates : public Animation2DFixture,
                         public ::testing::WithParamInterface<RateCase> {};

// Frames of zero or negative length can never use up a tick's time, so stepping until the time is
// spent would not end. Such a rate makes one full pass per tick instead: a once event goes to its
// last frame, and a loop comes back to frame 0 with one finish reported.
TEST_P(Animation2DRates, ANonPositiveRateRunsToTheEndInOneTickAndNeverSpins) {
    const RateCase& c = GetParam();
    Animation2D& a = sprite({{c.eventFps, c.flags, 5}});
    int finished = 0;
    a.AddFinished(this, [&](Animation2D&) { ++finished; });
    a.Play(0);
    step();
    EXPECT_EQ(a.CurrentFrame, c.endFrame);
    EXPECT_EQ(shownFrame(a), c.endFrame);
    EXPECT_EQ(finished, c.finished);
    EXPECT_EQ(a.IsPlaying(), c.playing);
}

// NaN gives false in ordered comparisons, so a guard written as rate <= 0 would let it through;
// the last row covers that.
INSTANTIATE_TEST_SUITE_P(
    Rates, Animation2DRates,
    ::testing::Values(RateCase{"ZeroOnce", 0, F::EVENT_ONCE, 4, 1, false},
                      RateCase{"NegativeOnce", -8, F::EVENT_ONCE, 4, 1, false},
                      RateCase{"ZeroReverse", 0, F::EVENT_REVERSE, 0, 1, false},
                      // One wrap per tick: back at the start, still playing.
                      RateCase{"ZeroLoop", 0, F::EVENT_LOOP, 0, 1, true},
                      RateCase{"NotANumberLoop", std::nanf(""), F::EVENT_LOOP, 0, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Animation2DTest, AnExplicitRateOfZeroSecondsPerFrameAlsoEndsAtOnce) {
    Animation2D& a = sprite({{10, F::EVENT_HIDE_AFTER_STOPPED, 5}});
    // The f matters: a float as second argument is the seconds per frame, while an int, as in
    // Play(0, 4), is the frame to start from.
    a.Play(0, 0.0f);
    step();
    EXPECT_EQ(a.CurrentFrame, 4);
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_FALSE(a.object().activeSelf());
}

TEST_F(Animation2DTest, ASecondPauseKeepsWhatTheFirstSavedAndResumePlaysAgain) {
    Animation2D& a = sprite({{4, F::EVENT_LOOP, 4}});
    a.Play(0);
    a.OnPause(nullptr);
    EXPECT_TRUE(a.IsPaused());
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_FALSE(container()->Contains(&a));
    EXPECT_FALSE(a.annMeshFilter->enabled());
    a.OnPause(nullptr);
    // The second pause finds the animation already stopped. If it saved that state, WasPlaying
    // would turn false and the resume would not start playback again.
    EXPECT_TRUE(a.WasPlaying);
    a.OnResume(nullptr);
    EXPECT_FALSE(a.IsPaused());
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_TRUE(a.annMeshFilter->enabled());
    a.OnResume(nullptr);  // no pause to undo
    EXPECT_TRUE(a.IsPlaying());
}

TEST_F(Animation2DTest, PausingAHiddenAnimationLeavesItHiddenOnResume) {
    Animation2D& a = sprite({{4, F::EVENT_LOOP, 4}});
    a.Hide();
    a.OnPause(nullptr);
    a.OnResume(nullptr);
    EXPECT_FALSE(a.object().activeSelf());
    EXPECT_FALSE(a.IsPlaying());
}

// --- interpolation ---

TEST_F(Animation2DTest, WithInterpolationAllowedTheObjectGlidesBetweenFramePositions) {
    // The container has to exist with its permission before Play, which otherwise makes one that
    // does not allow interpolation.
    world.createObject("container")->addComponent<AnimationContainer>()->AllowInterpolations = true;
    Animation2D& a = sprite({{2, F::EVENT_ONCE, 3}});  // 0.5 s a frame
    a.Interpolate = true;
    a.object().setLocalPosition({0, 0, 4});
    a.Play(0);
    EXPECT_EQ(a.object().localPosition(), Vec3(1, 16, 4));  // frame 0's place, z kept
    step();                                                 // 0.25 s: half way to frame 1
    EXPECT_EQ(a.CurrentFrame, 0);
    // Frame 0 lies at x = 1 and frame 1 at x = 2, and 0.25 s is half of a 0.5 s frame, hence 1.5.
    EXPECT_NEAR(a.object().localPosition().x, 1.5f, 1e-5f);
    step();  // frame 1, no way yet
    EXPECT_EQ(a.CurrentFrame, 1);
    EXPECT_EQ(shownFrame(a), 1);
    EXPECT_NEAR(a.object().localPosition().x, 2.0f, 1e-5f);
    step(5);
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_EQ(a.CurrentFrame, 2);
}

TEST_F(Animation2DTest, InterpolationNeedsTheContainersPermissionAndReverseAlwaysStepsFrames) {
    Animation2D& a = sprite({{2, F::EVENT_ONCE, 3}});
    a.Interpolate = true;
    a.Play(0);
    EXPECT_FALSE(a.CanInterpolate());  // the container Play made does not allow it
    container()->AllowInterpolations = true;
    EXPECT_TRUE(a.CanInterpolate());
    // Interpolation is allowed by now, yet reverse starts on frame 2 and goes down one whole frame
    // for every two ticks.
    a.Play(0, 0.5f, F::EVENT_REVERSE);
    step(2);
    EXPECT_EQ(a.CurrentFrame, 1);
    step(2);
    EXPECT_EQ(a.CurrentFrame, 0);
}

// --- copies ---

TEST_F(Animation2DTest, CloneAnimationOnlyShowsTheSameFrameOnItsOwnMesh) {
    SceneObject* parent = world.createObject("parent");
    Animation2D& a = sprite({{4, F::EVENT_ONCE, 4}});
    a.object().setParent(parent);
    a.object().setLocalPosition({2, 3, 4});
    a.SetFrame(0, 2);
    Animation2D* copy = a.CloneAnimationOnly();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->object().name(), "sprite");
    EXPECT_EQ(copy->object().parent(), parent);
    EXPECT_EQ(copy->object().localPosition(), Vec3(2, 3, 4));
    // The copy shares the asset but not the mesh; with a common mesh, a frame change on either
    // object would show on both.
    EXPECT_NE(copy->annMesh, a.annMesh);
    EXPECT_EQ(copy->EventsAsset, a.EventsAsset);
    EXPECT_EQ(copy->CurrentFrame, 2);
    EXPECT_EQ(shownFrame(*copy), 2);
    EXPECT_EQ(copy->annMeshFilter->sharedMaterial(), a.annMeshFilter->sharedMaterial());
    Animation2D* twin = a.Clone();
    EXPECT_EQ(twin->object().name(), "sprite(Clone)");
    EXPECT_EQ(shownFrame(*twin), 2);
}

// A hitch that jumps past the end of a once event still leaves its last frame on screen.
TEST_F(Animation2DTest, AnInterpolatingPlaybackEndsOnItsLastFrameAfterAHitch) {
    world.createObject("container")->addComponent<AnimationContainer>()->AllowInterpolations = true;
    Animation2D& a = sprite({{8, F::EVENT_ONCE, 4}});  // 0.125 s a frame, 0.5 s in all
    a.Interpolate = true;
    std::vector<int> seen;
    a.AddFrameChanged(&seen, [&](Animation2D& src) { seen.push_back(src.CurrentFrame); });
    a.Play(0);
    step(3);  // 0.75 s in one go would be a hitch; three quarter-second ticks are two
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_EQ(a.CurrentFrame, 3);
    EXPECT_EQ(shownFrame(a), 3);
    EXPECT_NEAR(a.object().localPosition().x, 4.0f, 1e-5f);
    // An interpolating playback finds its frame from the elapsed time: 0.25 / 0.125 = 2 skips
    // frame 1, and at 0.5 s the index would be 4, so it is held at the last frame, 3.
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 3}));
}

TEST_F(Animation2DTest, AnInterpolatingPlaybackStartsFromTheFrameItWasAskedFor) {
    world.createObject("container")->addComponent<AnimationContainer>()->AllowInterpolations = true;
    Animation2D& a = sprite({{2, F::EVENT_ONCE, 4}});  // 0.5 s a frame
    a.Interpolate = true;
    a.Play(0, 2);
    EXPECT_EQ(a.CurrentFrame, 2);
    EXPECT_EQ(shownFrame(a), 2);
    step();  // half way from frame 2 to frame 3
    EXPECT_EQ(a.CurrentFrame, 2);
    // Frame 2 lies at x = 3 and frame 3 at x = 4. The clock has to begin at frame 2's time;
    // counted from zero, it would put the object between frames 0 and 1.
    EXPECT_NEAR(a.object().localPosition().x, 3.5f, 1e-5f);
    step();
    EXPECT_EQ(a.CurrentFrame, 3);
    EXPECT_EQ(shownFrame(a), 3);
}

// Rates at which a tick would step frames without end (the frame time vanishes against the
// clock) or millions of times: at most one pass over the event per tick.
TEST_F(Animation2DTest, AHugeFrameRateStepsAtMostOnePassPerTick) {
    struct Case {
        const char* name;
        bool fromAsset;
        float rate;  // frames a second (asset) or seconds a frame (Play)
    };
    // At 1e8 frames a second, a 0.25 s tick owes 25 million frames. At the higher rates a frame is
    // so short that subtracting it from 0.25 in float changes nothing, so a loop that counts the
    // time down would never end.
    const Case cases[] = {{"asset fps 1e8", true, 1e8f},
                          {"asset fps 1e12", true, 1e12f},
                          {"asset fps 1e30", true, 1e30f},
                          {"play with 1e-30 s a frame", false, 1e-30f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Animation2D& a = sprite({{c.fromAsset ? c.rate : 10.0f, F::EVENT_LOOP, 3}}, c.name);
        int changes = 0;
        a.AddFrameChanged(&changes, [&](Animation2D&) { ++changes; });
        if (c.fromAsset)
            a.Play(0);
        else
            a.Play(0, c.rate, F::EVENT_LOOP);
        step(4);
        EXPECT_TRUE(a.IsPlaying());
        // Play reports one change, and each of the four ticks may add at most the event's three
        // frames: 1 + 4 * 3 = 13. The lower bound asks for at least one change per tick.
        EXPECT_LE(changes, 1 + 4 * 3);
        EXPECT_GE(changes, 1 + 4);
        // This sprite goes on looping in the same world while later cases step it, and its handler
        // refers to a counter that dies with this iteration.
        a.RemoveFrameChanged(&changes);
    }
}

}  // namespace
}  // namespace ir::anim::test
