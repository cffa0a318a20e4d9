// The effect keyframes and commands: what each changes, when each completes.
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "tests/animation/AnimateTestSupport.h"

namespace ir::anim::test {

// A float field to ease, and a counter of the 2D animation's frame requests.
class AnimTestGauge : public Component {
  public:
    float value = 0;
    // An int on purpose: an eased-float keyframe that names it has to log that there is no such
    // float field and leave it at 0.
    int count = 0;
};
class AnimTestSprite : public Component {
  public:
    int frames = 0;
    // Reached through its registered name, since no test calls it. The rotation test compares the
    // tally with its number of updates.
    void SetFrame() { ++frames; }
};
// The strings are what the keyframes look fields up by and what their error messages quote, so
// renaming one here breaks the tests that pass "value" or "count".
IR_COMPONENT(AnimTestGauge) {
    c.field("value", &AnimTestGauge::value);
    c.field("count", &AnimTestGauge::count);
}
IR_COMPONENT(AnimTestSprite) {
    c.op("SetFrame", &AnimTestSprite::SetFrame);
}

namespace {

using A = Animate;

// Compares each axis on its own, so a failure shows which one is off. The tolerance is absolute,
// not relative to the size of the vector.
void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The angle in degrees of the turn that leads from one rotation to the other. A unit quaternion
// holds half the angle: a quarter turn against no turn gives a dot of cos 45° = 0.7071, acos gives
// 45°, doubled 90°. The absolute value makes q and -q, which are the same rotation, count as 0
// apart.
float angleBetween(Quat a, Quat b) {
    // Rounding can lift the dot of two normalized quaternions just above 1, where acos returns
    // NaN, hence the cap. Close to 1 the result is coarse: the next float below 1 already reads as
    // about 0.04 degrees. A tolerance of 1e-3 therefore passes only if the dot rounds to 1, while
    // 0.05 allows one such step.
    const float dot = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2 * std::acos(dot) * kRadToDeg;
}

class KeyframeTypesTest : public AnimateFixture {
  protected:
    // Updates until the keyframe completes; the number of its completing update.
    int updatesToFinish(const A::KeyFramePtr& k, int limit = 200) {
        // Drops what earlier runs in the same test reported, so that finishedIds() afterwards
        // lists this run alone.
        finished.clear();
        animate->StartKeyFrame(k);
        for (int n = 1; n <= limit; ++n) {
            world.step();
            // Looked at after the step, so a keyframe that completes in its very first update
            // counts as 1, not 0.
            if (!animate->IsPlaying(k)) return n;
        }
        // Still playing at the limit. No test expects a negative count, so a keyframe that hangs
        // fails the comparison instead of looping for ever.
        return -1;
    }
    // Sets the material as the shared one, so the renderer draws the caller's own object and tests
    // can compare material pointers.
    MeshRenderer& renderer(SceneObject& o, std::shared_ptr<Material> m) {
        auto* r = o.addComponent<MeshRenderer>();
        r->setSharedMaterial(std::move(m));
        return *r;
    }
};

// --- fraction style ---

TEST_F(KeyframeTypesTest, MoveToFinishesOnTheUpdateThatPassesItsDurationExactlyOnTarget) {
    SceneObject& box = make("box", {1, 1, 1});
    auto move = std::make_shared<A::MoveToKeyFrame>(1, &box, Vec3{3, -1, 5}, 2);
    // Speed 2: half a second; 0.5 s after two updates is not past it, 0.75 s after three is.
    EXPECT_EQ(updatesToFinish(move), 3);
    // Compared exactly: 0.75 s at speed 2 is 1.5 times the way, and the box must stand on the
    // target, neither beyond it nor a rounding error short.
    EXPECT_EQ(box.localPosition(), Vec3(3, -1, 5));
    EXPECT_EQ(finishedIds(), std::vector<int>{1});
}

TEST_F(KeyframeTypesTest, FractionKindsInterpolateFromWhereTheyStarted) {
    SceneObject& box = make("box", {0, 0, 0});
    box.setLocalScale(Vec3(1));
    // Three kinds on one object run side by side. At speed 0.5 a frame of 0.25 s is 0.125 of the
    // way: 8 x 0.125 = 1 for the position, 1 + 2 x 0.125 = 1.25 for the scale and 90 x 0.125 =
    // 11.25 degrees for the turn.
    animate->MoveTo(1, &box, {8, 0, 0}, 0.5f);
    animate->ScaleTo(2, &box, {3, 3, 3}, 0.5f);
    animate->RotateTo(3, &box, angleAxis(90, {0, 1, 0}), 0.5f);
    run(1);
    expectNear(box.localPosition(), {1, 0, 0});
    expectNear(box.localScale(), Vec3(1.25f));
    EXPECT_NEAR(angleBetween(box.localRotation(), angleAxis(11.25f, {0, 1, 0})), 0, 0.05f);
    runToEnd();
    EXPECT_EQ(box.localPosition(), Vec3(8, 0, 0));
    EXPECT_EQ(box.localScale(), Vec3(3));
    EXPECT_NEAR(angleBetween(box.localRotation(), angleAxis(90, {0, 1, 0})), 0, 1e-3f);
}

TEST_F(KeyframeTypesTest, ARotationThatCannotConvergeFinishesWhenItsTimeIsUp) {
    // The same turn written with the other sign: the slerp ends on -Destination, which is the
    // same rotation but 360 degrees away by a plain dot product.
    SceneObject& box = make("box");
    const Quat dst = -angleAxis(90, {0, 1, 0});
    auto turn = std::make_shared<A::RotateToKeyFrame>(1, &box, dst, 1);
    // Speed 1 fills its second with the fourth frame of 0.25 s, and reaching it is enough here,
    // whereas the move above has to go past its half second.
    EXPECT_EQ(updatesToFinish(turn), 4);
    EXPECT_NEAR(angleBetween(box.localRotation(), dst), 0, 1e-3f);
}

TEST_F(KeyframeTypesTest, ScaleToFinishesWithinItsArrivalDistanceOrWhenTimeIsUp) {
    SceneObject& box = make("box");
    auto grow = std::make_shared<A::ScaleToKeyFrame>(1, &box, Vec3{3, 3, 3}, 1);
    EXPECT_EQ(updatesToFinish(grow), 4);
    EXPECT_EQ(box.localScale(), Vec3(3));
    // Close enough already at 0.6 of the way (0.04 units short).
    box.setLocalScale(Vec3(1));
    auto near = std::make_shared<A::ScaleToKeyFrame>(2, &box, Vec3{1.1f, 1, 1}, 2.4f);
    EXPECT_EQ(updatesToFinish(near), 1);
    // Completion closes the gap that is left: x goes from 1.06 to exactly 1.1.
    EXPECT_EQ(box.localScale(), Vec3(1.1f, 1, 1));
}

TEST_F(KeyframeTypesTest, ColorLerpEndsOnTheDestinationWithAlphaOne) {
    auto mat = std::make_shared<Material>("m", "Unlit/Color");
    mat->setColor("_Color", {0, 0, 1, 0.2f});
    auto fade = std::make_shared<A::ColorLerp>(1, mat, Color{1, 0, 0, 0.3f}, 2);
    animate->StartKeyFrame(fade);
    run(1);
    const Vec4 half = mat->mainColor();
    EXPECT_NEAR(half.r, 0.5f, 1e-5);
    EXPECT_NEAR(half.b, 0.5f, 1e-5);
    EXPECT_NEAR(half.a, 0.6f, 1e-5);  // halfway from 0.2 to 1, not to 0.3
    run(1);
    EXPECT_EQ(mat->mainColor(), Vec4(1, 0, 0, 1));
    // Two frames at speed 2 make exactly the whole way, and that ends a colour fade without a
    // further update.
    EXPECT_FALSE(animate->IsPlaying(fade));
}

TEST_F(KeyframeTypesTest, ColorAndAlphaKeyframesMatchByIdentifier) {
    auto mat = std::make_shared<Material>("m", "Unlit/Color");
    animate->AlphaTo(1, mat, 0, 1, 0, Ease::Linear);
    animate->AlphaTo(1, mat, 0.5f, 1, 0, Ease::Linear);
    EXPECT_EQ(animate->Animations.size(), 1u);
    animate->AlphaTo(2, mat, 0.5f, 1, 0, Ease::Linear);
    EXPECT_EQ(animate->Animations.size(), 2u);
    // An AlphaTo with identifier 2 is already playing, but a keyframe of another kind does not
    // replace it. The second ColorLerp does replace the first, so the count is two alphas and one
    // colour.
    animate->StartKeyFrame(std::make_shared<A::ColorLerp>(2, mat, Color{}, 1));
    animate->StartKeyFrame(std::make_shared<A::ColorLerp>(2, mat, Color{}, 1));
    EXPECT_EQ(animate->Animations.size(), 3u);
}

// --- rates and durations of zero or less ---

TEST_F(KeyframeTypesTest, ZeroOrNegativeRatesApplyTheEndValueOnTheFirstUpdate) {
    SceneObject& box = make("box", {1, 2, 3});
    SceneObject& cam = make("cam");
    auto* camera = cam.addComponent<Camera>();
    camera->orthographicSize = 5;
    auto* audio = cam.addComponent<AudioSource>();
    audio->volume = 1;
    auto mat = std::make_shared<Material>("m", "Unlit/Color");
    struct Case {
        const char* what;
        A::KeyFramePtr k;
    };
    // NaN is tried as well because ordered comparisons with it are false: a guard written as speed
    // <= 0 would let it through to the arithmetic.
    for (float speed : {0.0f, -2.0f, NAN}) {
        const Case cases[] = {
            {"MoveTo", std::make_shared<A::MoveToKeyFrame>(1, &box, Vec3{9, 9, 9}, speed)},
            {"ScaleTo", std::make_shared<A::ScaleToKeyFrame>(1, &box, Vec3{2, 2, 2}, speed)},
            {"RotateTo",
             std::make_shared<A::RotateToKeyFrame>(1, &box, angleAxis(30, {1, 0, 0}), speed)},
            {"ColorLerp", std::make_shared<A::ColorLerp>(1, mat, Color{0, 1, 0}, speed)},
            {"SizeCamOrtho", std::make_shared<A::SizeCamOrtho>(1, camera, 2, speed)},
            {"MusicFade", std::make_shared<A::MusicFade>(1, audio, 0.25f, speed)},
            {"AnnRotateTo", std::make_shared<A::AnnRotateToKeyFrame>(1, &box, 45, speed)},
        };
        // The cases play one after another in array order. RotateTo and AnnRotateTo turn the same
        // box, so the angle read below is the one left by the later of them, 45 about z.
        for (const Case& c : cases) EXPECT_EQ(updatesToFinish(c.k), 1) << c.what << " " << speed;
        EXPECT_EQ(box.localPosition(), Vec3(9, 9, 9));
        EXPECT_EQ(box.localScale(), Vec3(2));
        EXPECT_EQ(mat->mainColor(), Vec4(0, 1, 0, 1));
        EXPECT_EQ(camera->orthographicSize, 2);
        EXPECT_EQ(audio->volume, 0.25f);
        EXPECT_NEAR(box.localEulerAngles().z, 45, 1e-3f);
        // Moves the box off the target again, so that the next speed has a distance to cover.
        box.setLocalPosition({1, 2, 3});
    }
}

TEST_F(KeyframeTypesTest, ZeroOrNegativeDurationsEndTweensAtOnceWithoutEvaluatingACurve) {
    SceneObject& box = make("box", {1, 2, 3});
    auto* gauge = box.addComponent<AnimTestGauge>();
    auto mat = std::make_shared<Material>("m", "Unlit/Color");
    // These build a new keyframe for each run, with a delay of 0 and the length in seconds as the
    // argument that varies.
    auto move = [&](float s, Ease e) {
        return std::make_shared<A::MoveToKeyFrameParam>(1, &box, Vec3{4, 5, 6}, s, 0, e);
    };
    auto fade = [&](float s, Ease e) {
        return std::make_shared<A::AlphaToParam>(1, mat, 0.25f, s, 0, e);
    };
    auto ease = [&](float s) {
        return std::make_shared<A::EaseFloatKeyFrame>(1, "value", gauge, 3, 7, s, 3);
    };
    // Also in a paused frame, where the clocks stand still and only the test of the duration
    // keeps a curve from dividing by zero.
    for (float scale : {1.0f, 0.0f}) {
        world.setTimeScale(scale);
        for (float seconds : {0.0f, -1.0f}) {
            for (Ease e : {Ease::Linear, Ease::EaseInOutElastic, Ease::EaseOutBounce}) {
                EXPECT_EQ(updatesToFinish(move(seconds, e)), 1);
                EXPECT_EQ(box.position(), Vec3(4, 5, 6));
                EXPECT_EQ(updatesToFinish(fade(seconds, e)), 1);
                EXPECT_EQ(mat->mainColor().a, 0.25f);
                // Without this the next curve would start on its own target and the position check
                // could not tell whether the tween had done anything.
                box.setPosition({1, 2, 3});
            }
            EXPECT_EQ(updatesToFinish(ease(seconds)), 1);
            EXPECT_EQ(gauge->value, 7);
            gauge->value = 0;
        }
    }
}

TEST_F(KeyframeTypesTest, AFrameHitchNeverCarriesAKeyframePastItsEnd) {
    SceneObject& box = make("box");
    auto* gauge = box.addComponent<AnimTestGauge>();
    auto mat = std::make_shared<Material>("m", "Unlit/Color");
    // Elastic and back curves overshoot their target on the way, so the exact end values below
    // show that the end is set and not read off the curve.
    auto move = animate->MoveTo(1, &box, {10, 0, 0}, 1, 0, Ease::EaseOutElastic);
    auto alpha = animate->AlphaTo(2, mat, 0.0f, 1, 0, Ease::EaseOutBack);
    animate->StartKeyFrame(std::make_shared<A::EaseFloatKeyFrame>(3, "value", gauge, 0, 10, 1, 2));
    run(1);
    world.setTimeScale(12);  // one frame of 3 s
    run(1);
    // 0.25 s and then 3 s have passed, 3.25 times the length of each keyframe.
    EXPECT_EQ(box.position(), Vec3(10, 0, 0));
    EXPECT_EQ(mat->mainColor().a, 0.0f);
    EXPECT_EQ(gauge->value, 10);
    EXPECT_TRUE(animate->Animations.empty());
}

// --- eased tweens ---

TEST_F(KeyframeTypesTest, EasedTweensWaitTheirDelayThenFollowTheirCurve) {
    struct Case {
        Ease ease;
        float delay;
        // The first update at which the value differs from its start. With a delay of 1 s the
        // fourth update falls exactly on the end of the delay, where the curve is still at 0, so
        // the fifth is the first to move. Without a delay it is the first.
        int firstMovingUpdate;
    };
    for (Case c :
         {Case{Ease::Linear, 1, 5}, Case{Ease::EaseInQuad, 1, 5}, Case{Ease::Linear, 0, 1}}) {
        SceneObject& box = make("box", {2, 0, 0});
        SceneObject& crate = make("crate");
        SceneObject& drum = make("drum");
        // Read before the tweens are built and with no step in between, so it is the moment their
        // delay counts from.
        const float start = Time::time();
        auto move = animate->MoveTo(1, &box, {6, 0, 0}, 2, c.delay, c.ease);
        auto turn = animate->RotateTo(2, &crate, {0, 90, 0}, 2, c.delay, c.ease);
        auto grow = animate->ScaleTo(3, &drum, {3, 1, 1}, 2, c.delay, c.ease);
        int n = 0;
        while (!animate->Animations.empty() && n < 50) {
            world.step();
            ++n;
            // The expected progress is worked out from the clock, apart from the tweens. In the
            // linear case with a delay of 1 s, update 7 is at 1.75 s, so t = 0.75 of 2 s, f =
            // 0.375 and the box is at 2 + 4 x 0.375 = 3.5. The clamp covers both the wait and the
            // extra update at the end.
            const float t = std::clamp(Time::time() - start - c.delay, 0.0f, 2.0f);
            const float f = Equations::ChangeFloat(t, 0, 1, 2, c.ease);
            if (n < c.firstMovingUpdate) {
                EXPECT_EQ(box.position(), Vec3(2, 0, 0)) << n;
                EXPECT_EQ(drum.localScale(), Vec3(1)) << n;
            } else {
                expectNear(box.position(), {2 + 4 * f, 0, 0});
                EXPECT_NEAR(crate.eulerAngles().y, 90 * f, 1e-2f) << n;
                expectNear(drum.localScale(), {1 + 2 * f, 1, 1});
            }
        }
        // 2 s after the delay lands on a frame: the curve's end there, then one more update.
        EXPECT_EQ(n, static_cast<int>((c.delay + 2) / 0.25f) + 1);
        EXPECT_EQ(box.position(), Vec3(6, 0, 0));
        EXPECT_EQ(drum.localScale(), Vec3(3, 1, 1));
        EXPECT_EQ(finishedIds(), (std::vector<int>{1, 2, 3}));
        finished.clear();
    }
}

TEST_F(KeyframeTypesTest, ATweenPlacedLateInASequenceJumpsToItsEnd) {
    SceneObject& box = make("box");
    auto move = std::make_shared<A::MoveToKeyFrameParam>(2, &box, Vec3{0, 4, 0}, 0.5f, 0,
                                                         Ease::EaseInOutQuad);
    animate->PlaySequence(1, {std::make_shared<A::DelayKeyframe>(3, 1), move});
    run(4);  // the delay ends; the tween, built at 0 s, is already past 0.5 s
    EXPECT_EQ(box.position(), Vec3(0));
    run(1);
    EXPECT_EQ(box.position(), Vec3(0, 4, 0));
    // The sequence reports after its last step, within the same update that ends the tween.
    EXPECT_EQ(finishedIds(), (std::vector<int>{3, 2, 1}));
}

TEST_F(KeyframeTypesTest, AnEndedTweenReportsCompletion) {
    SceneObject& box = make("box");
    auto move = animate->MoveTo(1, &box, {8, 0, 0}, 2, 0, Ease::Linear);
    run(1);
    const Vec3 frozen = box.position();
    // The box is at x = 1 by now, 0.25 s into 2 s over 8 units. Ending the tween does not take the
    // keyframe off the list by itself: the next update notices it and reports the completion as
    // usual.
    move->EndTween();
    run(1);
    EXPECT_FALSE(animate->IsPlaying(move));
    EXPECT_EQ(finishedIds(), std::vector<int>{1});
    EXPECT_EQ(box.position(), frozen);  // ended from outside: left where it was
    EXPECT_TRUE(move->Tween()->ended());
}

TEST_F(KeyframeTypesTest, AlphaToFadesTheMainColourAlphaOnly) {
    auto mat = std::make_shared<Material>("m", "Unlit/Color");
    mat->setColor("_Color", {0.2f, 0.4f, 0.6f, 1});
    auto fade = animate->AlphaTo(1, mat, 0, 1, 0, Ease::Linear);
    EXPECT_EQ(fade->Speed, 1);
    run(1);
    // A quarter of the second has taken a quarter of the alpha. The other three channels are
    // compared exactly, so they must be left as they were.
    EXPECT_EQ(mat->mainColor(), Vec4(0.2f, 0.4f, 0.6f, 0.75f));
    runToEnd();
    EXPECT_EQ(mat->mainColor(), Vec4(0.2f, 0.4f, 0.6f, 0));
    EXPECT_EQ(finishedIds(), std::vector<int>{1});
}

// --- approaches ---

TEST_F(KeyframeTypesTest, CamSizeAndMusicFadeApproachTheirTargets) {
    SceneObject& cam = make("cam");
    // The tag has to be set before CamSizeLerp is called without a camera, since that form looks
    // for the main one.
    cam.setTag("MainCamera");
    auto* camera = cam.addComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 10;
    auto* audio = cam.addComponent<AudioSource>();
    audio->volume = 1;
    auto size = animate->CamSizeLerp(1, 2, 1);  // the main camera
    auto fade = animate->AudioFade(2, audio, 0, 1);
    EXPECT_EQ(size->Cam.get(), camera);
    // The fraction grows with the elapsed time while the value it is applied to is the current
    // one, so the steps compound. Carried on, the size goes 10, 8, 5, 2.75 and then 2, where the
    // fraction reaches 1; a plain lerp from 10 would be at 6 after two updates.
    run(1);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 8);  // 10 + (2 - 10) x 0.25
    EXPECT_FLOAT_EQ(audio->volume, 0.75f);
    run(1);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5);  // 8 + (2 - 8) x 0.5
    EXPECT_FLOAT_EQ(audio->volume, 0.375f);
    runToEnd();
    EXPECT_EQ(camera->orthographicSize, 2);
    EXPECT_EQ(audio->volume, 0);
    // One per camera and per source: a second on the same one replaces the first.
    animate->CamSizeLerp(3, camera, 5, 1);
    // The identifiers differ, so it is the shared camera that makes the two match.
    animate->CamSizeLerp(4, camera, 6, 1);
    animate->AudioFade(5, audio, 1, 1);
    animate->AudioFade(6, audio, 1, 1);
    EXPECT_EQ(animate->Animations.size(), 2u);
}

