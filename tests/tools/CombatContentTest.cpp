// The generated fight content, loaded from the game's own resources and played for a few seconds
// with physics: the player's guns fire rounds that start clear of their own vehicle, every enemy
// hits a player standing in its lane ahead, turrets and helicopters hold fire until the player
// is near, and a rocket blows a parked tank apart.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/FireWarning.h"
#include "combat/MachineGun.h"
#include "combat/policecar.h"
#include "core/HitReport.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/ComponentClass.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneLoader.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/settings/Settings.h"
#include "platform/tween/TweenSystem.h"
#include "run/carscript.h"

namespace ir {

// Stands in for the player vehicle: records what touches it.
class ContentHitProbe : public Component {
  public:
    std::vector<std::string> hits;
    void onCollisionBegin(const Collision& c) {
        if (c.object) hits.push_back(c.object->name());
    }
    bool hitBy(const std::string& name) const {
        for (const std::string& h : hits)
            if (h == name) return true;
        return false;
    }
};

IR_COMPONENT(ContentHitProbe) {}

namespace test {
namespace {

void collectNamed(SceneObject& o, const std::string& name, std::vector<SceneObject*>& out) {
    if (o.name() == name) out.push_back(&o);
    for (SceneObject* child : o.children()) collectNamed(*child, name, out);
}

// One fight world over the game's resources, with physics and tweens.
class Rig {
  public:
    Rig() : settings_(makeMemorySettings()), world(WorldConfig{IRONROAD_SOURCE_DIR, 11, 0.02f}) {
        Settings::setCurrent(settings_.get());
        RunState::current().isStartingScenario = false;
        world.addSubsystem(&tweens);
        physics = makePhysicsSubsystem(world);
    }
    ~Rig() { Settings::setCurrent(nullptr); }

