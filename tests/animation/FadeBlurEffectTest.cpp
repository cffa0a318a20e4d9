// BlurEffect: the ghost copies it makes of a 2D animation, their pulse, and showing, hiding,
// destroying and rebuilding them.
#include <gtest/gtest.h>

#include <string>

#include "animation/Animation2D.h"
#include "animation/AnimationAsset.h"
#include "animation/BlurEffect.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::anim {
namespace {

// Supplies a small looping animation and a sprite that carries both it and the effect under test.
class BlurEffectTest : public ir::test::WorldTest {
  protected:
    // The cache is cleared before the asset is written, so that a copy loaded earlier under the
    // same name cannot stand in for this one.
    BlurEffectTest() {
        AnimationAsset::ClearCache();
        // Four 32-pixel frames fill the 128-pixel sheet. At 10 frames a second one loop lasts 0.4
        // s, longer than CopiesFollowTheSourcesFrames runs.
        content.write("resources/animations/blurtest.yaml", R"(
sheet: [128, 32]
materials:
  - {shader: "Unlit/Transparent", textures: {_MainTex: {generate: solid, color: [1, 1, 1]}}}
events:
  - fps: 10
    flags: [EVENT_LOOP]
    frames:
      - {rect: [0, 0, 32, 32], position: [240, 160]}
      - {rect: [32, 0, 32, 32], position: [240, 160]}
      - {rect: [64, 0, 32, 32], position: [240, 160]}
      - {rect: [96, 0, 32, 32], position: [240, 160]}
)");
    }
    // Clears again so the asset does not stay cached for later tests.
    ~BlurEffectTest() override { AnimationAsset::ClearCache(); }

    // blurFields is pasted straight after the component's key, so it must be a YAML flow map on
    // one line, such as {Speed: 3}.
    BlurEffect& blurred(const std::string& blurFields = "{}") {
        loadText(R"(
objects:
  - name: sprite
    position: [1, 2, 3]
    components:
      - Animation2D: {EventsAsset: "animations/blurtest", Autoplay: true}
      - BlurEffect: )" +
                 blurFields + "\n");
        // This step counts in the timing of the tests: the effect has already had one frame when
        // they begin.
        world.step();
        sprite = world.find("sprite");
        return *sprite->getComponent<BlurEffect>();
    }
    // Reads the colour from the material being drawn, so it shows what appears on screen and not
    // just the effect's own bookkeeping.
    static float alphaOf(const Animation2D& copy) {
        return copy.annMeshFilter->drawnMaterial()->color("_Color").a;
    }
    // Counts references that still resolve, since an entry can remain in the list after its object
    // is gone.
    int liveCopies(const BlurEffect& b) const {
        int n = 0;
        for (const auto& c : b.clones) n += c.get() != nullptr;
        return n;
    }

    // Null until blurred() has run. It does not own the object and must not be used after the
    // sprite is destroyed.
    SceneObject* sprite = nullptr;
};

TEST_F(BlurEffectTest, ThreeCopiesFadeOutwardsBehindTheSprite) {
    BlurEffect& b = blurred();
    Animation2D* source = sprite->getComponent<Animation2D>();
    ASSERT_EQ(b.SourceAnimation2D(), source);
    ASSERT_EQ(b.clones.size(), 3u);
    const float alphas[] = {0.7f, 0.6f, 0.5f};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Animation2D* copy = b.clones[i].get();
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy, source);
        const float fi = static_cast<float>(i);
        EXPECT_FLOAT_EQ(b.startColors[i].a, alphas[i]);
        EXPECT_EQ(b.endColors[i].a, 0);
        EXPECT_EQ(b.startColors[i].r, 1);
        // Scales of 1.1, 1.2 and 1.3, so each copy reaches further out than the one before.
        EXPECT_EQ(copy->object().localScale(), Vec3(1 + 0.1f * (fi + 1)));
        // Depth offsets of 0, 0.5 and 1 from the sprite, with the first copy at the sprite's own
        // depth.
        EXPECT_NEAR(copy->object().localPosition().z - sprite->localPosition().z, 0.5f * fi, 1e-5f);
        const Material* m = copy->annMeshFilter->drawnMaterial();
        EXPECT_EQ(m->shader().name, BlurEffect::kShader);
        // The copies need a material apart from the source's, or fading them would fade the sprite
        // too.
        EXPECT_NE(m, source->annMeshFilter->drawnMaterial());
    }
    // The sprite's own material is left as it was.
    EXPECT_EQ(source->annMeshFilter->drawnMaterial()->shader().name, "Unlit/Transparent");
}

TEST_F(BlurEffectTest, APulseFlipsInTheFirstFrameItsClockPassesOne) {
    BlurEffect& b = blurred("{Speed: 3}");
    EXPECT_FALSE(b.IsFadeIn());  // fading the copies in first
    // 0.06 a frame: 16 frames make 0.96, the 17th 1.02 (0.34 s).
    world.run(15);
    EXPECT_FALSE(b.IsFadeIn());
    // The 16 frames at 0.06 give 0.96 of the first copy's full alpha of 0.7, which is 0.672.
    EXPECT_NEAR(alphaOf(*b.clones[0].get()), 0.7f * 0.96f, 1e-4f);
    world.step();
    EXPECT_TRUE(b.IsFadeIn());
    // The clock restarts at zero and drops the 0.02 by which it passed one.
    EXPECT_EQ(b.elapsed, 0);
    world.run(5);
    // Five frames at 0.06 give 0.3, so the alpha is 0.7 * 0.7 = 0.49. Had the extra 0.02 been
    // carried over, it would be 0.476 and fail.
    EXPECT_NEAR(alphaOf(*b.clones[0].get()), 0.7f * (1 - 0.3f), 1e-4f);
}

