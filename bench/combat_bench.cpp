// Weapons and projectiles, headless: creating one projectile from its template, and one frame
// with about a hundred projectiles in flight from a few weapons on automatic fire, with heap
// allocations per frame (steady when the number in flight is).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "combat/MachineGun.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneLoader.h"
#include "platform/runtime/World.h"
#include "platform/settings/Settings.h"
#include "run/carscript.h"

#include "AllocationCounter.h"

namespace ir {
namespace {

// A content folder of its own: the projectile templates and the firing range.
struct Range {
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("ironroad-combat-bench-" + std::to_string(::getpid()));
    Range() {
        write("resources/bench/round.yaml", R"(name: round
components:
  - SphereCollider: {radius: 0.1}
  - Rigidbody: {useGravity: false}
  - playerBullet: {bullettype: player_bullet}
children:
  - name: trail
    components: [{ParticleSystem: {emitting: false}}]
)");
        std::string scene = R"(objects:
  - name: scriptObject
  - name: backstop
    position: [0, 0, -1000]
    components: [{BoxCollider: {size: [200, 200, 2]}}]
)";
        for (int i = 0; i < 4; ++i) {
            const std::string n = "gun" + std::to_string(i);
            scene += "  - name: " + n + "\n    position: [" + std::to_string(i * 3 - 4) +
                     ", 1, 0]\n    components:\n      - MachineGun: {bullet: bench/round, "
                     "bulletsLeft: 100000000, WaitBetweenBullets: 0.06, PrimaryShootPoint: "
                     "{ref: " +
                     n + "}}\n";
        }
        write("scenes/Range.yaml", scene);
    }
    ~Range() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void write(const std::string& rel, const std::string& text) const {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
};

struct Rig {
    Range range;
    std::unique_ptr<Settings> settings = makeMemorySettings();
    World world{WorldConfig{range.root.string(), 7, 0.02f}};
    std::unique_ptr<PhysicsWorld> physics = makePhysicsSubsystem(world);
    LogCapture quiet;
    Rig() {
        Settings::setCurrent(settings.get());
        carscript::resetRunState();
    }
    ~Rig() { Settings::setCurrent(nullptr); }
};

void BM_CreateProjectile(benchmark::State& state) {
    Rig rig;
    if (!rig.world.loadSceneNow("Range")) {
        state.SkipWithError("Range refused");
        return;
    }
    rig.world.step();
    std::vector<SceneObject*> made;
    made.reserve(1024);
    for (auto _ : state) {
        SceneObject* o = rig.world.instantiate("bench/round", {0, 1, -3}, Quat{1, 0, 0, 0});
        benchmark::DoNotOptimize(o);
        made.push_back(o);
        if (made.size() == 1024) {
            state.PauseTiming();
            for (SceneObject* m : made) rig.world.destroyImmediate(m);
            made.clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_CreateProjectile)->Unit(benchmark::kMicrosecond);

std::size_t inFlight(const World& w) {
    std::size_t n = 0;
    for (const SceneObject* r : w.roots())
        if (r->name() == "playerbullet") ++n;
    return n;
}

void BM_FrameWithProjectilesInFlight(benchmark::State& state) {
    Rig rig;
    if (!rig.world.loadSceneNow("Range")) {
        state.SkipWithError("Range refused");
        return;
    }
    rig.world.step();
    for (int i = 0; i < 4; ++i)
        rig.world.find("gun" + std::to_string(i))->sendMessage(Name("StartFiring"));
    rig.world.run(300);  // the first rounds have reached the backstop: as many leave as arrive
    long long allocs = 0, frames = 0;
    std::size_t flying = 0;
    long long firstHalf = 0, halfFrames = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load();
        rig.world.step();
        allocs += g_allocations.load() - before;
        flying += inFlight(rig.world);
        if (++frames == state.max_iterations / 2) {
            firstHalf = allocs;
            halfFrames = frames;
        }
    }
    const double perFrame = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["allocs_per_frame"] = perFrame;
    state.counters["in_flight"] = static_cast<double>(flying) / static_cast<double>(frames);
    if (halfFrames > 0 && frames > halfFrames)
        state.counters["allocs_per_frame_2nd_half"] =
            static_cast<double>(allocs - firstHalf) / static_cast<double>(frames - halfFrames);
    state.counters["objects"] = static_cast<double>(rig.world.objectCount());
}
BENCHMARK(BM_FrameWithProjectilesInFlight)->Unit(benchmark::kMicrosecond)->Iterations(5000);

}  // namespace
}  // namespace ir
BENCHMARK_MAIN();