    // "scriptObject", the death explosion the vehicle templates name, a stand-in player at
    // `player` and `objects` (YAML list items).
    void load(Vec3 player, const std::string& objects) {
        const std::string yaml =
            "objects:\n  - name: scriptObject\n  - name: playerExplosion\n    active: false\n"
            "  - name: playertruck\n    tag: Player\n"
            "    position: [" +
            std::to_string(player.x) + ", 0, " + std::to_string(player.z) +
            "]\n    components:\n      - Rigidbody: {isKinematic: true, useGravity: false}\n"
            "      - BoxCollider: {size: [3, 2.2, 6], center: [0, 1.1, 0]}\n"
            "      - ContentHitProbe\n" +
            objects;
        std::vector<SceneObject*> roots;
        std::string error;
        SceneLoader loader(world);
        ASSERT_TRUE(loader.buildSceneText(yaml, "fight.yaml", roots, &error)) << error;
        loader.activateScene(roots);
    }
    SceneObject& named(const std::string& path) const {
        SceneObject* o = world.find(path);
        if (!o) o = world.findIncludingInactive(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    const ContentHitProbe& player() const {
        return *named("playertruck").getComponent<ContentHitProbe>();
    }
    // The stand-in drives along -z at `speed` units per second for `frames` frames (the run's
    // speed, which aimed guns lead by).
    void drive(float speed, int frames) {
        RunState::current().carInitialSpeed = speed;
        SceneObject& car = named("playertruck");
        for (int i = 0; i < frames; ++i) {
            car.setPosition(car.position() - Vec3{0, 0, speed * 0.02f});
            world.step();
        }
    }
    std::vector<SceneObject*> allNamed(const std::string& name) const {
        std::vector<SceneObject*> out;
        for (SceneObject* root : world.roots()) collectNamed(*root, name, out);
        return out;
    }

    LogCapture log_;  // enemy rounds report to a HUD this rig does not have
    std::unique_ptr<Settings> settings_;
    World world;
    TweenSystem tweens;
    std::unique_ptr<PhysicsWorld> physics;
};

struct EnemyCase {
    const char* templ;
    const char* gunPath;
    const char* projectile;
};

TEST(CombatContent, EveryEnemyHitsAPlayerInItsLaneAhead) {
    const EnemyCase cases[] = {
        {"jeep", "gun", "enemybullet"},        {"jeep_R", "gun", "enemybullet"},
        {"policecar", "gun", "enemybullet"},   {"policecar_R", "gun", "enemybullet"},
        {"halftrack", "gun", "enemybullet"},   {"halftrack_R", "gun", "enemybullet"},
        {"truck", "gun", "enemygrenade"},      {"truck_L", "gun", "enemygrenade"},
        {"armouredcar", "gun", "enemyrocket"}, {"trailertruck", "cab/gun", "enemybullet"},
    };
    for (const EnemyCase& c : cases) {
        SCOPED_TRACE(c.templ);
        Rig r;
        // The lane is where the gun stands; the player waits in it, 110 ahead of the enemy.
        r.load({0, 0, 0}, std::string("  - name: enemy\n    template: prefabs/enemies/") + c.templ +
                              "\n    position: [0, 0, -110]\n");
        const float lane = r.named(std::string("enemy/") + c.gunPath).position().x;
        r.named("playertruck").setPosition({lane, 0, 0});
        r.world.run(300);
        EXPECT_TRUE(r.player().hitBy(c.projectile));
    }
}

TEST(CombatContent, TurretHoldsFireWhileThePlayerIsFarAndHitsOnceItIsNear) {
    Rig r;
    r.load({0, 0, 0},
           "  - name: turret\n    template: prefabs/obstacles/turret_L\n"
           "    position: [0, 0, -600]\n");
    r.world.run(150);
    EXPECT_TRUE(r.allNamed("enemybullet").empty());
    EXPECT_TRUE(r.player().hits.empty());

    // Driving at it in the lane on its side: the head follows, and once the player is in range
    // its rounds meet the moving vehicle.
    r.named("playertruck").setPosition({4, 0, -240});
    r.drive(70, 200);
    EXPECT_TRUE(r.player().hitBy("enemybullet"));
}

TEST(CombatContent, HelicopterRisesWhenThePlayerComesAndFiresAtIt) {
    Rig r;
    r.load({0, 0, 0},
           "  - name: heli\n    template: prefabs/obstacles/chopper_R\n"
           "    position: [0, 0, -600]\n");
    r.world.run(50);
    EXPECT_LT(r.named("heli/chopper").position().y, 1.0f);
    EXPECT_TRUE(r.allNamed("enemybullet").empty());

    // Entering the lift-off zone 320 away and driving on at 70 in the lane on its side:
    // airborne at 4 by the time the player arrives, and its gun hits the vehicle on the way.
    r.named("playertruck").setPosition({-4, 0, -230});
    r.drive(70, 220);
    EXPECT_NEAR(r.named("heli/chopper").position().y, 4.0f, 0.05f);
    r.drive(70, 40);
    EXPECT_TRUE(r.player().hitBy("enemybullet"));
}

// An aimed gun fires from far enough up the road for its round to be in sight for half a
// second before it arrives, and does not fire again while the player passes it: a round fired
// from beside or behind the player would come out of nowhere.
TEST(CombatContent, AimedGunsFireOnlyFromFarEnoughToBeSeenComing) {
    constexpr float kSpeed = 70;  // the player's speed on the road
    for (const char* templ : {"turret_L", "turret_R", "chopper_L", "chopper_R"}) {
        SCOPED_TRACE(templ);
        Rig r;
        r.load({0, 0, 0}, std::string("  - name: gun\n    template: prefabs/obstacles/") + templ +
                              "\n    position: [0, 0, -600]\n");
        r.world.run(50);  // the head turns to the player far up the road
        struct Seen {
            ObjectRef round;
            float distance;  // from the player when it appeared
            float speed = 0;
        };
        std::vector<Seen> rounds;
        SceneObject& car = r.named("playertruck");
        for (int f = 0; f < 560; ++f) {  // from 600 away to 180 past it
            r.drive(kSpeed, 1);
            for (SceneObject* b : r.allNamed("enemybullet")) {
                bool known = false;
                for (Seen& s : rounds) {
                    if (s.round.get() != b) continue;
                    known = true;
                    if (s.speed == 0)
                        s.speed = glm::length(b->getComponent<Rigidbody>()->velocity());
                }
                if (!known) rounds.push_back({b, glm::length(b->position() - car.position())});
            }
        }
        ASSERT_FALSE(rounds.empty());
        EXPECT_LE(rounds.size(), 2u) << "one double shot per pass";
        for (const Seen& s : rounds) {
            EXPECT_GT(s.speed, 0);
            EXPECT_GE(s.distance / (s.speed + kSpeed), 0.5f)
                << "fired " << s.distance << " away at " << s.speed << " units/s";
        }
    }
}

// A turret's or helicopter's warning glow lights half a second before its burst, stays on through
// its rounds and goes out after them; it never lights for a gun whose enemy is doomed. Driven at
// the run's slowest and fastest speeds, from out of range through the pass.
TEST(CombatContent, AimedGunsLightTheirWarningForTheLeadTimeBeforeTheyFire) {
    struct Case {
        const char* templ;
        const char* gun;
        float speed;
        bool doomed;
    };
    const Case cases[] = {
        {"turret_L", "gun/head/gun", 60, false},
        {"turret_R", "gun/head/gun", 80, false},
        {"chopper_L", "gun/chopper/chin/gun", 80, false},
        {"chopper_R", "gun/chopper/chin/gun", 60, false},
        {"turret_L", "gun/head/gun", 70, true},
    };
    constexpr float kFrame = 0.02f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.templ) + " at " + std::to_string(c.speed) +
                     (c.doomed ? ", doomed" : ""));
        Rig r;
        r.load({0, 0, 0}, std::string("  - name: gun\n    template: prefabs/obstacles/") + c.templ +
                              "\n    position: [0, 0, -700]\n");
        SceneObject& gunObject = r.named(c.gun);
        const MachineGun& gun = *gunObject.getComponent<MachineGun>();
        const FireWarning& warning = *gunObject.getComponent<FireWarning>();
        const Renderer& halo =
            *r.named(std::string(c.gun) + "/warning/halo").getComponent<Renderer>();
        if (c.doomed) r.named("gun").getComponentInChildren<policecar>()->ObjectDetonated = true;
        std::vector<std::pair<float, bool>> lit;  // game time, lit in that frame
        std::vector<float> rounds;
        float lastShot = gun.m_LastFrameShot;
        while (r.named("playertruck").position().z > -760) {
            r.drive(c.speed, 1);
            const auto now = static_cast<float>(r.world.time());
            EXPECT_EQ(warning.lit(), halo.enabled()) << "at " << now;
            lit.emplace_back(now, halo.enabled());
            if (gun.m_LastFrameShot != lastShot) rounds.push_back(now);
            lastShot = gun.m_LastFrameShot;
        }
        if (c.doomed) {
            for (const auto& [t, on] : lit) EXPECT_FALSE(on) << "at " << t;
            continue;
        }
        ASSERT_FALSE(rounds.empty()) << "it never fired";
        const float first = rounds.front(), last = rounds.back();
        EXPECT_LT(last - first, 1.0f) << "one burst";
        for (const auto& [t, on] : lit) {
            if (t < first - warning.leadTime - 2 * kFrame) {
                EXPECT_FALSE(on) << "early, " << first - t << " s before the first round";
            } else if (t > first - warning.leadTime + 2 * kFrame && t <= last) {
                EXPECT_TRUE(on) << "dark " << first - t << " s before the first round";
            } else if (t > last + FireWarning::kAfterRound + kFrame) {
                EXPECT_FALSE(on) << "still lit " << t - last << " s after the last round";
            }
        }
    }
}

// The aiming rule, played: the stand-in drives at a turret or helicopter with a follow camera;
// the moment the first round shows on that camera it begins a lane change (as a player holding
// the tilt does) and the round misses; a player who stays in its lane is hit. At the run's
// slowest and fastest speeds, either way across.
TEST(CombatContent, ALaneChangeBegunWhenAnAimedRoundFirstShowsAvoidsIt) {
    struct Case {
        const char* templ;
        float speed, x;
        int dir;  // 0: stays in its lane
    };
    const Case cases[] = {
        {"turret_L", 60, 0, 0},  {"turret_L", 60, 0, 1},   {"turret_L", 60, 0, -1},
        {"turret_R", 80, 4, 0},  {"turret_R", 80, 4, -1},  {"turret_R", 50, -4, 1},
        {"chopper_L", 60, 4, 0}, {"chopper_L", 60, 4, -1}, {"chopper_R", 80, 0, 1},
        {"chopper_R", 80, 0, 0}, {"turret_L", 80, -4, 1},  {"chopper_L", 50, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.templ) + " at " + std::to_string(c.speed) + " from x " +
                     std::to_string(c.x) + " turning " + std::to_string(c.dir));
        Rig r;
        r.load({c.x, 0, 0}, std::string("  - name: gun\n    template: prefabs/obstacles/") +
                                c.templ + "\n    position: [0, 0, -700]\n");
        SceneObject& car = r.named("playertruck");
        // A follow camera riding behind and above the vehicle, looking ahead (-z).
        SceneObject* cam = r.world.createObject("Main Camera", &car);
        cam->setTag("MainCamera");
        cam->setLocalPosition({0, 6, 14});
        cam->setLocalEulerAngles({12, 180, 0});
        cam->addComponent<Camera>();
        RunState::current().playerVehicle = &car;
        RunState::current().carInitialSpeed = c.speed;
        float turning = -1;  // seconds since the lane change began
        for (int f = 0; f < 900 && car.position().z > -720; ++f) {
            if (turning < 0)
                for (SceneObject* b : r.allNamed("enemybullet"))
                    if (const Threat* t = b->getComponent<Threat>(); t && t->seen()) turning = 0;
            float dx = 0;
            if (turning >= 0 && c.dir != 0) {
                dx = LaneChange::shift(c.speed, turning + 0.02f) -
                     LaneChange::shift(c.speed, turning);
                turning += 0.02f;
            }
            const Vec3 p = car.position();
            car.setPosition({glm::clamp(p.x + c.dir * dx, -6.5f, 6.5f), 0, p.z - c.speed * 0.02f});
            r.world.step();
        }
        ASSERT_GE(turning, 0) << "no round was seen";
        EXPECT_EQ(r.player().hitBy("enemybullet"), c.dir == 0);
    }
}

// An enemy gun fires nothing its target could not see coming in time, and nothing once its
// enemy is doomed.
TEST(CombatContent, EnemyGunsHoldFireTooCloseToBeSeenAndOnceDoomed) {
    struct Case {
        const char* what;
        float ahead;
        bool doomed, fires;
    };
    const Case cases[] = {
        {"far enough", 140, false, true},
        {"too close", 70, false, false},
        {"far enough but doomed", 140, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.load({3.4f, 0, 0},
               "  - name: enemy\n    template: prefabs/enemies/jeep\n"
               "    position: [0, 0, " +
                   std::to_string(-c.ahead) + "]\n");
        RunState::current().playerVehicle = &r.named("playertruck");
        r.named("playertruck").setPosition({r.named("enemy/gun").position().x, 0, 0});
        if (c.doomed) r.named("enemy").getComponentInChildren<policecar>()->ObjectDetonated = true;
        r.named("enemy/gun").getComponent<MachineGun>()->StartFiring();
        r.world.run(60);
        // An enemy gun holds 20 rounds; each one fired counts down.
        EXPECT_EQ(r.named("enemy/gun").getComponent<MachineGun>()->bulletsLeft < 20, c.fires);
    }
}

TEST(CombatContent, ARocketBlowsAParkedTankApart) {
    Rig r;
    r.load({0, 0, 80}, "  - name: tank\n    template: prefabs/obstacles/parkedtank_L\n");
    const Vec3 turretAt = r.named("tank/turret").position();
    SceneObject* rocket = r.world.instantiate("prefabs/projectiles/playerrocket", {3.3, 1.5, 40},
                                              angleAxis(180, {0, 1, 0}));
    ASSERT_NE(rocket, nullptr);
    rocket->setName("playerrocket");
    rocket->getComponent<Rigidbody>()->setVelocity({0, -8, -500});
    r.world.run(40);
    EXPECT_TRUE(r.named("tank/explosion").activeSelf());
    EXPECT_GT(glm::length(r.named("tank/turret").position() - turretAt), 1.0f);
}

struct TankCase {
    int index;
    const char* firstChild;
    std::vector<std::pair<const char*, const char*>> shots;  // weapon, projectile name
};

TEST(CombatContent, PlayerRoundsStartClearOfTheirOwnVehicleAndFlyAhead) {
    const TankCase cases[] = {
        {0, "Weapon_Primary", {{"Weapon_Primary", "playerbullet"}}},
        {1, "Weapon_Primary", {{"Weapon_Primary", "playerbullet"}}},
        {2,
         "Weapon_Secondary",
         {{"Weapon_Primary", "playerbullet"}, {"Weapon_Secondary", "playerrocket"}}},
        {3,
         "Weapon_Secondary",
         {{"Weapon_Primary", "playerbullet"}, {"Weapon_Secondary", "playermissile"}}},
    };
    for (const TankCase& c : cases) {
        SCOPED_TRACE(c.index);
        Rig r;
        r.load({0, 0, 400}, "  - name: tank\n    template: prefabs/playertrucks/" +
                                std::to_string(c.index) + "_playertruck\n");
        SceneObject& tank = r.named("tank");
        // The fire controls order child 0 with "Fire_Secondary": a weapon with a second muzzle.
        EXPECT_EQ(tank.child(0)->name(), c.firstChild);
        for (const auto& [weapon, projectile] : c.shots) {
            SCOPED_TRACE(weapon);
            MachineGun* gun = r.named(std::string("tank/") + weapon).getComponent<MachineGun>();
            ASSERT_NE(gun, nullptr);
            EXPECT_TRUE(gun->SecondaryShootPoint);
            gun->AddBullets(10);
            r.world.run(5);  // bursts fire once the game clock has started
            gun->Fire_Secondary();
            r.world.run(3);
            const std::vector<SceneObject*> rounds = r.allNamed(projectile);
            ASSERT_FALSE(rounds.empty());
            // Three frames later it is still flying, well ahead of the vehicle's front.
            EXPECT_LT(rounds.front()->position().z, tank.position().z - 10);
            r.world.run(100);
        }
    }
}

}  // namespace
}  // namespace test
}  // namespace ir

