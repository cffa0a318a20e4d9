// The tween phase's cost: many looping tweens of mixed kinds, and a stream of short tweens that
// start, replace each other and end. Reports ns per tween-frame and heap allocations per frame
// in steady state.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"

#include "AllocationCounter.h"

namespace ir {

// Each object carries one endless tween, so the number of live tweens stays at n and the timed
// steps see a constant load.
static void BM_LoopingTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world(WorldConfig{".", 1, 0.02f});
    TweenSystem tweens;
    world.addSubsystem(&tweens);
    for (int i = 0; i < n; ++i) {
        SceneObject& o = *world.createObject("o");
        const TweenOptions loop{
            .time = 0.5f, .easing = Ease::easeInOutSine, .loop = TweenLoop::pingPong};
        // The kinds take turns: n = 100 gives 34 moves, 33 turns and 33 scalings.
        switch (i % 3) {
            case 0:
                Tween::moveTo(o, Vec3{0, 5, 0}, loop);
                break;
            case 1:
                Tween::rotateTo(o, TweenGoal::y(180), loop);
                break;
            default:
                Tween::scaleTo(o, Vec3(2), loop);
                break;
        }
    }
    // Stepping before the snapshot keeps the start-up work of the new tweens out of the allocation
    // count.
    for (int i = 0; i < 10; ++i) world.step();
    long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        world.step();
        ++frames;
    }
    // The rate divides tween-frames by the measured time and the inversion turns that into time
    // per tween-frame, so runs with different n can be compared.
    state.counters["ns_per_tween_frame"] = benchmark::Counter(
        static_cast<double>(frames) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_LoopingTweens)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Every frame a tenth of the objects get a new short move that replaces the running one.
static void BM_StartAndReplace(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world(WorldConfig{".", 1, 0.02f});
    TweenSystem tweens;
    world.addSubsystem(&tweens);
    std::vector<SceneObject*> objects;
    for (int i = 0; i < n; ++i) objects.push_back(world.createObject("o"));
    // Runs on across frames, so the moves go round all objects. With n = 500, 50 are served a
    // frame and each comes up again after 10 frames, 0.2 s of game time, which equals the length
    // of its move.
    std::size_t next = 0;
    auto frame = [&] {
        for (int k = 0; k < n / 10; ++k) {
            SceneObject& o = *objects[next++ % objects.size()];
            // next has already moved on here: object 0 first gets x = 1 and, a round later, 501 %
            // 7 = 4, a different goal.
            Tween::moveTo(o, Vec3{static_cast<float>(next % 7), 0, 0},
                          {.time = 0.2f, .easing = Ease::easeOutBack});
        }
        world.step();
    };
    // 50 frames of 50 moves go round the 500 objects five times before counting starts.
    for (int i = 0; i < 50; ++i) frame();
    long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
    state.counters["live_tweens"] = static_cast<double>(tweens.size());
}
BENCHMARK(BM_StartAndReplace)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace ir

BENCHMARK_MAIN();
