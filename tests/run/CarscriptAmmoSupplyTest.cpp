// The vehicle's ammunition from outside: pickups the spawner drops when a weapon runs low, and
// weapons the recycler silences when it takes back what they sit on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "combat/MachineGun.h"
#include "core/SettingsKeys.h"
#include "platform/render/Camera.h"
#include "platform/runtime/TemplatePool.h"
#include "run/createtrack.h"
#include "run/resetobjects.h"
#include "tests/run/CarscriptTestSupport.h"

namespace ir::test {
namespace {

// The weapons are direct children of playertruck under the names that gun() looks up. The camera's
// z of -100 is the point from which the recycler test measures its distance.
constexpr const char* kSupplyScene = R"(objects:
  - name: Main Camera
    tag: MainCamera
    position: [0, 0, -100]
    components: [Camera]
  - name: playertruck
    children:
      - name: Weapon_Primary
        components: [MachineGun]
      - name: Weapon_Secondary
        components: [{MachineGun: {guntype: rocketlauncher}}]
  - name: scriptObject
    components: [createtrack]
)";

class AmmoSupplyTest : public ::testing::Test, public VehicleRig {
  protected:
    void SetUp() override {
        // The pickup files have to exist before load, because the pools are filled from them while
        // the scene loads.
        for (const char* pickup : {"ammo_bullet_SG", "ammo_rocket", "ammo_missile"})
            content.write(std::string("resources/prefabs/power/") + pickup + ".yaml",
                          std::string("name: ") + pickup + "\n");
        RunState::current().isStartingScenario = false;
        LogCapture quiet;  // the spawner's pool containers are not part of this scene
        load(kSupplyScene);
        run(1);
        spawner = named("scriptObject").getComponent<createtrack>();
    }
    MachineGun& gun(const char* side) {
        return *named(std::string("playertruck/") + side).getComponent<MachineGun>();
    }
    int count(const std::string& clone) {
        int n = 0;
        for (SceneObject* r : world.roots())
            if (r->name() == clone) ++n;
        return n;
    }

    createtrack* spawner = nullptr;
};

TEST_F(AmmoSupplyTest, APickupDropsFarAheadOnlyWhileTheWeaponIsLow) {
    struct Case {
        int vehicle;
        bool secondary;
        int rounds;
        bool paused;
        const char* dropped;  // null: nothing
    };
    // The limits are checked from both sides: a primary weapon is low at 29 rounds but not at 30,
    // a secondary at 9 but not at 10. A paused run drops nothing even at 0 rounds.
    const Case cases[] = {
        {0, false, 29, false, "ammo_bullet_SG(Clone)"},
        {0, false, 30, false, nullptr},
        {0, false, 0, true, nullptr},
        {2, true, 9, false, "ammo_rocket(Clone)"},
        {3, true, 0, false, "ammo_missile(Clone)"},
        {3, true, 10, false, nullptr},
        {0, true, 0, false, nullptr},  // one pickup name: no secondary pickups
    };
    for (const Case& c : cases) {
        settings_->setInt(keys::selectedtank, c.vehicle);
        // Called by hand after each change of the setting; without it the names chosen for the
        // previous case would still apply.
        spawner->onStart();  // picks the vehicle's pickup names
        gun(c.secondary ? "Weapon_Secondary" : "Weapon_Primary").bulletsLeft = c.rounds;
        RunState::current().blnPause = c.paused;
        // A drop becomes a new root object at the end of the list, so comparing counts shows
        // whether one appeared, and back() is the pickup itself.
        const std::size_t before = world.roots().size();
        if (c.secondary)
            spawner->AddWeaponsCollectibleSecondary();
        else
            spawner->AddWeaponsCollectiblePrimary();
        RunState::current().blnPause = false;
        const std::string what = std::to_string(c.vehicle) + " " + std::to_string(c.rounds);
        if (!c.dropped) {
            EXPECT_EQ(world.roots().size(), before) << what;
            continue;
        }
        ASSERT_EQ(world.roots().size(), before + 1) << what;
        const SceneObject* drop = world.roots().back();
        EXPECT_EQ(drop->name(), c.dropped) << what;
        // From the pool warmed when the scene loaded, not read and built during the run.
        std::string path = std::string("prefabs/power/") + c.dropped;
        // Pools are keyed by the prefab's path without the clone suffix:
        // "prefabs/power/ammo_rocket(Clone)" becomes "prefabs/power/ammo_rocket".
        path.resize(path.size() - std::string_view("(Clone)").size());
        EXPECT_GE(world.templatePools().made(path), 2u) << what;
        // Fewer waiting than made means that at least one pooled object has been handed out.
        EXPECT_LT(world.templatePools().waiting(path), world.templatePools().made(path)) << what;
        // Lower z is further along the road, so this is 1500 ahead of the camera at -100.
        EXPECT_EQ(drop->position().z, -1600.0f) << what;
        // In one of the road's three lanes.
        EXPECT_TRUE(drop->position().x == 0 || std::abs(drop->position().x) == 14.0f / 3)
            << what << " at " << drop->position().x;
        EXPECT_EQ(drop->position().y, 0.0f) << what;
        // Removed at once and not at the end of a frame, since no frame runs before the next case
        // counts the roots.
        world.destroyImmediate(world.roots().back());
    }
}

TEST_F(AmmoSupplyTest, AVehicleWithoutASecondaryWeaponGetsNoSecondaryPickup) {
    settings_->setInt(keys::selectedtank, 2);
    // With this weapon in place, vehicle 2 gets rocket pickups, as the table above shows. Here
    // onStart runs after its removal, and the request must do nothing, without a log line.
    world.destroyImmediate(&named("playertruck/Weapon_Secondary"));
    spawner->onStart();
    const std::size_t before = world.roots().size();
    LogCapture log;
    spawner->AddWeaponsCollectibleSecondary();
    EXPECT_EQ(world.roots().size(), before);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AmmoSupplyTest, TheRecyclerSilencesEveryWeaponOnWhatItTakesBack) {
    SceneObject* turret = world.createObject("turret");
    // A pooled object is deactivated and not destroyed, so the guns can still be questioned after
    // the recycler has taken it back.
    turret->addComponent<resetobjects>()->isFromPool = true;
    MachineGun* top = world.createObject("gun", turret)->addComponent<MachineGun>();
    // One gun is a direct child and the other sits a level deeper, so stopping only the direct
    // children would leave this one firing.
    MachineGun* side =
        world.createObject("gun2", world.createObject("arm", turret))->addComponent<MachineGun>();
    // 400 ahead of the camera, so the first frame leaves the turret in play.
    turret->setPosition({0, 0, -500});
    run(1);
    top->StartFiring();
    side->StartFiring();
    // Firing shows up as a pending invocation of this name; none may remain after recycling, or
    // the gun would still be firing when the object is handed out again.
    const Name fire("Fire_Primary");
    ASSERT_TRUE(top->isInvoking(fire));
    turret->setPosition({0, 0, -44});  // 56 behind the camera at -100
    run(1);
    EXPECT_FALSE(turret->activeSelf());
    EXPECT_FALSE(top->isInvoking(fire));
    EXPECT_FALSE(side->isInvoking(fire));
}

}  // namespace
}  // namespace ir::test