namespace ir::test {
namespace {

// The player's first tank, firing from 90 units in an enemy's lane, destroys every enemy of the
// pool: its rounds reach their trigger boxes before they drop to the road.
TEST(CombatContent, ThePlayersGunDestroysEveryEnemyFromItsLane) {
    const EnemyCase cases[] = {
        {"jeep", "gun", ""},        {"jeep_R", "gun", ""},
        {"policecar", "gun", ""},   {"policecar_R", "gun", ""},
        {"halftrack", "gun", ""},   {"halftrack_R", "gun", ""},
        {"truck", "gun", ""},       {"truck_L", "gun", ""},
        {"armouredcar", "gun", ""}, {"trailertruck", "cab/gun", ""},
    };
    for (const EnemyCase& c : cases) {
        SCOPED_TRACE(c.templ);
        Rig r;
        r.load({0, 0, 200},
               std::string("  - name: enemy\n    template: prefabs/enemies/") + c.templ +
                   "\n    position: [0, 0, -90]\n"
                   "  - name: tank\n    template: prefabs/playertrucks/0_playertruck\n");
        const float lane = r.named(std::string("enemy/") + c.gunPath).position().x;
        r.named("tank").setPosition({lane, 0, 0});
        r.world.step();
        MachineGun* gun = r.named("tank/Weapon_Primary").getComponent<MachineGun>();
        ASSERT_NE(gun, nullptr);
        gun->bulletsLeft = 100;
        auto* car = r.named("enemy").getComponentInChildren<policecar>();
        ASSERT_NE(car, nullptr);
        for (int i = 0; i < 40 && !car->ObjectDetonated; ++i) {
            gun->Fire_Primary();
            for (int f = 0; f < 20; ++f) {
                RunState::current().carInitialSpeed = 0;  // the tank stands and shoots
                r.world.step();
            }
        }
        EXPECT_TRUE(car->ObjectDetonated) << "resistance left " << car->countResistance;
    }
}

}  // namespace
}  // namespace ir::test
