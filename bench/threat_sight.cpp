// How long the player sees an enemy round coming. GamePlay runs headless under the autoplay
// driver for a few seeds; every enemy round (bullet, grenade, rocket, missile) is followed from
// its creation, and for each one that hits the player vehicle it prints the time from the
// first frame the round was drawn where the main camera could show it to the hit:
//   - inside the camera's view (viewport and clip planes),
//   - not swallowed by fog (a fogged material keeps at least half its own colour there),
//   - at least 1.5 pixels across on a 720-pixel-high screen.
// Scenery standing in the way is not tested. Rounds seen for less than 0.5 s are listed with
// where they came from: the gun that fired them, and where that was relative to the player and
// the camera when the round was created.
//   threat_sight [FRAMES_PER_SEED=6000] [SEED...]   (default seeds 7 11 23 42 99)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "bench/HeadlessGame.h"
#include "combat/MachineGun.h"
#include "core/HitReport.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backends/null/NullAudioDevice.h"
#include "platform/backends/null/NullServices.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderHooks.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/services/App.h"
#include "platform/settings/Settings.h"
#include "platform/tween/TweenSystem.h"
#include "run/carscript.h"

namespace ir {

// Rides on the player vehicle and notes which rounds touch it, by handle.
class ThreatHitProbe : public Component {
  public:
    std::vector<std::pair<handles::Id, std::string>> hits;
    void onCollisionBegin(const Collision& c) {
        if (c.object && carscript::damageOf(c.object->name()) > 0)
            hits.emplace_back(c.object->handleId(), c.object->name());
    }
};

IR_COMPONENT(ThreatHitProbe) {}

}  // namespace ir

namespace {

using namespace ir;

constexpr float kEnough = 0.5f;  // seconds

struct Round {
    std::string name;
    std::string gun;  // root of the nearest enemy gun when the round appeared
    Vec3 fromPlayer{0};
    float fromCameraZ = 0;  // > 0: created behind the camera (it looks along -z)
    std::int64_t created = 0, firstSeen = -1;
};

struct Key {
    std::uint32_t index, generation;
    bool operator<(const Key& o) const {
        return index != o.index ? index < o.index : generation < o.generation;
    }
};
Key keyOf(handles::Id id) {
    return {id.index, id.generation};
}

bool isEnemyRound(const std::string& name) {
    return name == "enemybullet" || name == "enemygrenade" || name == "enemyrocket" ||
           name == "enemymissile";
}

std::string nearestGun(const World& world, Vec3 at) {
    std::string best = "?";
    float bestD = 1e9f;
    for (const SceneObject* root : world.roots()) {
        if (!root->activeInHierarchy()) continue;
        for (MachineGun* g : root->getComponentsInChildren<MachineGun>()) {
            if (g->isPlayerBullet || g->roundsPerShot == 0) continue;
            const float d = glm::length(g->object().position() - at);
            if (d < bestD) {
                bestD = d;
                // Pooled content sits one level under its pool's root.
                const SceneObject* top = &g->object();
                while (top->parent() && top->parent()->parent()) top = top->parent();
                best = top->name();
            }
        }
    }
    return best;
}

struct Totals {
    std::vector<float> seen;
    int neverSeen = 0;
};

void runSeed(unsigned long long seed, int frames, Totals& totals) {
    bench::HeadlessGame game(seed, 0.02f);
    game.load("threat_sight");
    World& world = game.world;
    std::map<Key, Round> rounds;
    for (int f = 0; f < frames; ++f) {
        world.step();
        SceneObject* car = world.find("playertruck");
        Camera* cam = Camera::main();
        if (!car || !cam) continue;
        ThreatHitProbe* probe = car->getComponent<ThreatHitProbe>();
        if (!probe) probe = car->addComponent<ThreatHitProbe>();
        for (const auto& [id, name] : probe->hits) {
            auto it = rounds.find(keyOf(id));
            if (it == rounds.end()) continue;
            const Round& r = it->second;
            const std::int64_t now = world.frameCount();
            if (r.firstSeen < 0) {
                ++totals.neverSeen;
                std::printf(
                    "seed %llu frame %lld: %s from %s hit unseen; created at (%+.1f, %+.1f, "
                    "%+.1f) from the player, %+.1f along z from the camera\n",
                    seed, static_cast<long long>(now), r.name.c_str(), r.gun.c_str(),
                    r.fromPlayer.x, r.fromPlayer.y, r.fromPlayer.z, r.fromCameraZ);
            } else {
                const float s = static_cast<float>(now - r.firstSeen) * 0.02f;
                totals.seen.push_back(s);
                std::printf("seed %llu frame %lld: %s from %s seen %.2f s before the hit%s", seed,
                            static_cast<long long>(now), r.name.c_str(), r.gun.c_str(), s,
                            s < kEnough ? "  <-- short" : "");
                if (s < kEnough)
                    std::printf(
                        "; created at (%+.1f, %+.1f, %+.1f) from the player, %+.1f along "
                        "z from the camera",
                        r.fromPlayer.x, r.fromPlayer.y, r.fromPlayer.z, r.fromCameraZ);
                std::printf("\n");
            }
            rounds.erase(it);
        }
        probe->hits.clear();
        for (SceneObject* root : world.roots()) {
            if (!root->activeInHierarchy() || !isEnemyRound(root->name())) continue;
            auto [it, fresh] = rounds.try_emplace(keyOf(root->handleId()));
            Round& r = it->second;
            if (fresh) {
                r.name = root->name();
                r.created = world.frameCount();
                r.fromPlayer = root->position() - car->position();
                r.fromCameraZ = root->position().z - cam->object().position().z;
                r.gun = nearestGun(world, root->position());
            }
            if (r.firstSeen < 0 && drawnVisibly(*root, *cam)) r.firstSeen = world.frameCount();
        }
        // Rounds gone without a hit are forgotten.
        std::erase_if(rounds, [](const auto& kv) {
            return handles::resolve(handles::Id{kv.first.index, kv.first.generation}) == nullptr;
        });
    }
    App::setBackend(nullptr);
    Settings::setCurrent(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 6000;
    std::vector<unsigned long long> seeds;
    for (int i = 2; i < argc; ++i) seeds.push_back(std::strtoull(argv[i], nullptr, 10));
    if (seeds.empty()) seeds = {7, 11, 23, 42, 99};
    Totals totals;
    for (unsigned long long s : seeds) runSeed(s, frames, totals);
    std::sort(totals.seen.begin(), totals.seen.end());
    const auto shortOnes =
        std::count_if(totals.seen.begin(), totals.seen.end(), [](float s) { return s < kEnough; });
    std::printf("hits %zu: seen first %s; under %.1f s: %ld; never seen: %d\n",
                totals.seen.size() + static_cast<std::size_t>(totals.neverSeen),
                totals.seen.empty()
                    ? "-"
                    : (std::to_string(totals.seen.front()) + " s (min), " +
                       std::to_string(totals.seen[totals.seen.size() / 2]) + " s (median)")
                          .c_str(),
                kEnough, static_cast<long>(shortOnes), totals.neverSeen);
    return 0;
}
