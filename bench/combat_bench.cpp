// Weapons and projectiles, headless: creating one projectile from its template, and one frame
// with about a hundred projectiles in flight from a few weapons on automatic fire, with heap
// allocations per frame (steady when the number in flight is). Then the game's own fight
// content: creating its player round, and a frame with ten armed enemies, four turrets and two
// helicopters firing at a player while about a hundred of the player's rounds fly past them.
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
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/settings/Settings.h"
#include "platform/tween/TweenSystem.h"
#include "run/carscript.h"

#include "AllocationCounter.h"

namespace ir {
namespace {

// Stands in for the HUD, which neither scene here has: the guns tell it of every round they fire.
class HudStandIn : public Component {
  public:
    void UpdateBulletCounter() {}
};
IR_COMPONENT(HudStandIn) {
    c.op("UpdateBulletCounter", &HudStandIn::UpdateBulletCounter);
}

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
    components: [HudStandIn]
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
    Rig() { Settings::setCurrent(settings.get()); }
    ~Rig() { Settings::setCurrent(nullptr); }
};

// Creates the template `path` once an iteration; the copies are cleared away untimed.
void createRepeatedly(benchmark::State& state, World& world, const char* path) {
    world.step();
    std::vector<SceneObject*> made;
    made.reserve(1024);
    for (auto _ : state) {
        SceneObject* o = world.instantiate(path, {0, 1, -3}, Quat{1, 0, 0, 0});
        benchmark::DoNotOptimize(o);
        made.push_back(o);
        if (made.size() == 1024) {
            state.PauseTiming();
            for (SceneObject* m : made) world.destroyImmediate(m);
            made.clear();
            world.step();  // a frame may spawn at most 200,000 objects
            state.ResumeTiming();
        }
    }
}

void BM_CreateProjectile(benchmark::State& state) {
    Rig rig;
    if (!rig.world.loadSceneNow("Range")) {
        state.SkipWithError("Range refused");
        return;
    }
    createRepeatedly(state, rig.world, "bench/round");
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
        {
            const AllocationTrace trace;
            rig.world.step();
        }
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

// --- the game's content ---

struct ContentRig {
    std::unique_ptr<Settings> settings = makeMemorySettings();
    World world{WorldConfig{IRONROAD_SOURCE_DIR, 7, 0.02f}};
    std::unique_ptr<PhysicsWorld> physics = makePhysicsSubsystem(world);
    TweenSystem tweens;
    ContentRig() {
        Settings::setCurrent(settings.get());
        RunState::current().isStartingScenario = false;
        world.addSubsystem(&tweens);
    }
    ~ContentRig() { Settings::setCurrent(nullptr); }
    bool load(const std::string& yaml) {
        std::vector<SceneObject*> roots;
        std::string error;
        SceneLoader loader(world);
        if (!loader.buildSceneText(yaml, "fight.yaml", roots, &error)) return false;
        loader.activateScene(roots);
        return true;
    }
};

void BM_CreateGameProjectile(benchmark::State& state) {
    ContentRig rig;
    if (!rig.load("objects:\n  - name: scriptObject\n")) {
        state.SkipWithError("scene refused");
        return;
    }
    createRepeatedly(state, rig.world, "prefabs/projectiles/playerbullet");
}
BENCHMARK(BM_CreateGameProjectile)->Unit(benchmark::kMicrosecond);

// A player standing in the road with every enemy, turret and helicopter of the pools ahead,
// `spacing` apart (the spawner leaves 400 to 499 between them; 160 is a crowded road), and four
// of the player's guns off the road firing past them into a backstop.
std::string fightScene(int spacing) {
    const char* enemies[] = {"jeep",        "jeep_R", "policecar", "policecar_R", "halftrack",
                             "halftrack_R", "truck",  "truck_L",   "armouredcar", "trailertruck"};
    std::string s =
        "objects:\n  - name: scriptObject\n    components: [HudStandIn]\n"
        "  - name: playertruck\n    tag: Player\n"
        "    components:\n      - Rigidbody: {isKinematic: true, useGravity: false}\n"
        "      - BoxCollider: {size: [3, 2.2, 6], center: [0, 1.1, 0]}\n"
        "  - name: backstop\n    position: [0, 0, -900]\n"
        "    components: [{BoxCollider: {size: [200, 40, 2]}}]\n";
    int i = 0;
    for (const char* e : enemies) {
        s += "  - name: enemy" + std::to_string(i) + "\n    template: prefabs/enemies/" + e +
             "\n    position: [0, 0, " + std::to_string(-60 - 2 * spacing * i) + "]\n";
        ++i;
    }
    const char* hazards[] = {"turret_L", "turret_R",  "turret_L",
                             "turret_R", "chopper_L", "chopper_R"};
    i = 0;
    for (const char* h : hazards) {
        s += "  - name: hazard" + std::to_string(i) + "\n    template: prefabs/obstacles/" + h +
             "\n    position: [0, 0, " + std::to_string(-60 - spacing - 2 * spacing * i) + "]\n";
        ++i;
    }
    for (int g = 0; g < 4; ++g) {
        const std::string n = "playergun" + std::to_string(g);
        s += "  - name: " + n + "\n    position: [" + std::to_string(g < 2 ? -20 - g : 20 + g) +
             ", 1.5, 0]\n    components:\n      - MachineGun: {bullet: "
             "prefabs/projectiles/playerbullet, bulletsLeft: 100000000, WaitBetweenBullets: 0.06, "
             "PrimaryShootPoint: {ref: " +
             n + "}}\n";
    }
    return s;
}

std::size_t named(const World& w, const char* name) {
    std::size_t n = 0;
    for (const SceneObject* r : w.roots())
        if (r->name() == name) ++n;
    return n;
}

void BM_CombatFrame(benchmark::State& state) {
    ContentRig rig;
    if (!rig.load(fightScene(static_cast<int>(state.range(0))))) {
        state.SkipWithError("fight scene refused");
        return;
    }
    rig.world.step();
    std::vector<MachineGun*> enemyGuns;
    for (SceneObject* r : rig.world.roots()) {
        if (r->name().rfind("playergun", 0) == 0) r->sendMessage(Name("StartFiring"));
        if (r->name().rfind("hazard", 0) == 0)
            for (SceneObject* c : r->children())
                if (c->name() == "chopper") c->sendMessage(Name("StartChopper"));
        for (MachineGun* g : r->getComponentsInChildren<MachineGun>(true))
            if (!g->isPlayerBullet) enemyGuns.push_back(g);
    }
    // Every enemy gun fires as if the player were in its zone.
    for (MachineGun* g : enemyGuns) g->StartFiring();
    // Enemy guns carry 20 rounds an outing: topped up so they fire throughout.
    auto topUp = [&] {
        for (MachineGun* g : enemyGuns) g->bulletsLeft = 20;
    };
    rig.world.run(300);
    long long allocs = 0, frames = 0, firstHalf = 0, halfFrames = 0;
    std::size_t flying = 0, enemyFlying = 0;
    for (auto _ : state) {
        if (frames % 50 == 0) {
            state.PauseTiming();
            topUp();
            state.ResumeTiming();
        }
        const long long before = g_allocations.load();
        {
            const AllocationTrace trace;
            rig.world.step();
        }
        allocs += g_allocations.load() - before;
        flying += named(rig.world, "playerbullet");
        enemyFlying += named(rig.world, "enemybullet") + named(rig.world, "enemygrenade") +
                       named(rig.world, "enemyrocket");
        if (++frames == state.max_iterations / 2) {
            firstHalf = allocs;
            halfFrames = frames;
        }
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    if (halfFrames > 0 && frames > halfFrames)
        state.counters["allocs_per_frame_2nd_half"] =
            static_cast<double>(allocs - firstHalf) / static_cast<double>(frames - halfFrames);
    state.counters["player_rounds"] = static_cast<double>(flying) / static_cast<double>(frames);
    state.counters["enemy_rounds"] = static_cast<double>(enemyFlying) / static_cast<double>(frames);
    state.counters["enemy_guns"] = static_cast<double>(enemyGuns.size());
    state.counters["objects"] = static_cast<double>(rig.world.objectCount());
}
// A minute of combat at 50 frames a second.
BENCHMARK(BM_CombatFrame)->Arg(160)->Arg(450)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
}  // namespace ir
BENCHMARK_MAIN();
