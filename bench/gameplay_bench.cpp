// The whole run, headless: one GamePlay frame of game logic plus physics in steady driving with
// the full scene and pools (autoplay steering), the time from nothing to the first GamePlay and
// the first Showcase frame, peak memory, and heap allocations per frame. Only steady driving is
// timed: the intro, a lost last life, game over, a pause and the new run the autoplay starts are
// stepped untimed (untimed_frames), and lives_lost counts the lives lost inside timed frames.
// The crowded fight has its own benchmark (combat_bench, BM_CombatFrame).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "app/Autoplay.h"
#include "core/RunState.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backends/null/NullAudioDevice.h"
#include "platform/backends/null/NullServices.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderHooks.h"
#include "platform/runtime/World.h"
#include "platform/services/App.h"
#include "platform/settings/Settings.h"
#include "platform/tween/TweenSystem.h"
#include "run/carscript.h"

#include "AllocationCounter.h"

namespace ir {

// Everything a headless run has, as app/ puts it together.
struct Run {
    World world{WorldConfig{IRONROAD_SOURCE_DIR, 7, 0.02f}};
    InputSystem input{world, std::make_unique<Autoplay>(world)};
    std::unique_ptr<PhysicsWorld> physics = makePhysicsSubsystem(world);
    NullServices services;
    TweenSystem tweens;
    AudioSystem audio{world, std::make_unique<NullAudioDevice>()};
    std::unique_ptr<Settings> settings = makeMemorySettings();
    Run() {
        App::setBackend(&services);
        installRenderHooks();
        Settings::setCurrent(settings.get());
        world.addSubsystem(&tweens);
    }
    ~Run() {
        Settings::setCurrent(nullptr);
        App::setBackend(nullptr);
    }
};

static void BM_LaunchToFirstFrame(benchmark::State& state, const char* scene) {
    for (auto _ : state) {
        Run run;
        if (!run.world.loadSceneNow(scene)) state.SkipWithError("scene refused");
        run.world.step();
    }
}
BENCHMARK_CAPTURE(BM_LaunchToFirstFrame, GamePlay, "GamePlay")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_LaunchToFirstFrame, Showcase, "Showcase")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

namespace {
// A frame in which the vehicle lost its last life is not steady either: the dying, the save-me
// offer and the game over follow.
bool drivingSteadily(World& world) {
    const RunState& s = RunState::of(world);
    return !s.isGameOver && !s.isStartingScenario && !s.blnPause && s.cntPlayerLife > 0;
}
}  // namespace

static void BM_GamePlayFrame(benchmark::State& state) {
    Run run;
    if (!run.world.loadSceneNow("GamePlay")) {
        state.SkipWithError("GamePlay refused");
        return;
    }
    run.world.run(3000);  // a minute in: past the intro, pools cycling, speed at its ceiling
    long long allocations = 0, frames = 0, untimed = 0;
    const int livesLostBefore = RunState::of(run.world).livesLost;
    for (auto _ : state) {
        for (;;) {
            const bool steadyBefore = drivingSteadily(run.world);
            const long long before = g_allocations.load();
            const auto start = std::chrono::steady_clock::now();
            {
                const AllocationTrace trace;
                run.world.step();
            }
            const auto end = std::chrono::steady_clock::now();
            if (steadyBefore && drivingSteadily(run.world)) {
                allocations += g_allocations.load() - before;
                ++frames;
                state.SetIterationTime(std::chrono::duration<double>(end - start).count());
                break;
            }
            ++untimed;
        }
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max(frames, 1LL));
    state.counters["untimed_frames"] = static_cast<double>(untimed);
    state.counters["lives_lost"] =
        static_cast<double>(RunState::of(run.world).livesLost - livesLostBefore);
    state.counters["objects"] = static_cast<double>(run.world.activeObjectCount());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_GamePlayFrame)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace ir

BENCHMARK_MAIN();