TEST_F(BlurEffectTest, CopiesFollowTheSourcesFrames) {
    BlurEffect& b = blurred();
    const Animation2D* source = sprite->getComponent<Animation2D>();
    // Twelve steps of 0.02 s pass two frame changes but stay short of a full loop, so the final
    // check against frame 0 is meaningful.
    for (int i = 0; i < 12; ++i) {
        world.step();
        for (const auto& c : b.clones) {
            // Compared after each step, so a copy that lagged one step behind the source would
            // fail at a frame change.
            EXPECT_EQ(c->CurrentEvent, source->CurrentEvent);
            EXPECT_EQ(c->CurrentFrame, source->CurrentFrame);
        }
    }
    EXPECT_NE(source->CurrentFrame, 0);  // it did move on
}

TEST_F(BlurEffectTest, ShowTwiceResetsOnceAndHideWhenOffDoesNothing) {
    BlurEffect& b = blurred();
    b.HideBlur();
    EXPECT_FALSE(b.enabled());
    for (const auto& c : b.clones) EXPECT_FALSE(c->object().activeSelf());
    b.HideBlur();  // already off
    EXPECT_FALSE(b.enabled());

    b.ShowBlur();
    EXPECT_TRUE(b.enabled());
    for (const auto& c : b.clones) EXPECT_TRUE(c->object().activeSelf());
    // Showing again starts the pulse from invisible copies.
    EXPECT_EQ(alphaOf(*b.clones[0].get()), 0);
    // Moves the clock and the alpha off zero, so that a second reset would be seen.
    world.run(5);
    const float elapsed = b.elapsed;
    const float alpha = alphaOf(*b.clones[0].get());
    b.ShowBlur();  // already on: no reset
    EXPECT_EQ(b.elapsed, elapsed);
    EXPECT_EQ(alphaOf(*b.clones[0].get()), alpha);

    // Switched off some other way, HideBlur leaves the copies shown.
    b.setEnabled(false);
    b.HideBlur();
    for (const auto& c : b.clones) EXPECT_TRUE(c->object().activeSelf());
}

TEST_F(BlurEffectTest, ABlurDestroyedCanBeBuiltAgain) {
    BlurEffect& b = blurred();
    // A separate reference, as the list it comes from is emptied and could no longer tell whether
    // the object died.
    const Ref<Animation2D> old = b.clones[0];
    b.DestroyBlur();
    EXPECT_FALSE(b.enabled());
    // The effect is off at once, but the copies are checked only after a frame has passed.
    world.step();
    EXPECT_FALSE(old.get());
    EXPECT_TRUE(b.clones.empty());
    // With no copies left, showing has to build them again before it can fade them.
    b.ShowBlur();
    EXPECT_TRUE(b.enabled());
    ASSERT_EQ(b.clones.size(), 3u);
    EXPECT_EQ(liveCopies(b), 3);
    world.run(3);
    EXPECT_GT(alphaOf(*b.clones[0].get()), 0);
}

TEST_F(BlurEffectTest, TheCopiesGoWithTheEffect) {
    BlurEffect& b = blurred("{BackgroundClones: 2}");
    ASSERT_EQ(liveCopies(b), 2);
    // Held apart from the effect, which is destroyed together with the sprite.
    const Ref<Animation2D> copy = b.clones[1];
    world.destroy(sprite);
    world.step();
    EXPECT_FALSE(copy.get());
}

// A file's count would otherwise make that many objects: two billion ran out of memory.
TEST_F(BlurEffectTest, ACountPastTheCapMakesTheCapAndSaysSo) {
    // Must exist before blurred() loads the scene, or the message would be logged before anything
    // captures it.
    LogCapture log;
    // Two billion still fits in a 32-bit int, so the log can quote the requested number unchanged.
    BlurEffect& b = blurred("{BackgroundClones: 2000000000}");
    EXPECT_EQ(liveCopies(b), 64);
    EXPECT_TRUE(log.contains(
        "BlurEffect on 'sprite': BackgroundClones 2000000000 is more than 64; making 64",
        LogLevel::Error));
}

TEST_F(BlurEffectTest, WithoutAnAnimation2DItSaysSoAndDoesNothing) {
    LogCapture log;
    loadText("objects:\n  - name: lone\n    components: [BlurEffect]\n");
    world.run(3);
    EXPECT_TRUE(log.contains("BlurEffect on 'lone': needs an Animation2D", LogLevel::Error));
    BlurEffect* b = world.find("lone")->getComponent<BlurEffect>();
    EXPECT_TRUE(b->clones.empty());
    // Without a source there are no copies, and these calls must cope with the empty list. The
    // step after them would bring out trouble left for the next frame.
    b->ShowBlur();
    b->HideBlur();
    b->DestroyBlur();
    world.step();
}

}  // namespace
}  // namespace ir::anim
