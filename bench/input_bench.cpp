// The touch dispatcher's cost in whole game frames: a screen of n buttons (the HUD has about a
// dozen), k fingers moving every frame and one tap a frame, so every frame hit-tests k + 1
// touches, sorts the clients and raises TouchDown and TouchUp once. Reports µs per frame and
// heap allocations per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "input/DragObserver.h"
#include "input/ObserverCollider.h"
#include "platform/backends/script/ScriptedInput.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/services/App.h"

#include "AllocationCounter.h"

namespace ir {
namespace {

// Button i of a grid of 10 columns, 120 x 70 pixels apart; z varies so the sort has work.
Vec3 gridPlace(int i) {
    const int column = i % 10, row = i / 10;
    return {100.0f + 120.0f * static_cast<float>(column), 100.0f + 70.0f * static_cast<float>(row),
            static_cast<float>(i % 3)};
}

// Fingers 1..k held and moving in circles; finger 0 taps the first button every frame.
class MovingFingers : public InputSource {
  public:
    explicit MovingFingers(int fingers) : fingers_(fingers) {}
    void poll(std::int64_t frame, InputFrame& out) override {
        const float t = static_cast<float>(frame) * 0.05f;
        for (int f = 1; f <= fingers_; ++f) {
            const Vec2 at{300.0f + 40.0f * static_cast<float>(f) + 20.0f * std::cos(t),
                          300.0f + 20.0f * std::sin(t)};
            out.events.push_back(
                InputEvent::touch(f, frame == 0 ? TouchPhase::Began : TouchPhase::Moved, at));
        }
        out.events.push_back(InputEvent::touch(0, TouchPhase::Began, {100, 100}));
        out.events.push_back(InputEvent::touch(0, TouchPhase::Ended, {100, 100}));
    }

  private:
    int fingers_;
};

struct Counter {
    int calls = 0;
    void on(ObserverTouch&) { ++calls; }
};

// Steps the world once per benchmark iteration, reporting time and allocations per frame.
void timeFrames(benchmark::State& state, World& world) {
    long long frames = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        world.step();
        ++frames;
    }
    state.counters["us_per_frame"] =
        benchmark::Counter(static_cast<double>(frames) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) /
                                         static_cast<double>(frames ? frames : 1);
}

void BM_DispatcherFrame(benchmark::State& state) {
    const int buttons = static_cast<int>(state.range(0));
    const int fingers = static_cast<int>(state.range(1));
    App::setScreenSize(1280, 720);
    World world(WorldConfig{".", 1, 0.02f});
    InputSystem input(world, std::make_unique<MovingFingers>(fingers));
    SceneObject* camObj = world.createObject("camGUI");
    camObj->setPosition({640, 360, -10});
    auto* cam = camObj->addComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 360;
    if (state.range(2)) {
        auto* dispatcher = world.createObject("Input")->addComponent<DragObserver>();
        dispatcher->Cam = Ref<Camera>(cam);
    }
    Counter screen;
    for (int i = 0; i < buttons; ++i) {
        SceneObject* o = world.createObject("btn");
        // A grid of 100 x 50 buttons, the first under the tap; z varies so the sort has work.
        o->setPosition(gridPlace(i));
        auto* b = o->addComponent<ObserverCollider>();
        b->ColliderSize = {100, 50, 1};
        b->TouchDown += ObserverColliderTouchEventHandler::of(&screen, &Counter::on);
        b->TouchUp += ObserverColliderTouchEventHandler::of(&screen, &Counter::on);
    }
    world.run(60);
    timeFrames(state, world);
    benchmark::DoNotOptimize(screen.calls);
}
// The third argument 0 runs the same world without a dispatcher: the frame's own cost.
BENCHMARK(BM_DispatcherFrame)
    ->Args({12, 0, 0})
    ->Args({12, 0, 1})
    ->Args({12, 2, 1})
    ->Args({48, 4, 1})
    ->Unit(benchmark::kMicrosecond);

// One hit test of a touch against n buttons: what every touch costs every frame.
void BM_HitTest(benchmark::State& state) {
    const int buttons = static_cast<int>(state.range(0));
    App::setScreenSize(1280, 720);
    World world(WorldConfig{".", 1, 0.02f});
    SceneObject* camObj = world.createObject("camGUI");
    camObj->setPosition({640, 360, -10});
    auto* cam = camObj->addComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 360;
    auto* dispatcher = world.createObject("Input")->addComponent<DragObserver>();
    dispatcher->Cam = Ref<Camera>(cam);
    for (int i = 0; i < buttons; ++i) {
        SceneObject* o = world.createObject("btn");
        o->setPosition(gridPlace(i));
        o->addComponent<ObserverCollider>()->ColliderSize = {100, 50, 1};
    }
    world.run(1);
    const long long before = g_allocations.load();
    long long tests = 0;
    for (auto _ : state) {
        Vec3 pos{1180, 700, 0};  // past the last button: every client is tested
        benchmark::DoNotOptimize(dispatcher->DefaultHitTest(pos));
        ++tests;
    }
    state.counters["allocs_per_test"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(tests ? tests : 1);
}
BENCHMARK(BM_HitTest)->Arg(12)->Arg(48)->Unit(benchmark::kNanosecond);

// A backlog: frame 0 of a script brings `n` changes of one key (down, up, down...), a tap of
// the mouse and touches of two fingers in between; every control changes once a frame, so the
// key's changes take n frames to play. Reports µs per later frame: what the backlog costs each
// of them (the first frame, which reads it, and the second are not counted).
void BM_InputBacklog(benchmark::State& state) {
    const auto n = static_cast<std::int64_t>(state.range(0));
    std::vector<ScriptedEvent> script;
    script.reserve(static_cast<std::size_t>(n) + 8);
    const auto add = [&script](InputEvent e) {
        ScriptedEvent s;
        s.event = e;
        script.push_back(s);
    };
    for (std::int64_t i = 0; i < n; ++i) {
        add(InputEvent::keyChange(Key::A, i % 2 == 0));
        if (i == n / 2) {
            add(InputEvent::mouseButton(0, true));
            add(InputEvent::mouseButton(0, false));
            add(InputEvent::touch(1, TouchPhase::Began, {10, 10}));
            add(InputEvent::touch(1, TouchPhase::Ended, {10, 10}));
        }
    }
    World world(WorldConfig{".", 1, 0.02f});
    InputSystem input(world, std::make_unique<ScriptedInput>(std::move(script)));
    world.step();
    // The frame after the flood, on its own: nothing of the flood is paid for there either.
    const auto start = std::chrono::steady_clock::now();
    world.step();
    state.counters["second_frame_us"] =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    timeFrames(state, world);
    benchmark::DoNotOptimize(Input::getKey(Key::A));
}
// Fixed iterations: each run builds its backlog again.
BENCHMARK(BM_InputBacklog)
    ->Arg(1000)
    ->Arg(10'000'000)
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ir

BENCHMARK_MAIN();
