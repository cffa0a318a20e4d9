// The presentation framework's per-frame costs: tween players, the full-screen fade and the
// sound registry, each in whole game frames of a world. Reports µs per frame, ns per tween or
// per Play, and heap allocations per frame (there should be none once running).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "animation/FadeEffects.h"
#include "animation/MicroSoundSystem.h"
#include "animation/TavroTween.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backends/null/NullAudioDevice.h"
#include "platform/render/GuiTexture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

#include "AllocationCounter.h"

namespace ir::anim {
namespace {

void reportPerFrame(benchmark::State& state, long long frames, long long allocations,
                    double itemsPerFrame, const char* perItem) {
    state.counters["us_per_frame"] =
        benchmark::Counter(static_cast<double>(frames) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters[perItem] =
        benchmark::Counter(static_cast<double>(frames) * itemsPerFrame * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1);
}

// n objects, each with a looping player of a position, a rotation and an alpha tween (half on
// GUI textures, half on renderers), run for 600 frames before measuring so every tween has
// ended and looped at least once.
void BM_TweenPlayers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world(WorldConfig{".", 1, 0.02f});
    auto material = std::make_shared<Material>("m", "Unlit/Transparent");
    auto texture = std::make_shared<Texture>(4, 4);
    RenderSystem render;  // starts each frame's GUI recording afresh
    world.addSubsystem(&render);
    for (int i = 0; i < n; ++i) {
        SceneObject* o = world.createObject("t");
        if (i % 2) {
            o->addComponent<GuiTexture>()->texture = texture;
        } else {
            o->addComponent<MeshRenderer>()->setSharedMaterial(material);
        }
        auto* p = o->addComponent<TavroTween>();
        const float f = static_cast<float>(i % 7);
        TweenPositionObject move;
        move.tweenValue = {f, 1, 0};
        move.totalTime = 0.5f + 0.1f * f;
        move.ease = Ease::EaseOutBack;
        TweenRotationObject turn;
        turn.tweenValue = {0, 0, 30 + f};
        turn.totalTime = 0.7f;
        turn.delay = 0.2f;
        TweenAlphaObject fade;
        fade.tweenValue = 0.2f;
        fade.totalTime = 0.4f;
        fade.ease = Ease::EaseInOutSine;
        p->positions = {move};
        p->rotations = {turn};
        p->alphas = {fade};
        p->loopArray = true;
    }
    world.run(600);
    const long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        world.step();
        ++frames;
    }
    reportPerFrame(state, frames, g_allocations.load() - before, 3.0 * n, "ns_per_tween");
}
BENCHMARK(BM_TweenPlayers)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A fade that never ends (a tiny speed), drawing its overlay every frame.
void BM_FadeFrame(benchmark::State& state) {
    World world(WorldConfig{".", 1, 0.02f});
    RenderSystem render;
    world.addSubsystem(&render);
    auto* fade = world.createObject("fader")->addComponent<FadeEffects>();
    world.step();
    fade->FadeSpeed = 1e-9f;
    fade->FadeOut();
    world.run(10);
    const long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        world.step();
        ++frames;
    }
    reportPerFrame(state, frames, g_allocations.load() - before, 1, "ns_per_fade");
    benchmark::DoNotOptimize(fade->Alpha);
}
BENCHMARK(BM_FadeFrame)->Unit(benchmark::kMicrosecond);

// A registry of 8 voices and 3 clips of 0.1 s: every frame asks for 4 plays, so voices fill and
// free again and some plays are refused. The null device keeps a map of its voices, one node
// per voice started; the registry itself allocates nothing.
void BM_SoundRegistryFrame(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "ironroad-framework-bench";
    fs::create_directories(root / "resources" / "sounds");
    {
        // 0.1 s of 16-bit mono silence at 1000 Hz.
        std::string data(200, '\0');
        auto le = [](std::string& s, unsigned v, int bytes) {
            for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
        };
        std::string fmt;
        le(fmt, 1, 2), le(fmt, 1, 2), le(fmt, 1000, 4), le(fmt, 2000, 4), le(fmt, 2, 2),
            le(fmt, 16, 2);
        std::string body = "WAVEfmt ";
        le(body, 16, 4);
        body += fmt + "data";
        le(body, static_cast<unsigned>(data.size()), 4);
        body += data;
        std::string file = "RIFF";
        le(file, static_cast<unsigned>(body.size()), 4);
        for (const char* name : {"a", "b", "c"})
            std::ofstream(root / "resources" / "sounds" / (std::string(name) + ".wav"),
                          std::ios::binary)
                << file << body;
    }
    LogCapture quiet;  // the registry's start lines, once per run
    World world(WorldConfig{root.string(), 1, 0.02f});
    AudioSystem audio(world, std::make_unique<NullAudioDevice>());
    auto* registry = world.createObject("sounds")->addComponent<MicroSoundSystem>();
    for (int i = 0; i < 8; ++i) {
        auto* s = world.createObject("voice")->addComponent<AudioSource>();
        s->playOnAwake = false;
        registry->AudioSources.push_back(s);
    }
    for (const char* name : {"sounds/a", "sounds/b", "sounds/c"})
        registry->AudioClips.push_back(AudioClip::load(world, name));
    world.step();
    const char* const names[] = {"a", "b", "c", "d"};
    long long played = 0, refused = 0;
    auto frame = [&] {
        for (const char* n : names) (registry->Play(n) ? played : refused)++;
        world.step();
    };
    for (int i = 0; i < 100; ++i) frame();  // voices' lists reach their size
    played = refused = 0;
    const long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    reportPerFrame(state, frames, g_allocations.load() - before, 4, "ns_per_play");
    state.counters["played_share"] =
        static_cast<double>(played) / static_cast<double>(played + refused ? played + refused : 1);
    state.counters["allocs_per_voice_started"] =
        static_cast<double>(g_allocations.load() - before) /
        static_cast<double>(played ? played : 1);
    fs::remove_all(root);
}
BENCHMARK(BM_SoundRegistryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ir::anim

BENCHMARK_MAIN();
