// What the run's HUD adds to a headless GamePlay frame: the scene with the vehicle driving and the
// HUD busy (the distance, the cash and both ammunition counters changing every frame, the pause
// popup and a shop sliding to and fro, the hit flash and the storm timer), against the same
// scene with the HUD's objects and components switched off. The road content and the spawner
// are switched off in both, so the difference is the HUD's alone; allocations are counted over
// the busy frames.
#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <string>

#include "combat/MachineGun.h"
#include "core/RunState.h"
#include "core/SettingsKeys.h"
#include "platform/backends/null/NullServices.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderHooks.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/services/App.h"
#include "platform/settings/Settings.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"
#include "screens/GameplayUI.h"
#include "screens/HudScreen.h"

#include "AllocationCounter.h"

namespace ir {
namespace {

struct HudRun {
    World world{WorldConfig{IRONROAD_SOURCE_DIR, 7, 0.02f}};
    InputSystem input{world};
    std::unique_ptr<PhysicsWorld> physics = makePhysicsSubsystem(world);
    NullServices services;
    TweenSystem tweens;
    std::unique_ptr<Settings> settings = makeMemorySettings();
    MachineGun* guns[2] = {nullptr, nullptr};

    explicit HudRun(bool hud) {
        App::setBackend(&services);
        installRenderHooks();
        Settings::setCurrent(settings.get());
        settings->setInt(keys::selectedtank, 2);
        world.addSubsystem(&tweens);
        world.loadSceneNow("GamePlay");
        world.run(250);  // past the intro
        const std::set<std::string> keep = {"GUI",         "Popup",       "Input", "scriptObject",
                                            "playertruck", "Main Camera", "sounds"};
        for (SceneObject* root : world.roots())
            if (!keep.count(root->name())) root->setActive(false);
        SceneObject* script = world.find("scriptObject");
        for (Component* c : script->getComponents<Component>())
            if (!dynamic_cast<GameplayUI*>(c)) c->setEnabled(false);
        guns[0] = world.find("playertruck/Weapon_Primary")->getComponent<MachineGun>();
        guns[1] = world.find("playertruck/Weapon_Secondary")->getComponent<MachineGun>();
        if (!hud) {
            for (const char* root : {"GUI", "Popup", "Input"}) world.find(root)->setActive(false);
            script->getComponent<GameplayUI>()->setEnabled(false);
            return;
        }
        // Two popups sliding to and fro on unscaled time, as while one opens over another.
        const TweenOptions slide{.time = 0.3f,
                                 .space = Space::Self,
                                 .loop = TweenLoop::pingPong,
                                 .ignoreTimeScale = true};
        Tween::moveTo(*world.find("Popup/popup_pause"), TweenGoal::y(9), slide);
        Tween::moveTo(*world.find("Popup/popup_bullets"), TweenGoal::x(0), slide);
        RunState::current().stromstatus = StromStatus::running;
    }
    ~HudRun() {
        Settings::setCurrent(nullptr);
        App::setBackend(nullptr);
    }
    void busyFrame(long long frame) {
        settings->setInt(keys::totalcash, static_cast<int>(frame % 100000));
        RunState::current().runDistance += 12;
        for (MachineGun* g : guns) g->bulletsLeft = 30 + static_cast<int>(frame % 60);
        static const Name kUpdate("UpdateBulletCounter");
        world.find("scriptObject")->sendMessage(kUpdate);
        if (frame % 25 == 0)
            if (auto* s = world.findComponent<HudScreen>()) s->showHit();
        if (frame % 500 == 0) RunState::current().stromstatus = StromStatus::running;
    }
};

void BM_GamePlayFrameHud(benchmark::State& state) {
    const bool hud = state.range(0) != 0;
    HudRun run(hud);
    long long frame = 0;
    for (int i = 0; i < 100; ++i) {  // warm: every text has grown to its size
        if (hud) run.busyFrame(++frame);
        run.world.step();
    }
    const long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        if (hud) run.busyFrame(++frame);
        run.world.step();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
    state.SetLabel(hud ? "HUD busy" : "HUD off");
}
BENCHMARK(BM_GamePlayFrameHud)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ir

BENCHMARK_MAIN();