TEST_F(KeyframeTypesTest, AMusicFadeOutsideZeroToOneFinishesWhenItsTimeIsUp) {
    SceneObject& music = make("music");
    auto* audio = music.addComponent<AudioSource>();
    audio->volume = 0.5f;
    // Opened before the keyframe is built, so it catches the message whether it is written on
    // construction or while playing.
    LogCapture log;
    auto fade = std::make_shared<A::MusicFade>(1, audio, 1.5f, 1);
    // The volume stops at 1 and cannot come near 1.5, so time has to end the fade, at the latest
    // with the fourth update of 0.25 s. The lower bound rejects the -1 of a fade that did not end.
    const int n = updatesToFinish(fade);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 4);
    EXPECT_EQ(audio->volume, 1);
    EXPECT_TRUE(log.contains("MusicFade 1: volume 1.500000 is outside 0 to 1", LogLevel::Error));
}

TEST(KeyframeTypesSmallFrames, RotateAroundTurnsInShrinkingStepsByEndAngleLessTheStartAngle) {
    ir::test::TempContent content;
    // A world of its own, because the shrinking steps need far shorter frames than the fixture's
    // 0.25 s. At speed 5 a frame of 0.02 s covers 0.1 of the angle still left.
    World world(WorldConfig{content.path(), 7, 0.02f});
    auto* animate = world.createObject("animator")->addComponent<Animate>();
    SceneObject* arm = world.createObject("arm");
    arm->setLocalPosition({3, 0, 0});
    arm->setLocalEulerAngles({0, 0, 30});
    animate->RotateAroundLerp(1, arm, {1, 0, 0}, {0, 0, 1}, 90, 5);
    float last = 30, lastStep = 1e9f;
    int n = 0;
    while (!animate->Animations.empty() && n < 500) {
        world.step();
        ++n;
        const float z = arm->localEulerAngles().z;
        // The steps are 6 degrees, then 5.4, then 4.86, each 0.9 of the one before. The check
        // stops well short of the end because the last update breaks the pattern: it also closes
        // the remaining 0.0046 degrees, which makes it larger than the step before it.
        if (n <= 40) {
            EXPECT_LT(z - last, lastStep) << n;
            lastStep = z - last;
        }
        last = z;
    }
    // 60 degrees about (1, 0, 0): the arm's end swings from (3, 0, 0) to (2, sqrt 3, 0).
    EXPECT_NEAR(arm->localEulerAngles().z, 90, 1e-3f);
    expectNear(arm->localPosition(), {2, std::sqrt(3.0f), 0}, 1e-4f);
    // 60 x 0.9^n < 0.005 first for n = 90.
    EXPECT_EQ(n, 90);
}

