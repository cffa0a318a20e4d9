// One game frame of the player vehicle with its follow camera, with and without the autoplay
// driver reading N tagged obstacles. Reports ns per frame; the world's own frame overhead with
// the same objects but no vehicle is the baseline.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/Autoplay.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/tween/TweenSystem.h"
#include "run/Smoothfollow.h"
#include "run/carscript.h"

namespace ir {

namespace {

enum class Setup { Baseline, Vehicle, Autoplay };

void runFrames(benchmark::State& state, Setup setup) {
    const int obstacles = static_cast<int>(state.range(0));
    World world(WorldConfig{".", 1, 0.02f});
    InputSystem input(world);
    TweenSystem tweens;
    world.addSubsystem(&tweens);

    SceneObject* cam = world.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    if (setup != Setup::Baseline) cam->addComponent<Smoothfollow>();
    for (int i = 0; i < obstacles; ++i) {
        SceneObject* o = world.createObject("block");
        o->setTag("tagObstacles");
        o->setPosition(
            {static_cast<float>(i % 3 - 1) * 4, 0, -150.0f - 37.0f * static_cast<float>(i)});
    }
    SceneObject* car = world.createObject("playertruck");
    if (setup != Setup::Baseline) car->addComponent<carscript>();
    if (setup == Setup::Autoplay) input.setSource(std::make_unique<Autoplay>(world));

    for (int i = 0; i < 10; ++i) world.step();
    for (auto _ : state) world.step();
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

static void BM_FrameWithoutVehicle(benchmark::State& state) {
    runFrames(state, Setup::Baseline);
}
static void BM_VehicleFrame(benchmark::State& state) {
    runFrames(state, Setup::Vehicle);
}
static void BM_AutoplayFrame(benchmark::State& state) {
    runFrames(state, Setup::Autoplay);
}

BENCHMARK(BM_FrameWithoutVehicle)->Arg(0)->Arg(100)->Arg(1000);
BENCHMARK(BM_VehicleFrame)->Arg(0)->Arg(100)->Arg(1000);
BENCHMARK(BM_AutoplayFrame)->Arg(0)->Arg(100)->Arg(1000);

}  // namespace ir

BENCHMARK_MAIN();
