// The full-screen fade: timing of its passes, its notifications and the overlay it records.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <limits>
#include <vector>

#include "animation/FadeEffects.h"
#include "input/EventDispatcher.h"
#include "platform/input/Input.h"
#include "platform/render/Gui.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::anim {

// Runs the fade's GUI pass twice more within the frame's GUI pass, as a window that repaints
// several times per game frame would. With `reenable` it switches the fade back on first.
class FadeTestExtraPasses : public Component {
  public:
    FadeEffects* fade = nullptr;
    bool reenable = false;
    void onGui() {
        for (int i = 0; i < 2; ++i) {
            if (reenable) fade->setEnabled(true);
            fade->onGui();
        }
    }
};

IR_COMPONENT(FadeTestExtraPasses) {}

namespace {

struct Note {
    long long frame;  // 1 for the first frame run
    float alpha;
    FadeEffects* sender;
};

class FadeEffectsTest : public ::testing::Test {
  protected:
    explicit FadeEffectsTest(float frameSeconds = 0.02f)
        : world(WorldConfig{content.path(), 3, frameSeconds}) {
        world.addSubsystem(&render);  // starts each frame's GUI recording afresh
        fade = world.createObject("fader")->addComponent<FadeEffects>();
        fade->EffectFinished += EventListener::keyed(this, [this](const EventArgs* args) {
            ASSERT_TRUE(args && args->size() == 1);
            notes.push_back(
                {world.frameCount() + 1, fade->Alpha, std::any_cast<FadeEffects*>((*args)[0])});
        });
    }

    // The overlay items recorded in this frame's GUI pass.
    std::vector<GuiItem> overlays() const {
        std::vector<GuiItem> out;
        for (const GuiItem& g : Gui::recorded().gui)
            if (g.depth == FadeEffects::kDepth) out.push_back(g);
        return out;
    }

    ir::test::TempContent content;
    World world;
    RenderSystem render;
    FadeEffects* fade = nullptr;
    std::vector<Note> notes;
};

// A scene that opens black fades in at its start, with no code, and says so once it is clear.
TEST_F(FadeEffectsTest, StartBlackOpensBlackAndFadesInAtItsSpeed) {
    fade->StartBlack = true;
    fade->FadeSpeed = 2;
    world.step();
    EXPECT_FLOAT_EQ(fade->Alpha, 0.96f);
    ASSERT_EQ(overlays().size(), 1u);
    EXPECT_FLOAT_EQ(overlays()[0].color.a, 0.96f);
    world.run(23);
    EXPECT_TRUE(notes.empty());
    world.run(1);  // 25 frames of 0.02 s at 2 a second
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].alpha, 0);
}

TEST_F(FadeEffectsTest, AtItsStartCompletesAFadeToClearAndNotifiesOnce) {
    world.step();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].frame, 1);
    EXPECT_EQ(notes[0].alpha, 0);
    EXPECT_EQ(notes[0].sender, fade);
    EXPECT_FALSE(fade->enabled());
    ASSERT_TRUE(fade->FadeOutTexture);
    EXPECT_EQ(fade->FadeOutTexture->width(), 1);
    EXPECT_EQ(fade->FadeOutTexture->pixel(0, 0), (glm::u8vec4{255, 255, 255, 255}));
    world.run(10);
    EXPECT_EQ(notes.size(), 1u);
}

// At 50 frames a second the steps of 0.02 s do not add up to exactly 0.5 in single precision;
// the fade still ends in the frame that completes 0.5 s.
class FadeOutTiming : public FadeEffectsTest, public ::testing::WithParamInterface<float> {
  protected:
    FadeOutTiming() : FadeEffectsTest(GetParam()) {}
};

TEST_P(FadeOutTiming, AtSpeedOneReachesBlackAfterHalfASecondAndNotifiesOnce) {
    world.step();
    notes.clear();
    fade->FadeSpeed = 1;
    fade->FadeOut();
    EXPECT_TRUE(fade->enabled());
    const int frames = static_cast<int>(std::lround(0.5 / GetParam()));
    world.run(frames - 1);
    EXPECT_TRUE(notes.empty());
    EXPECT_LT(fade->Alpha, 1);
    EXPECT_GT(fade->Alpha, 0.5f);
    world.step();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].alpha, 1);
    EXPECT_FALSE(fade->enabled());
    world.run(5);
    EXPECT_EQ(notes.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(FrameSeconds, FadeOutTiming, ::testing::Values(0.02f, 0.05f, 0.25f));

TEST_F(FadeEffectsTest, FadeInNotifiesAtTheNextPassWithTheOverlayClear) {
    world.step();
    fade->FadeSpeed = 1;
    fade->FadeOut();
    world.run(3);
    notes.clear();
    fade->FadeIn();
    world.step();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].alpha, 0);
    const auto drawn = overlays();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].color.a, 0);
}

