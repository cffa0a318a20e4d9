// Cost of one physics step: 300 boxes on a ground and 50 fast projectiles with continuous
// detection crossing the field, knocking boxes about, relaunched as they leave it. Time is
// microseconds per step (one game frame's physics); counters give the boxes awake on average and
// heap allocations per step.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

#include "AllocationCounter.h"

namespace ir {
namespace {

struct Field {
    std::vector<Rigidbody*> boxes;
    std::vector<Rigidbody*> shots;
};

Field build(World& world) {
    Field f;
    SceneObject* ground = world.createObject("ground");
    ground->setPosition({0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->size = {200, 1, 200};
    // 15 × 20 boxes, dropped from just above the ground so they start awake.
    for (int i = 0; i < 300; ++i) {
        SceneObject* o = world.createObject("box");
        const int column = i % 15, row = i / 15;
        o->setPosition(
            {static_cast<float>(column - 7) * 1.6f, 0.8f, static_cast<float>(row - 10) * 1.6f});
        o->addComponent<BoxCollider>();
        f.boxes.push_back(o->addComponent<Rigidbody>());
    }
    for (int i = 0; i < 50; ++i) {
        SceneObject* o = world.createObject("shot");
        o->addComponent<SphereCollider>()->radius = 0.1f;
        Rigidbody* rb = o->addComponent<Rigidbody>();
        rb->mass = 0.2f;
        rb->useGravity = false;
        rb->collisionDetection = CollisionDetection::Continuous;
        f.shots.push_back(rb);
    }
    return f;
}

// Shot i flies along x from one side, then the other, in its own lane.
void launch(Rigidbody& shot, int i, long long step) {
    float dir = ((i + step / 15) % 2 == 0) ? 1.0f : -1.0f;
    shot.object().setPosition({-dir * 60.0f, 0.5f, (i % 25 - 12) * 1.3f + 0.3f});
    shot.setVelocity({dir * 500.0f, 0, 0});
}

void BM_PhysicsStep(benchmark::State& state) {
    World world(WorldConfig{".", 1, 0.02f});
    std::unique_ptr<PhysicsWorld> physics = makePhysicsSubsystem(world);
    Field f = build(world);
    long long step = 0;
    long long awake = 0;
    long long allocations = 0;
    for (auto _ : state) {
        // A shot crosses the field in about 12 steps; 15 steps apart they keep coming.
        if (step % 15 == 0)
            for (int i = 0; i < static_cast<int>(f.shots.size()); ++i) launch(*f.shots[i], i, step);
        long long before = g_allocations.load();
        world.step();
        allocations += g_allocations.load() - before;
        ++step;
        state.PauseTiming();
        for (Rigidbody* b : f.boxes) awake += b->isSleeping() ? 0 : 1;
        state.ResumeTiming();
    }
    state.counters["boxes_awake"] = static_cast<double>(awake) / static_cast<double>(step);
    state.counters["allocs_per_step"] =
        static_cast<double>(allocations) / static_cast<double>(step);
}
// 600 steps: 12 s of play, from the drop through settling under fire.
BENCHMARK(BM_PhysicsStep)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ir

BENCHMARK_MAIN();