// --- camera settings ---

TEST_F(KeyframeTypesTest, CameraSettingsAppliesOnlyTheFlaggedSettingsAndCompletesAtOnce) {
    SceneObject& cam = make("cam", {1, 1, 1});
    auto* camera = cam.addComponent<Camera>();
    camera->fieldOfView = 60;
    const Quat turn = angleAxis(40, {0, 1, 0});
    // Carries a value for all four settings, each different from what the camera has, so a setting
    // applied without its flag would show.
    auto settings = std::make_shared<A::CameraSettings>(
        1, camera, 30, Vec3{5, 6, 7}, turn, Vec3{2, 2, 2},
        A::CameraSettingsFlags::Position | A::CameraSettingsFlags::Scale);
    EXPECT_EQ(updatesToFinish(settings), 1);
    EXPECT_EQ(cam.localPosition(), Vec3(5, 6, 7));
    EXPECT_EQ(cam.localScale(), Vec3(2));
    EXPECT_EQ(camera->fieldOfView, 60);
    EXPECT_EQ(cam.localRotation(), Quat(1, 0, 0, 0));
    // The same keyframe is started again with other flags, which must take effect: they are read
    // when it plays, not fixed at construction.
    settings->Flags = A::CameraSettingsFlags::Fov | A::CameraSettingsFlags::Rotation;
    EXPECT_EQ(updatesToFinish(settings), 1);
    EXPECT_EQ(camera->fieldOfView, 30);
    EXPECT_NEAR(angleBetween(cam.localRotation(), turn), 0, 1e-3f);
    // Any camera settings replace any other.
    EXPECT_TRUE(settings->IsEqual(A::CameraSettings(9, nullptr, 0, {}, {}, {}, {})));
}

