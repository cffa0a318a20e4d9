// 2D frame animation per frame: the container ticking n playing sprites, each advancing one
// frame every tick (the worst case: every quad's mesh is rewritten), in frame mode and in
// interpolation mode; and a whole world frame around them. The time column is one frame;
// counters give ns per sprite and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "animation/Animation2D.h"
#include "animation/AnimationAsset.h"
#include "animation/AnimationContainer.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

#include "AllocationCounter.h"

namespace ir::anim {
namespace {

// Eight 32 x 32 frames of a 256 x 32 sheet at 50 frames a second: one frame per 0.02 s tick.
// The frames walk along x, so interpolation has somewhere to go.
std::shared_ptr<AnimationAsset> sheetAsset() {
    auto asset = std::make_shared<AnimationAsset>();
    asset->Materials.push_back(std::make_shared<Material>("sprite", "2D/UnlitAlpha Opacity"));
    Animation2DEvent e(50, static_cast<int>(AnimationFlags::EVENT_LOOP), 8);
    for (int i = 0; i < 8; ++i)
        e.SetFrame(i, Animation2DFrame(0, "", 100, 1, 1, 0, 16, 16, "", 100 + 20 * i, 100, 256, 32,
                                       32, 32, static_cast<float>(32 * i), 0));
    asset->Events.push_back(std::move(e));
    return asset;
}

struct Scene {
    explicit Scene(int n, bool interpolate) : world(WorldConfig{".", 1, 0.02f}) {
        container = world.createObject("AnimationContainer")->addComponent<AnimationContainer>();
        container->AllowInterpolations = interpolate;
        auto asset = sheetAsset();
        for (int i = 0; i < n; ++i) {
            auto* a = world.createObject("sprite")->addComponent<Animation2D>();
            a->EventsAsset = asset;
            a->Interpolate = interpolate;
            a->stayOnPosition = true;
            a->Play(0);
        }
        world.run(10);  // past every start, lists and meshes at their full size
    }
    World world;
    AnimationContainer* container;
};

void report(benchmark::State& state, int n, long long frames, long long allocations) {
    state.counters["ns_per_sprite"] = benchmark::Counter(
        static_cast<double>(frames * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max(frames, 1LL));
}

// The container's tick alone (what the frame hook runs).
void BM_Animation2DTick(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene scene(n, state.range(1) != 0);
    long long frames = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        scene.container->onFrame();
        ++frames;
    }
    report(state, n, frames, g_allocations.load() - before);
}
BENCHMARK(BM_Animation2DTick)
    ->ArgNames({"sprites", "interpolate"})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMicrosecond);

// A whole game frame of a world holding only the sprites.
void BM_Animation2DWorldFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene scene(n, false);
    long long frames = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        scene.world.step();
        ++frames;
    }
    report(state, n, frames, g_allocations.load() - before);
}
BENCHMARK(BM_Animation2DWorldFrame)->ArgName("sprites")->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ir::anim

BENCHMARK_MAIN();
