// The keyframe animator's per-frame costs: easing curves through the dispatcher, the registry
// walk over many running keyframes, and keyframes completing and restarting every frame.
// Reports ns per evaluation, µs per frame, ns per keyframe and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "animation/Keyframes.h"
#include "platform/render/Material.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

#include "AllocationCounter.h"

namespace ir::anim {

// A float field for the eased-float keyframes.
class BenchGauge : public Component {
  public:
    float level = 0;
};
IR_COMPONENT(BenchGauge) {
    c.field("level", &BenchGauge::level);
}

// 10,000 evaluations a run, spread over every curve and the whole duration.
static void BM_ChangeFloat(benchmark::State& state) {
    constexpr int kEvaluations = 10000;
    std::vector<Ease> eases(kEvaluations);
    std::vector<float> times(kEvaluations);
    for (int i = 0; i < kEvaluations; ++i) {
        eases[static_cast<std::size_t>(i)] = static_cast<Ease>((i * 7) % kEaseCurveCount);
        times[static_cast<std::size_t>(i)] = 2.0f * static_cast<float>(i % 997) / 996.0f;
    }
    long long evaluations = 0;
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < kEvaluations; ++i)
            sum += Equations::ChangeFloat(times[static_cast<std::size_t>(i)], 1.0f, 5.0f, 2.0f,
                                          eases[static_cast<std::size_t>(i)]);
        benchmark::DoNotOptimize(sum);
        evaluations += kEvaluations;
    }
    state.counters["ns_per_evaluation"] =
        benchmark::Counter(static_cast<double>(evaluations),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChangeFloat)->Unit(benchmark::kMicrosecond);

// One frame of the animator with n keyframes running that never finish during the run: a mix
// of fraction-style moves, scales and rotations, eased tweens, eased float fields, colour fades
// and sequences.
static void BM_AnimatorFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world(WorldConfig{".", 1, 0.02f});
    auto* animate = world.createObject("animator")->addComponent<Animate>();
    auto* gauge = world.createObject("gauge")->addComponent<BenchGauge>();
    auto material = std::make_shared<Material>("m", "Unlit/Color");
    using A = Animate;
    constexpr float kCreep = 1e-6f;   // a rate that keeps a fraction below 1 for ever here
    constexpr float kForever = 1e6f;  // seconds
    for (int i = 0; i < n; ++i) {
        SceneObject* o = world.createObject("o");
        switch (i % 8) {
            case 0:
                animate->MoveTo(i, o, {1, 2, 3}, kCreep);
                break;
            case 1:
                animate->ScaleTo(i, o, {2, 2, 2}, kCreep);
                break;
            case 2:
                animate->RotateTo(i, o, angleAxis(90, {0, 1, 0}), kCreep);
                break;
            case 3:
                animate->MoveTo(i, o, {4, 0, 0}, kForever, 0, Ease::EaseInOutElastic);
                break;
            case 4:
                animate->RotateTo(i, o, {0, 90, 0}, kForever, 0, Ease::EaseOutBack);
                break;
            case 5:
                animate->StartKeyFrame(
                    std::make_shared<A::EaseFloatKeyFrame>(i, "level", gauge, 0, 1, kForever, 3));
                break;
            case 6:
                animate->StartKeyFrame(
                    std::make_shared<A::ColorLerp>(i, material, Color{1, 0, 0}, kCreep));
                break;
            default:
                animate->PlaySequence(i, {std::make_shared<A::SleepKeyFrame>(i, kForever),
                                          std::make_shared<A::DelayKeyframe>(i, 1)});
                break;
        }
    }
    for (int i = 0; i < 10; ++i) world.step();  // past starts and first-frame growth
    long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        world.step();
        ++frames;
    }
    if (static_cast<int>(animate->Animations.size()) != n)
        state.SkipWithError("a keyframe finished during the run");
    state.counters["ns_per_keyframe"] = benchmark::Counter(
        static_cast<double>(frames) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_AnimatorFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// n keyframes that complete every frame and are restarted by a Finished subscriber: the walk,
// the event and StartKeyFrame's search of the registry, all in steady state.
static void BM_AnimatorChurn(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world(WorldConfig{".", 1, 0.02f});
    auto* animate = world.createObject("animator")->addComponent<Animate>();
    std::vector<Animate::KeyFramePtr> frames;
    for (int i = 0; i < n; ++i) frames.push_back(std::make_shared<Animate::DelayKeyframe>(i, 0));
    animate->AddFinished(
        &frames, [&](int id) { animate->StartKeyFrame(frames[static_cast<std::size_t>(id)]); });
    for (const auto& k : frames) animate->StartKeyFrame(k);
    for (int i = 0; i < 10; ++i) world.step();
    long long before = g_allocations.load();
    long long steps = 0;
    for (auto _ : state) {
        world.step();
        ++steps;
    }
    state.counters["ns_per_restart"] = benchmark::Counter(
        static_cast<double>(steps) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(steps);
}
BENCHMARK(BM_AnimatorChurn)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace ir::anim

BENCHMARK_MAIN();