TEST_F(FadeEffectsTest, AdvancesOncePerFrameHoweverOftenTheGuiPassRuns) {
    world.step();
    world.createObject("repaints")->addComponent<FadeTestExtraPasses>()->fade = fade;
    fade->FadeSpeed = 1;
    fade->FadeOut();
    world.step();
    EXPECT_FLOAT_EQ(fade->Alpha, 0.52f);
    world.step();
    EXPECT_FLOAT_EQ(fade->Alpha, 0.54f);
    EXPECT_EQ(overlays().size(), 3u);  // each pass draws
}

TEST_F(FadeEffectsTest, ExtraPassesInTheFrameThatEndsTheFadeDoNotNotifyAgain) {
    world.step();
    notes.clear();
    auto* extra = world.createObject("repaints")->addComponent<FadeTestExtraPasses>();
    extra->fade = fade;
    extra->reenable = true;
    fade->FadeSpeed = 100;
    fade->FadeOut();
    world.step();
    EXPECT_EQ(notes.size(), 1u);
}

class FadeSpeedNone : public FadeEffectsTest, public ::testing::WithParamInterface<float> {};

TEST_P(FadeSpeedNone, EndsTheFadeInItsFirstPass) {
    world.step();
    notes.clear();
    fade->FadeSpeed = GetParam();
    fade->FadeOut();
    world.step();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].alpha, 1);
    fade->FadeIn();
    world.step();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].alpha, 0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, FadeSpeedNone,
                         ::testing::Values(0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()));

TEST_F(FadeEffectsTest, DrawsABlackOverlayInFrontOfEveryOtherGuiItem) {
    world.step();
    fade->FadeSpeed = 1;
    fade->FadeOut();
    world.step();
    const auto drawn = overlays();
    ASSERT_EQ(drawn.size(), 1u);
    const GuiItem& g = drawn[0];
    EXPECT_EQ(g.kind, GuiKind::Texture);
    EXPECT_EQ(g.texture, fade->FadeOutTexture.get());
    EXPECT_EQ(g.color, glm::vec4(0, 0, 0, fade->Alpha));
    const float w = static_cast<float>(Input::screenWidth());
    const float h = static_cast<float>(Input::screenHeight());
    EXPECT_EQ(g.rect.x, -w);
    EXPECT_EQ(g.rect.y, 0);
    EXPECT_EQ(g.rect.width, 2 * w);
    EXPECT_EQ(g.rect.height, h);
    // What is drawn after it is neither tinted black nor pushed in front.
    EXPECT_EQ(Gui::depth(), 0);
}

TEST_F(FadeEffectsTest, KeepsTheTextureTheSceneGave) {
    auto own = std::make_shared<Texture>(4, 4, glm::vec4(1, 0, 0, 1));
    fade->FadeOutTexture = own;
    world.step();
    EXPECT_EQ(fade->FadeOutTexture, own);
}

TEST_F(FadeEffectsTest, ListenersMayStartTheNextFadeFromTheNotification) {
    world.step();
    fade->FadeSpeed = 10;
    int seen = 0;
    fade->EffectFinished += EventListener::keyed(&seen, [&](const EventArgs*) {
        if (++seen == 1) fade->FadeIn();
    });
    fade->FadeOut();
    world.run(5);  // out in three frames, then in, which completes at the next pass
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(fade->Alpha, 0);
    EXPECT_FALSE(fade->enabled());
}

// With the game paused, a fade waits for time to run again: a scene opening black stays black
// without saying it is clear, a fade out stays where it is, and both end once time resumes.
TEST_F(FadeEffectsTest, AtTimeScaleZeroAFadeNeitherEndsNorReportsAnEndWhileBlack) {
    fade->StartBlack = true;
    fade->FadeSpeed = 2;
    world.setTimeScale(0);
    world.run(10);
    EXPECT_EQ(fade->Alpha, 1);
    EXPECT_TRUE(notes.empty());
    EXPECT_TRUE(fade->enabled());

    world.setTimeScale(1);
    world.run(30);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].alpha, 0);

    notes.clear();
    fade->FadeOut();
    world.setTimeScale(0);
    world.run(10);
    EXPECT_EQ(fade->Alpha, 0.5f);
    EXPECT_TRUE(notes.empty());
    world.setTimeScale(1);
    world.run(30);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].alpha, 1);
}

// FadeIn means clear at once, whether or not the scene opened black.
TEST_F(FadeEffectsTest, FadeInClearsAtOnceInASceneThatOpenedBlack) {
    fade->StartBlack = true;
    fade->FadeSpeed = 1;
    world.run(60);  // the opening fade is over
    fade->FadeOut();
    world.run(40);
    notes.clear();
    fade->FadeIn();
    world.step();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].alpha, 0);
    ASSERT_EQ(overlays().size(), 1u);
    EXPECT_EQ(overlays()[0].color.a, 0);
}

}  // namespace
}  // namespace ir::anim
