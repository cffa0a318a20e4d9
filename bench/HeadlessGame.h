#pragma once
// A GamePlay run in this process with the subsystems a window run has and no devices, driven by
// the autoplay: what the bench programs that play the game (soak, threat_sight, fairness) stand
// on. Construct, set what the run starts from in `settings`, then load().
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Autoplay.h"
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

namespace ir::bench {

struct HeadlessGame {
    HeadlessGame(unsigned long long seed, float dt,
                 Autoplay::Driving driving = Autoplay::Driving::play)
        : settings(installed(makeMemorySettings())),
          world(WorldConfig{IRONROAD_SOURCE_DIR, seed, dt}),
          input(world, std::make_unique<Autoplay>(world, nullptr, driving)),
          physics(makePhysicsSubsystem(world)),
          audio(world, std::make_unique<NullAudioDevice>()) {
        App::setBackend(&services);
        installRenderHooks();
        world.addSubsystem(&tweens);
    }
    ~HeadlessGame() { Settings::setCurrent(nullptr); }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    static std::unique_ptr<Settings> installed(std::unique_ptr<Settings> s) {
        Settings::setCurrent(s.get());
        return s;
    }

    // Loads GamePlay, or says why on stderr under `program`'s name and exits 1.
    void load(const char* program) {
        std::string error;
        if (!world.loadSceneNow("GamePlay", &error)) {
            std::fprintf(stderr, "%s: %s\n", program, error.c_str());
            std::exit(1);
        }
    }

    std::unique_ptr<Settings> settings;
    World world;
    InputSystem input;
    std::unique_ptr<PhysicsWorld> physics;
    NullServices services;
    TweenSystem tweens;
    AudioSystem audio;
};

}  // namespace ir::bench
