#pragma once
// A world ticking 0.25 s frames (exact in binary), and assets built in code whose frames tell
// themselves apart: frame i (below 10) shows its own texture column and, placed by
// stayOnPosition, puts its object at x = i + 1.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "animation/Animation2D.h"
#include "animation/AnimationAsset.h"
#include "animation/AnimationContainer.h"
#include "platform/render/Assets.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::anim::test {

struct EventSpec {
    float fps;
    AnimationFlags flags;
    int frames;
};

// A 10 x 10 pixel sprite of a 100 x 100 sheet, anchored at its centre, whose quad centre lands
// at x = index + 1 units; the mirrored form has scale x -1.
inline Animation2DFrame indexedFrame(int index, bool mirrored = false) {
    return Animation2DFrame(0, "", 100, mirrored ? -1.0f : 1.0f, 1, 0, 5, 5, "", 10 * index + 15,
                            165, 100, 100, 10, 10, static_cast<float>(10 * (index % 10)), 0);
}

inline std::shared_ptr<AnimationAsset> makeAsset(const std::vector<EventSpec>& events) {
    auto asset = std::make_shared<AnimationAsset>();
    asset->Materials.push_back(std::make_shared<Material>("sprite", "2D/UnlitAlpha Opacity"));
    for (const EventSpec& e : events) {
        Animation2DEvent ev(e.fps, static_cast<int>(e.flags), e.frames);
        for (int i = 0; i < e.frames; ++i) ev.SetFrame(i, indexedFrame(i));
        asset->Events.push_back(std::move(ev));
    }
    return asset;
}

class Animation2DFixture : public ::testing::Test {
  protected:
    explicit Animation2DFixture(float frameSeconds = 0.25f)
        : world(WorldConfig{content.path(), 7, frameSeconds}) {
        AnimationAsset::ClearCache();
        assets::clearCaches();
    }
    ~Animation2DFixture() override { AnimationAsset::ClearCache(); }

    // A sprite on its own object, with events {fps, flags, frames}.
    Animation2D& sprite(const std::vector<EventSpec>& events, const char* name = "sprite") {
        SceneObject* o = world.createObject(name);
        auto* a = o->addComponent<Animation2D>();
        a->EventsAsset = makeAsset(events);
        return *a;
    }
    // Which frame the mesh shows, read from its texture rectangle (frame i starts at 10 i px).
    static int shownFrame(const Animation2D& a) {
        const auto& uv = a.annMesh->uvs();
        const float u = (uv[0].x + uv[2].x) / 2;
        return static_cast<int>(std::lround((u * 100 - 5) / 10));
    }
    AnimationContainer* container() { return AnimationContainer::Existing(); }
    void step(int frames = 1) { world.run(frames); }

    ir::test::TempContent content;
    World world;
};

}  // namespace ir::anim::test