// --- eased float fields ---

TEST_F(KeyframeTypesTest, EaseFloatDrivesARegisteredFloatFieldByName) {
    SceneObject& o = make("gauge");
    auto* gauge = o.addComponent<AnimTestGauge>();
    auto k = std::make_shared<A::EaseFloatKeyFrame>(1, "value", gauge, 2, 10, 1, 1);
    animate->StartKeyFrame(k);
    run(2);
    // Ease function 1 is the quadratic ease in. The curve takes the change, 10 - 2 = 8, not the
    // end value: halfway it gives 2 + 8 x 0.25 = 4.
    EXPECT_FLOAT_EQ(gauge->value, Equations::EaseInQuad(0.5f, 2, 8, 1));
    run(2);
    EXPECT_FLOAT_EQ(gauge->value, 10);  // at exactly the duration: the curve's own end
    EXPECT_TRUE(animate->IsPlaying(k));
    run(1);
    EXPECT_FALSE(animate->IsPlaying(k));
    // It does not match even itself, so starting one float ease does not replace another.
    EXPECT_FALSE(k->IsEqual(*k));
}

TEST_F(KeyframeTypesTest, EaseFloatWithABadIndexOrFieldLogsAndStops) {
    SceneObject& o = make("gauge");
    auto* gauge = o.addComponent<AnimTestGauge>();
    gauge->value = 5;
    struct Case {
        const char* field;
        int ease;
        const char* line;
    };
    const Case cases[] = {
        {"value", 4, "EaseFloatKeyFrame 1: ease function 4 is not one of 0 to 3"},
        {"value", -1, "EaseFloatKeyFrame 1: ease function -1 is not one of 0 to 3"},
        {"nope", 0, "EaseFloatKeyFrame 1: AnimTestGauge on 'gauge' has no float field 'nope'"},
        {"count", 0, "EaseFloatKeyFrame 1: AnimTestGauge on 'gauge' has no float field 'count'"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        auto k = std::make_shared<A::EaseFloatKeyFrame>(1, c.field, gauge, 0, 1, 1, c.ease);
        // Checked before the keyframe is started: the constructor is what reports the bad
        // argument.
        EXPECT_TRUE(log.contains(c.line, LogLevel::Error)) << c.line;
        // A keyframe that cannot work completes on its first update, so a sequence holding it
        // would not be stuck.
        EXPECT_EQ(updatesToFinish(k), 1) << c.line;
        EXPECT_EQ(gauge->value, 5) << c.line;
        EXPECT_EQ(gauge->count, 0) << c.line;
    }
    // A target destroyed meanwhile ends it too.
    auto k = std::make_shared<A::EaseFloatKeyFrame>(1, "value", gauge, 0, 1, 1, 0);
    world.destroyImmediate(&o);
    EXPECT_EQ(updatesToFinish(k), 1);
}

// --- 2D animation rotation ---

TEST_F(KeyframeTypesTest, AnnRotateToTurnsTheSpriteAndAsksForItsFrameEachUpdate) {
    SceneObject& o = make("sprite");
    o.setLocalEulerAngles({0, 0, 350});
    auto* sprite = o.addComponent<AnimTestSprite>();
    auto turn = animate->AnnRotateTo(1, &o, 20, 2);
    EXPECT_FLOAT_EQ(turn->StartPos, -10);  // the nearer way round, through 0
    run(1);
    EXPECT_NEAR(turn->current(), 5, 1e-4f);  // half the remaining 30 degrees
    EXPECT_NEAR(o.localEulerAngles().z, 5, 1e-3f);
    // runToEnd() counts its own updates and the one run above is added. The sprite must have been
    // asked once in each, the completing update included.
    const int n = runToEnd() + 1;
    EXPECT_NEAR(o.localEulerAngles().z, 20, 1e-3f);
    EXPECT_EQ(sprite->frames, n);
}

// --- texture cross-fades ---

class TextureLerpTest : public KeyframeTypesTest {
  protected:
    TextureLerpTest() {
        texA->setName("A");
        texB->setName("B");
        // The alpha of 0.5 matters: the fades derive their starting alpha from it, and 0.5 - 0.5 =
        // 0 makes them start from nothing.
        original->setColor("_Color", {0.9f, 0.8f, 0.7f, 0.5f});
        original->setTexture("_MainTex", texA);
        renderer(panel, original);
    }
    std::shared_ptr<Texture> texA = Texture::solid({1, 0, 0, 1});
    std::shared_ptr<Texture> texB = Texture::solid({0, 0, 1, 1});
    std::shared_ptr<Material> original = std::make_shared<Material>("panel", "Unlit/Texture");
    // Stands in for the panel's own material while a fade runs. Its shader takes two textures,
    // _MainTex for the old picture and _SubTex for the new one.
    std::shared_ptr<Material> crossFade =
        std::make_shared<Material>("fade", "2D/Zbuf/UnlitAlphaMulti");
    SceneObject& panel = make("panel");

    // A snapshot of what a fade leaves behind. Materials and textures are held as pointers and so
    // compared by identity; the defaulted comparison lets a test show that a further Stop() alters
    // none of it.
    struct EndState {
        const Material* shown;
        std::string shader;
        const Texture* mainTex;
        Vec4 color;
        std::string crossFadeShader;
        bool operator==(const EndState&) const = default;
    };
    // Reads the material the renderer draws, not the original by name, so a cross-fade material
    // left in place would show up here.
    EndState endState() {
        auto* r = panel.getComponent<Renderer>();
        const Material* m = r->drawnMaterial();
        return {m, std::string(m->shader().name), m->texture("_MainTex").get(), m->color("_Color"),
                std::string(crossFade->shader().name)};
    }
};

TEST_F(TextureLerpTest, CrossFadesThroughItsMaterialAndRestoresTheRenderer) {
    auto fade = std::make_shared<A::TextureLerp>(1, &panel, crossFade, texB, 1);
    animate->StartKeyFrame(fade);
    auto* r = panel.getComponent<Renderer>();
    EXPECT_EQ(r->drawnMaterial(), crossFade.get());
    EXPECT_EQ(crossFade->texture("_MainTex"), texA);
    EXPECT_EQ(crossFade->texture("_SubTex"), texB);
    EXPECT_FLOAT_EQ(fade->StartAlpha, 0.0f);  // 0.5 - the colour's alpha
    run(2);
    // Two frames are half of the second, and the cosine ease gives 1 - cos 45° = 0.2929 there, not
    // 0.5.
    EXPECT_NEAR(crossFade->color("_SubColor").a, Animate::Interpolations::Coserp(0, 1, 0.5f), 1e-5);
    runToEnd();
    const EndState byItself = endState();
    // The renderer has its own material back, but that material is changed: new shader, new
    // texture and alpha 1. Since it is the shared object, whatever else draws with it changes too.
    EXPECT_EQ(byItself.shown, original.get());
    EXPECT_EQ(byItself.shader, "2D/Zbuf/UnlitAlphaColoring");
    EXPECT_EQ(byItself.mainTex, texB.get());
    EXPECT_EQ(byItself.color, Vec4(0.9f, 0.8f, 0.7f, 1));
    EXPECT_EQ(byItself.crossFadeShader, "2D/Zbuf/UnlitAlphaMulti");
    // More stops change nothing.
    fade->Stop();
    EXPECT_EQ(endState(), byItself);
    EXPECT_EQ(finishedIds(), std::vector<int>{1});
}

TEST_F(TextureLerpTest, StoppedMidwayLeavesTheSameKindOfEndState) {
    auto fade = std::make_shared<A::TextureLerp>(1, &panel, crossFade, texB, 0.5f);
    animate->StartKeyFrame(fade);
    run(2);
    // Half a second at speed 0.5 is a quarter of the way. Stopping there does not go back to the
    // old texture; it jumps to the new one.
    animate->StopKeyFrame(fade);
    const EndState stopped = endState();
    EXPECT_EQ(stopped.shown, original.get());
    EXPECT_EQ(stopped.shader, "2D/Zbuf/UnlitAlphaColoring");
    EXPECT_EQ(stopped.mainTex, texB.get());
    EXPECT_EQ(stopped.crossFadeShader, "2D/Zbuf/UnlitAlphaMulti");
    fade->Stop();
    EXPECT_EQ(endState(), stopped);
}

TEST_F(TextureLerpTest, MatchesOnItsTargetNotOnItsTexture) {
    SceneObject& other = make("other");
    auto otherMat = std::make_shared<Material>("other", "Unlit/Texture");
    otherMat->setTexture("_MainTex", texA);  // the same source texture
    renderer(other, otherMat);
    auto fade1 = std::make_shared<A::TextureLerp>(1, &panel, crossFade, texB, 1);
    auto fade2 = std::make_shared<A::TextureLerp>(
        2, &other, std::make_shared<Material>("f2", "2D/Zbuf/UnlitAlphaMulti"), texB, 1);
    animate->StartKeyFrame(fade1);
    animate->StartKeyFrame(fade2);
    EXPECT_EQ(animate->Animations.size(), 2u);
    auto again = std::make_shared<A::TextureLerp>(3, &panel, crossFade, texA, 1);
    animate->StartKeyFrame(again);
    // Replaced although the identifier and the new texture both differ, because the target is the
    // same.
    EXPECT_FALSE(animate->IsPlaying(fade1));
    EXPECT_TRUE(animate->IsPlaying(fade2));
    // The other kind on the same target does not match.
    EXPECT_FALSE(again->IsEqual(A::TextureLerpNoAlpha(4, &panel, crossFade, texA, 1, Color{})));
}

TEST_F(TextureLerpTest, ALongFrameFinishesTheFadeInsteadOfWrappingItsCosine) {
    auto fade = std::make_shared<A::TextureLerp>(1, &panel, crossFade, texB, 1);
    animate->StartKeyFrame(fade);
    world.setTimeScale(16);  // 4 s in one frame: an unclamped fraction would turn back to 0
    run(1);
    EXPECT_FALSE(animate->IsPlaying(fade));
    EXPECT_EQ(fade->Alpha, fade->EndAlpha);
    EXPECT_EQ(endState().mainTex, texB.get());
}

TEST_F(TextureLerpTest, ReverseNowSwapsTheTextures) {
    auto fade = std::make_shared<A::TextureLerp>(1, &panel, crossFade, texB, 1);
    animate->StartKeyFrame(fade);
    run(1);
    const float elapsed = fade->Elapsed;
    // Without an argument the two textures trade places and the progress stays, so the picture
    // jumps to the mirrored mix.
    fade->ReverseNow();
    EXPECT_EQ(crossFade->texture("_MainTex"), texB);
    EXPECT_EQ(crossFade->texture("_SubTex"), texA);
    EXPECT_EQ(fade->Elapsed, elapsed);
    auto texC = Texture::solid({0, 1, 0, 1});
    const float alpha = fade->Alpha;
    // With a texture the progress is mirrored instead: 0.25 s done becomes 0.75, and the alpha
    // becomes 1 less what it was.
    fade->ReverseNow(texC);
    EXPECT_EQ(crossFade->texture("_SubTex"), texC);
    EXPECT_FLOAT_EQ(fade->Elapsed, 1 - elapsed);
    EXPECT_FLOAT_EQ(fade->Alpha, 1 - alpha);
}

TEST_F(TextureLerpTest, NoAlphaFadesInThroughItsOwnColour) {
    auto fade = std::make_shared<A::TextureLerpNoAlpha>(1, &panel, crossFade, texB, 1,
                                                        Color{0.1f, 0.2f, 0.3f, 0.9f});
    EXPECT_EQ(fade->StartColor, Color(1, 1, 1, 1));  // the cross-fade material's colour
    animate->StartKeyFrame(fade);
    // The given alpha of 0.9 is not used: the incoming colour starts at 0 here and ends at 1
    // below.
    EXPECT_EQ(crossFade->color("_SubColor"), Vec4(0.1f, 0.2f, 0.3f, 0));
    EXPECT_EQ(crossFade->color("_Color"), Vec4(0.9f, 0.8f, 0.7f, 0));  // alpha = 0.5 - 0.5
    run(2);
    EXPECT_NEAR(crossFade->color("_SubColor").a, Animate::Interpolations::Coserp(0, 1, 0.5f), 1e-5);
    runToEnd();
    // The original's own tint is gone, replaced by the colour given to the fade, whereas the plain
    // cross-fade keeps it.
    EXPECT_EQ(endState().color, Vec4(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(endState().mainTex, texB.get());
}

TEST_F(TextureLerpTest, StopBeforeStartChangesNothing) {
    // A plain local is enough, since it is not handed to the animator.
    A::TextureLerp fade(1, &panel, crossFade, texB, 1);
    fade.Stop();
    // A fade stopped midway puts the new texture and shader on this material. One that has not
    // started has taken nothing over and must not do so.
    EXPECT_EQ(panel.getComponent<Renderer>()->drawnMaterial(), original.get());
    EXPECT_EQ(original->texture("_MainTex"), texA);
    EXPECT_EQ(original->shader().name, "Unlit/Texture");
}

TEST_F(TextureLerpTest, ATargetWithoutARendererIsLoggedAndEnds) {
    SceneObject& bare = make("bare");
    LogCapture log;
    auto fade = std::make_shared<A::TextureLerp>(1, &bare, crossFade, texB, 1);
    EXPECT_EQ(updatesToFinish(fade), 1);
    EXPECT_TRUE(log.contains("TextureLerp 1: needs a target with a renderer", LogLevel::Error));
}

}  // namespace
// A tween keyframe that has played to its end and is started again plays its course again.
TEST_F(KeyframeTypesTest, AFinishedTweenKeyframeStartedAgainReplays) {
    SceneObject& box = make("box", {0, 0, 0});
    auto mat = std::make_shared<Material>("m", "Unlit/Color");
    auto move = animate->MoveTo(1, &box, {4, 0, 0}, 1, 0, Ease::Linear);
    auto alpha = animate->AlphaTo(2, mat, 0.0f, 1, 0, Ease::Linear);
    // Leaves both tweens with their time used up. Unless starting them again rewinds that time,
    // they would end at once on the next update.
    runToEnd();
    ASSERT_EQ(box.position(), Vec3(4, 0, 0));
    ASSERT_EQ(mat->mainColor().a, 0.0f);
    finished.clear();
    animate->StartKeyFrame(move);
    animate->StartKeyFrame(alpha);
    run(2);  // half way: 0.5 s of 1 s
    EXPECT_TRUE(animate->IsPlaying(move));
    EXPECT_TRUE(animate->IsPlaying(alpha));
    // The replay runs from the first start value, not from where the object is: the box stood at
    // 4, and a tween from 4 to 4 would read 4 here, not 2. In the same way the alpha comes down
    // from 1 again although it was already 0.
    EXPECT_NEAR(box.position().x, 2, 1e-4f);
    EXPECT_NEAR(mat->mainColor().a, 0.5f, 1e-4f);
    runToEnd();
    EXPECT_EQ(box.position(), Vec3(4, 0, 0));
    EXPECT_EQ(finishedIds(), (std::vector<int>{1, 2}));
}

}  // namespace ir::anim::test
