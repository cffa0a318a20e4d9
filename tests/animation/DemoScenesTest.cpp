// Every demonstration scene of the animation framework, loaded from scenes/ and run headless for
// a few hundred frames, with a check of what each is there to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "animation/Animation2D.h"
#include "animation/FadeEffects.h"
#include "animation/demo/SpritesDemo.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir::anim {
namespace {

// What a run saw, frame by frame.
struct Seen {
    float minAlpha = 2, maxAlpha = -1;
    float maxY = -1e9f;
    int frameChanges = 0;
    int lastFrame = -1;
};

struct DemoCase {
    const char* scene;
    int frames;
    // Called after every frame.
    std::function<void(World&, Seen&)> probe;
    // The checks at the end.
    std::function<void(World&, const LogCapture&, const Seen&)> verdict;
};

void watchFade(World&, Seen& s) {
    if (FadeEffects* f = FadeEffects::Instance()) {
        s.minAlpha = std::min(s.minAlpha, f->Alpha);
        s.maxAlpha = std::max(s.maxAlpha, f->Alpha);
    }
}

const DemoCase kCases[] = {
    {"Keyframes", 600, nullptr,
     [](World& w, const LogCapture& log, const Seen&) {
         EXPECT_TRUE(log.contains("KeyframeDemo: pass 1 done"));
         ASSERT_NE(w.find("cube"), nullptr);
     }},
    {"Sprites", 400,
     [](World& w, Seen& s) {
         if (SceneObject* o = w.find("spinner"))
             if (auto* a = o->getComponent<Animation2D>()) {
                 if (a->CurrentFrame != s.lastFrame) ++s.frameChanges;
                 s.lastFrame = a->CurrentFrame;
             }
     },
     [](World& w, const LogCapture& log, const Seen& s) {
         EXPECT_GT(s.frameChanges, 10);  // the spinner spins
         EXPECT_TRUE(log.contains("SpritesDemo: burst 3 at frame 3"));
         EXPECT_TRUE(log.contains("SpritesDemo: paused fish"));
         EXPECT_TRUE(log.contains("SpritesDemo: resumed fish"));
         SceneObject* clone = w.find("spinner(Clone)");
         ASSERT_NE(clone, nullptr);
         auto* copy = clone->getComponent<Animation2D>();
         ASSERT_NE(copy, nullptr);
         EXPECT_TRUE(copy->IsPlaying());
         // Turned by AnnRotateTo: five bursts, a quarter each, so well off its start.
         EXPECT_GT(std::abs(deltaAngle(clone->localEulerAngles().z, 0)), 45);
     }},
    {"Tweens", 360,
     [](World& w, Seen& s) {
         if (SceneObject* o = w.find("hopper")) {
             s.maxY = std::max(s.maxY, o->position().y);
             const float a = o->getComponent<Renderer>()->drawnMaterial()->mainColor().a;
             s.minAlpha = std::min(s.minAlpha, a);
         }
     },
     [](World& w, const LogCapture& log, const Seen& s) {
         EXPECT_TRUE(log.contains("TweenExtrasDemo: hop 2"));
         EXPECT_GT(s.maxY, 1.2f);  // the run-time tween lifted it from 0.4
         SceneObject* hopper = w.find("hopper");
         EXPECT_NEAR(hopper->eulerAngles().z, 0, 0.5f);  // tilted on odd hops, back on even
         EXPECT_NEAR(hopper->getComponent<Renderer>()->drawnMaterial()->mainColor().a, 1, 1e-3f);
         EXPECT_NEAR(s.minAlpha, 0.4f, 1e-3f);  // faded on the odd hops
         SceneObject* back = w.find("cube_back");
         ASSERT_NE(back, nullptr);
         EXPECT_NE(back->position().y, 0.5f);
         EXPECT_NEAR(w.find("turner")->eulerAngles().z, 60, 0.5f);
         EXPECT_NEAR(w.find("grower")->localScale().x, 1.6f, 1e-3f);
         const Material* ghost = w.find("ghost")->getComponent<Renderer>()->drawnMaterial();
         ASSERT_NE(ghost, nullptr);
         EXPECT_NEAR(ghost->mainColor().a, 0.2f, 1e-3f);
     }},
    {"FadeFlow", 330, watchFade,
     [](World& w, const LogCapture& log, const Seen& s) {
         // Out to black, FadeFlow2 in from black, and on to FadeFlow again.
         EXPECT_TRUE(log.contains("FadeFlowDemo: black, loading FadeFlow2"));
         EXPECT_TRUE(log.contains("FadeFlowDemo: faded in"));
         EXPECT_GT(log.count("loading FadeFlow"), log.count("loading FadeFlow2"));
         EXPECT_GT(s.maxAlpha, 0.9f);
         EXPECT_NE(w.find("crate"), nullptr);
     }},
    {"FadeFlow2", 60, watchFade,
     [](World&, const LogCapture& log, const Seen& s) {
         EXPECT_GT(s.maxAlpha, 0.95f);  // opens black (sampled a frame's fade later)
         EXPECT_EQ(s.minAlpha, 0);      // and fades in
         EXPECT_TRUE(log.contains("FadeFlowDemo: faded in"));
     }},
    {"CameraAudio", 600, nullptr,
     [](World&, const LogCapture& log, const Seen&) {
         EXPECT_TRUE(log.contains("CameraAudioDemo: Play(chime) -> true"));
         EXPECT_TRUE(log.contains("CameraAudioDemo: Play(knock) -> false"));  // both voices busy
         EXPECT_TRUE(log.contains("CameraAudioDemo: finished 1 sequence"));
     }},
};

TEST(DemoScenes, EachLoadsRunsAndShowsWhatItIsFor) {
    for (const DemoCase& c : kCases) {
        SCOPED_TRACE(c.scene);
        World world(WorldConfig{IRONROAD_SOURCE_DIR, 1, 0.02f});
        LogCapture log;
        std::string error;
        ASSERT_TRUE(world.loadSceneNow(c.scene, &error)) << error;
        Seen seen;
        for (int i = 0; i < c.frames; ++i) {
            world.step();
            if (c.probe) c.probe(world, seen);
        }
        for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
        c.verdict(world, log, seen);
    }
}

}  // namespace
}  // namespace ir::anim
