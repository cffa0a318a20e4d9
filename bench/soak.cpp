// The soak: one hour of game time of GamePlay under the autoplay driver with a fixed seed,
// headless. Every simulated minute it writes resident memory and the number of scene objects as
// a CSV line, so a leak of memory or of created objects shows as a rising column.
// At the end it names, on stderr, the active objects whose number grew most since minute 1: where
// to look when the column rises.
//   soak [MINUTES=60] [SEED=7] > soak.csv
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "bench/HeadlessGame.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backends/null/NullAudioDevice.h"
#include "platform/backends/null/NullServices.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderHooks.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/services/App.h"
#include "platform/settings/Settings.h"
#include "platform/tween/TweenSystem.h"
#include "run/carscript.h"

namespace {
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}
void countActive(const ir::SceneObject& o, std::map<std::string, long>& counts) {
    if (!o.activeSelf()) return;
    ++counts[o.name()];
    for (const ir::SceneObject* child : o.children()) countActive(*child, counts);
}

std::map<std::string, long> activeByName(const ir::World& world) {
    std::map<std::string, long> counts;
    for (const ir::SceneObject* root : world.roots()) countActive(*root, counts);
    return counts;
}

void printGrowth(const std::map<std::string, long>& before,
                 const std::map<std::string, long>& after) {
    std::vector<std::pair<long, std::string>> grown;
    for (const auto& [name, n] : after) {
        const auto it = before.find(name);
        const long d = n - (it == before.end() ? 0 : it->second);
        if (d > 0) grown.emplace_back(d, name);
    }
    std::sort(grown.rbegin(), grown.rend());
    if (grown.size() > 15) grown.resize(15);
    for (const auto& [d, name] : grown) std::fprintf(stderr, "grew %+ld  %s\n", d, name.c_str());
}
}  // namespace

int main(int argc, char** argv) {
    using namespace ir;
    int minutes = argc > 1 ? std::atoi(argv[1]) : 60;
    unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 7;
    bench::HeadlessGame game(seed, 0.02f);
    game.load("soak");
    World& world = game.world;
    std::printf("minute,rss_kib,objects,active_objects,distance\n");
    const int framesPerMinute = 3000;  // 60 s of 0.02 s game frames
    std::map<std::string, long> atMinuteOne;
    for (int m = 0; m <= minutes; ++m) {
        if (m > 0) world.run(framesPerMinute);
        if (m == 1) atMinuteOne = activeByName(world);
        if (!world.fatalError().empty()) {
            std::fprintf(stderr, "soak: %s\n", world.fatalError().c_str());
            return 1;
        }
        std::printf("%d,%ld,%zu,%zu,%.1f\n", m, residentKiB(), world.objectCount(),
                    world.activeObjectCount(),
                    static_cast<double>(RunState::current().runDistance));
        std::fflush(stdout);
    }
    printGrowth(atMinuteOne, activeByName(world));
    App::setBackend(nullptr);
    Settings::setCurrent(nullptr);
    return 0;
}
