#pragma once
// Shared fixture for the weapon and projectile tests: a world over a temporary content folder
// with small projectile templates, an optional physics subsystem, and probes that record what
// the weapons and projectiles send.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/MachineGun.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/SceneObject.h"
#include "platform/settings/Settings.h"
#include "run/carscript.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::test {

// On "scriptObject": counts the HUD messages of the weapons.
class WeaponHudProbe : public Component {
  public:
    int updates = 0;
    void UpdateBulletCounter() { ++updates; }
};

// On a projectile template: the game-clock time and the object of every round created.
struct RoundRecord {
    float time;
    ObjectRef round;
};
inline std::vector<RoundRecord>& roundRecords() {
    static std::vector<RoundRecord> records;
    return records;
}
class RoundClock : public Component {
  public:
    void onCreate();
};

// Receives "ImHit" and keeps the text it carried.
class ImHitProbe : public Component {
  public:
    std::vector<std::string> received;
    void ImHit(std::string info) { received.push_back(std::move(info)); }
};

class WeaponFixture : public WorldTest {
  protected:
    explicit WeaponFixture(bool withPhysics = false) : settings_(makeMemorySettings()) {
        Settings::setCurrent(settings_.get());
        roundRecords().clear();
        if (withPhysics) physics = makePhysicsSubsystem(world);
        // A round that records its creation and moves only when a physics subsystem runs.
        content.write("resources/test/round.yaml",
                      "name: round\ncomponents:\n  - RoundClock\n"
                      "  - SphereCollider: {radius: 0.1}\n"
                      "  - Rigidbody: {useGravity: false}\n");
        content.write("resources/test/shell.yaml",
                      "name: shell\ncomponents:\n  - Rigidbody: {useGravity: false}\n");
        content.write("resources/test/rocket.yaml",
                      "name: rocket\ncomponents:\n  - RoundClock\n"
                      "  - Rigidbody: {useGravity: false}\n"
                      "children:\n  - name: Camera\n    components: [Camera]\n");
        content.write("resources/test/boom.yaml", "name: boom\n");
    }
    ~WeaponFixture() override {
        physics.reset();
        Settings::setCurrent(nullptr);
    }

    // One weapon "gun" with a muzzle 2 units ahead of it and the HUD probe on "scriptObject".
    // `fields` are extra MachineGun fields in flow style ("guntype: sentrygun, bulletsLeft: 1").
    MachineGun& loadGun(const std::string& fields, const std::string& extraObjects = "",
                        const std::string& bullet = "test/round") {
        loadText(
            "objects:\n"
            "  - name: scriptObject\n    components: [WeaponHudProbe]\n"
            "  - name: gun\n    position: [1, 2, 0]\n    components:\n"
            "      - MachineGun: {bullet: " +
            bullet + ", PrimaryShootPoint: {ref: gun/muzzle}, " + fields +
            "}\n    children:\n      - name: muzzle\n        position: [0, 0, -2]\n" +
            extraObjects);
        return *world.find("gun")->getComponent<MachineGun>();
    }
    int hudUpdates() const {
        SceneObject* hud = world.find("scriptObject");
        return hud ? hud->getComponent<WeaponHudProbe>()->updates : 0;
    }
    // Rounds still in the scene, in creation order.
    std::vector<SceneObject*> liveRounds() const {
        std::vector<SceneObject*> out;
        for (const RoundRecord& r : roundRecords())
            if (SceneObject* o = r.round.get()) out.push_back(o);
        return out;
    }
    std::size_t roundsFired() const { return roundRecords().size(); }
    void steps(int n) { world.run(n); }

    LogCapture quiet_;  // the weapons' plain lines; a test's own capture nests inside
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<PhysicsWorld> physics;  // after the world: leaves it first
};

}  // namespace ir::test
