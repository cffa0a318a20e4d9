// The runtime's own per-frame costs: frame hooks over many objects, and named messages.
// Reports ns per object-frame, ns per message and heap allocations per frame in steady state.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/runtime/Component.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

#include "AllocationCounter.h"

namespace ir {

class Ticker : public Component {
  public:
    float value = 0;
    void onFrame() { value += 0.5f; }
    void Hit(int amount) { value += static_cast<float>(amount); }
};
class Idle : public Component {};

IR_COMPONENT(Ticker) {
    c.op("Hit", &Ticker::Hit);
}
IR_COMPONENT(Idle) {}

static void BM_FrameHooks(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world(WorldConfig{".", 1, 0.02f});
    for (int i = 0; i < n; ++i) world.createObject("o")->addComponent<Ticker>();
    for (int i = 0; i < 10; ++i) world.step();  // past starts and first-frame growth
    long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        world.step();
        ++frames;
    }
    state.counters["ns_per_object_frame"] = benchmark::Counter(
        static_cast<double>(frames) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameHooks)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// A world of objects that all share one name, torn down: the name index's share of it. Half are
// roots, half children of one parent (released in the opposite order to the roots).
static void BM_TeardownOfOneName(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>(WorldConfig{".", 1, 0.02f});
        SceneObject* parent = world->createObject("parent");
        for (int i = 0; i < n; ++i) world->createObject("crate", i % 2 ? parent : nullptr);
        state.ResumeTiming();
        world.reset();
    }
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TeardownOfOneName)
    ->Arg(100000)
    ->Arg(1100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

static void BM_NamedMessage(benchmark::State& state) {
    World world(WorldConfig{".", 1, 0.02f});
    SceneObject* o = world.createObject("target");
    o->addComponent<Idle>();
    o->addComponent<Idle>();
    auto* t = o->addComponent<Ticker>();
    static const Name hit("Hit");
    world.step();
    long long before = g_allocations.load();
    long long sent = 0;
    for (auto _ : state) {
        o->sendMessage(hit, 1);
        ++sent;
    }
    benchmark::DoNotOptimize(t->value);
    state.counters["ns_per_message"] = benchmark::Counter(
        static_cast<double>(sent), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_message"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(sent);
}
BENCHMARK(BM_NamedMessage);

}  // namespace ir

BENCHMARK_MAIN();
