#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SettingsKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "screens/GameplayUI.h"
#include "tests/run/CarscriptTestSupport.h"

namespace ir::test {

// Stands in for the HUD and the spawner on "scriptObject": records what the vehicle tells them.
class ContactHudProbe : public Component {
  public:
    std::vector<int> lifebar;
    std::vector<std::string> difficulty;
    int right = 0, left = 0;
    void LifebarMinus(int damage) { lifebar.push_back(damage); }
    void BulletCounterRight() { ++right; }
    void BulletCounterLeft() { ++left; }
    void ChangeDifficulty(const std::string& d) { difficulty.push_back(d); }
};
IR_COMPONENT(ContactHudProbe) {
    c.op("LifebarMinus", &ContactHudProbe::LifebarMinus);
    c.op("BulletCounterRight", &ContactHudProbe::BulletCounterRight);
    c.op("BulletCounterLeft", &ContactHudProbe::BulletCounterLeft);
    c.op("ChangeDifficulty", &ContactHudProbe::ChangeDifficulty);
}

class ContactAmmoProbe : public Component {
  public:
    int added = 0;
    void AddBullets(int rounds) { added += rounds; }
};
IR_COMPONENT(ContactAmmoProbe) {
    c.op("AddBullets", &ContactAmmoProbe::AddBullets);
}

namespace {

const std::string kArmedVehicle = R"(carscript
    children:
      - name: Weapon_Primary
        components: [ContactAmmoProbe]
      - name: Weapon_Secondary
        components: [ContactAmmoProbe]
      - name: body
        components: [TextMesh]
      - name: turret
        components: [TextMesh]
      - name: muzzle_flash
        components: [TextMesh])";

class VehicleContactsTest : public VehicleTest {
  protected:
    void SetUp() override {
        load(runScene("", kArmedVehicle, false, "[ContactHudProbe]"));
        run(1);
    }
    ContactHudProbe& hud() { return *named("scriptObject").getComponent<ContactHudProbe>(); }
    int added(const char* weapon) {
        return named(std::string("playertruck/") + weapon).getComponent<ContactAmmoProbe>()->added;
    }
    Collider& thing(const std::string& name, const std::string& tag = "Untagged") {
        SceneObject* o = world.createObject(name);
        o->setPosition({0, 100, 0});
        o->setTag(tag);
        return *o->addComponent<BoxCollider>();
    }
    void hitBy(const std::string& projectile) {
        Collision k;
        k.object = world.createObject(projectile);
        vehicle().onCollisionBegin(k);
    }
    void silence() {
        for (int slot = 0; slot < carscript::kSoundSlots; ++slot)
            if (AudioSource* s = vehicle().sound(static_cast<carscript::sounds>(slot))) s->stop();
    }
    bool playing(carscript::sounds slot) {
        const AudioSource* s = vehicle().sound(slot);
        return s && s->isPlaying();
    }
    bool anyVoice() {
        for (int slot = static_cast<int>(carscript::sounds::military_attack);
             slot <= static_cast<int>(carscript::sounds::military_reloading); ++slot)
            if (playing(static_cast<carscript::sounds>(slot))) return true;
        return false;
    }
    bool visible(const char* part) {
        return named(std::string("playertruck/") + part).getComponent<TextMesh>()->enabled();
    }
};

// --- damage ---

TEST_F(VehicleContactsTest, ProjectilesTakeLifeByTheirNameAndTellTheHud) {
    struct Case {
        const char* name;
        int damage;
    };
    for (Case c : {Case{"enemybullet", 1}, Case{"enemygrenade", 2}, Case{"enemyrocket", 3},
                   Case{"enemymissile", 5}, Case{"playerbullet", 0}, Case{"rock", 0}}) {
        RunState::current().cntPlayerLife = 10;
        hud().lifebar.clear();
        hitBy(c.name);
        EXPECT_EQ(RunState::current().cntPlayerLife, 10 - c.damage) << c.name;
        if (c.damage > 0)
            EXPECT_EQ(hud().lifebar, std::vector<int>{c.damage}) << c.name;
        else
            EXPECT_TRUE(hud().lifebar.empty()) << c.name;
    }
}

TEST_F(VehicleContactsTest, AMissileOnThreeLivesLeavesMinusTwoAndABulletOnNoneIsIgnored) {
    RunState::current().cntPlayerLife = 3;
    hitBy("enemymissile");
    EXPECT_EQ(RunState::current().cntPlayerLife, -2);
    EXPECT_EQ(hud().lifebar, std::vector<int>{5});

    RunState::current().cntPlayerLife = 0;
    hitBy("enemybullet");
    EXPECT_EQ(RunState::current().cntPlayerLife, 0);
    EXPECT_EQ(hud().lifebar.size(), 1u);
    // A rammed enemy vehicle still lowers life that is already gone.
    car().sendMessage(Name("DecreasePlayerLife"), 1);
    EXPECT_EQ(RunState::current().cntPlayerLife, -1);
    EXPECT_EQ(hud().lifebar, (std::vector<int>{5, 1}));
}

TEST_F(VehicleContactsTest, TheStormPowerAndItsBlinkProtectTheOtherStatesDoNot) {
    using S = carscript::StromStatus;
    struct Case {
        S state;
        bool hurts;
    };
    for (Case c : {Case{S::deactive, true}, Case{S::running, false}, Case{S::blinking, false},
                   Case{S::finished, true}, Case{S::FOV, true}}) {
        RunState::current().stromstatus = c.state;
        RunState::current().cntPlayerLife = 5;
        hitBy("enemyrocket");
        vehicle().DecreasePlayerLife(1);
        EXPECT_EQ(RunState::current().cntPlayerLife, c.hurts ? 1 : 5) << static_cast<int>(c.state);
    }
}

TEST_F(VehicleContactsTest, NothingTouchesTheVehicleOnceTheRunIsOver) {
    RunState::current().isGameOver = true;
    RunState::current().cntPlayerLife = 3;
    settings_->setInt(keys::totalcash, 100);
    hitBy("enemymissile");
    Collider& cash = thing("cash(Clone)", "tagCash");
    vehicle().onTriggerBegin(cash);
    EXPECT_EQ(RunState::current().cntPlayerLife, 3);
    EXPECT_EQ(settings_->getInt(keys::totalcash), 100);
    EXPECT_TRUE(cash.object().activeSelf());
}

TEST_F(VehicleContactsTest, NegativeDamageIsRefusedWithALogLine) {
    RunState::current().cntPlayerLife = 3;
    LogCapture log;
    vehicle().DecreasePlayerLife(-4);
    EXPECT_EQ(RunState::current().cntPlayerLife, 3);
    EXPECT_TRUE(log.contains("negative damage", LogLevel::Error));
    EXPECT_TRUE(hud().lifebar.empty());
}

// --- pickups and markers ---

TEST_F(VehicleContactsTest, PickupsByNameAndTag) {
    using Snd = carscript::sounds;
    struct Case {
        const char* name;
        const char* tag;
        int cash, primary, secondary, right, left;
        bool hidden, coin, ammo, voice;
    };
    const Case cases[] = {
        {"cash(Clone)", "tagCash", 20, 0, 0, 0, 0, true, true, false, false},
        {"ammo_bullet_MG(Clone)", "tagAmmos", 0, 10, 0, 1, 0, true, false, true, false},
        {"ammo_bullet_TG(Clone)", "tagAmmos", 0, 10, 0, 1, 0, true, false, true, false},
        {"ammo_bullet_SG(Clone)", "tagAmmos", 0, 10, 0, 1, 0, true, false, true, false},
        {"ammo_grenade(Clone)", "tagAmmos", 0, 0, 10, 0, 1, true, false, true, false},
        {"ammo_rocket(Clone)", "tagAmmos", 0, 0, 5, 0, 1, true, false, true, false},
        {"ammo_missile(Clone)", "tagAmmos", 0, 0, 5, 0, 1, true, false, true, false},
        {"ammo_life(Clone)", "tagAmmos", 0, 0, 0, 0, 0, true, false, true, false},
        {"weaponrange", "tagCash", 20, 0, 0, 0, 0, true, true, false, true},
        {"weaponrange", "Untagged", 0, 0, 0, 0, 0, false, false, false, true},
        {"crate", "Untagged", 0, 0, 0, 0, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        settings_->setInt(keys::totalcash, 300);
        const int primary = added("Weapon_Primary"), secondary = added("Weapon_Secondary");
        const int right = hud().right, left = hud().left;
        silence();
        Collider& other = thing(c.name, c.tag);
        vehicle().onTriggerBegin(other);
        const std::string what = std::string(c.name) + " " + c.tag;
        EXPECT_EQ(settings_->getInt(keys::totalcash), 300 + c.cash) << what;
        EXPECT_EQ(added("Weapon_Primary") - primary, c.primary) << what;
        EXPECT_EQ(added("Weapon_Secondary") - secondary, c.secondary) << what;
        EXPECT_EQ(hud().right - right, c.right) << what;
        EXPECT_EQ(hud().left - left, c.left) << what;
        EXPECT_EQ(other.object().activeSelf(), !c.hidden) << what;
        EXPECT_EQ(playing(Snd::coincollect), c.coin) << what;
        EXPECT_EQ(playing(Snd::ammocollect), c.ammo) << what;
        EXPECT_EQ(anyVoice(), c.voice) << what;
    }
}

TEST_F(VehicleContactsTest, PhaseMarkersAskTheSpawnerForTheNextPhase) {
    for (const char* marker : {"lowdiff(Clone)", "middiff(Clone)", "highdiff(Clone)", "lowdiff"})
        vehicle().onTriggerBegin(thing(marker));
    EXPECT_EQ(hud().difficulty, (std::vector<std::string>{"mid", "high", "low"}));
}

TEST_F(VehicleContactsTest, ListedWeaponsTakeTheRoundsBeforeTheVehiclesOwn) {
    SceneObject* spare = world.createObject("spare");
    auto* probe = spare->addComponent<ContactAmmoProbe>();
    vehicle().listOfWeapons = {ObjectRef(spare)};
    vehicle().onTriggerBegin(thing("ammo_bullet_SG(Clone)", "tagAmmos"));
    vehicle().onTriggerBegin(thing("ammo_rocket(Clone)", "tagAmmos"));
    EXPECT_EQ(probe->added, 10);
    EXPECT_EQ(added("Weapon_Primary"), 0);
    EXPECT_EQ(added("Weapon_Secondary"), 5) << "element 1 is missing: the vehicle's own";
}

// --- storm power, blink ---

class VehicleStormTest : public VehicleContactsTest {
  protected:
    void SetUp() override {
        VehicleContactsTest::SetUp();
        run(215);  // past the intro
        ASSERT_FALSE(RunState::current().isStartingScenario);
    }
    Camera& mainCam() { return *named("Main Camera").getComponent<Camera>(); }
    // Frames until the state changes, at most `limit`.
    int framesIn(carscript::StromStatus state, int limit) {
        int n = 0;
        while (RunState::current().stromstatus == state && n < limit) {
            run(1);
            ++n;
        }
        return n;
    }
};

TEST_F(VehicleStormTest, TwelveSecondsFastThenThreeOfBlinkOneFinishedFrameAndTheViewNarrows) {
    using S = carscript::StromStatus;
    RunState::current().carInitialSpeed = 72;
    vehicle().startNOSPower();
    EXPECT_EQ(RunState::current().stromstatus, S::running);
    EXPECT_EQ(RunState::current().carInitialSpeed, 150.0f);
    EXPECT_TRUE(named("power1").activeSelf());

    run(100);
    EXPECT_EQ(mainCam().fieldOfView, 101.0f) << "widening stops just above 100";
    EXPECT_TRUE(vehicle().isCameraShaking);
    RunState::current().carInitialSpeed = 50;  // an enemy rocket hit meanwhile
    vehicle().startNOSPower();                 // pressing again while it runs changes nothing
    const int running = 100 + framesIn(S::running, 1000);
    EXPECT_NEAR(running, 600, 1);
    EXPECT_EQ(RunState::current().stromstatus, S::blinking);
    EXPECT_EQ(RunState::current().carInitialSpeed, 72.0f) << "the speed saved at the start";
    EXPECT_FALSE(vehicle().isCameraShaking);
    EXPECT_FALSE(named("power1").activeSelf());

    EXPECT_NEAR(framesIn(S::blinking, 1000), 150, 1);
    EXPECT_EQ(framesIn(S::finished, 10), 1);
    EXPECT_EQ(RunState::current().stromstatus, S::FOV);
    float fov = mainCam().fieldOfView;
    while (RunState::current().stromstatus == S::FOV) {
        run(1);
        EXPECT_EQ(mainCam().fieldOfView, fov - 1);
        fov = mainCam().fieldOfView;
        ASSERT_GT(fov, 0);
    }
    EXPECT_EQ(RunState::current().stromstatus, S::deactive);
    EXPECT_EQ(mainCam().fieldOfView, 60.0f);
}

TEST_F(VehicleStormTest, ASaveMeAtTheNormalViewEndsOneDegreeNarrower) {
    ASSERT_EQ(mainCam().fieldOfView, 60.0f);
    vehicle().SaveMeBlink();
    run(160);
    EXPECT_EQ(RunState::current().stromstatus, StromStatus::deactive);
    EXPECT_EQ(mainCam().fieldOfView, 59.0f);
    EXPECT_FALSE(vehicle().isBlinking);
}

TEST_F(VehicleStormTest, TheBlinkHidesTheVehicleInTheFirstQuarterOfEveryHalfSecond) {
    vehicle().SaveMeBlink();
    struct Case {
        int frame;  // since the blink began, 0.02 s each
        bool shown;
    };
    int at = 0;
    for (Case c : {Case{3, false}, Case{5, false}, Case{9, true}, Case{15, true}, Case{22, true},
                   Case{27, false}, Case{40, true}, Case{128, false}, Case{140, true}}) {
        run(c.frame - at);
        at = c.frame;
        EXPECT_EQ(visible("body"), c.shown) << c.frame;
        EXPECT_EQ(visible("turret"), c.shown) << c.frame;
        EXPECT_TRUE(visible("muzzle_flash")) << c.frame;
    }
    named("playertruck/muzzle_flash").getComponent<TextMesh>()->setEnabled(false);
    run(152 - at);
    EXPECT_FALSE(vehicle().isBlinking);
    EXPECT_TRUE(visible("body"));
    EXPECT_TRUE(visible("turret"));
    EXPECT_FALSE(visible("muzzle_flash")) << "the end of the blink leaves it alone too";
}

TEST_F(VehicleStormTest, PausedFramesNeitherBlinkNorCountTheStorm) {
    vehicle().startNOSPower();
    run(10);
    const float timer = vehicle().fStromPowerStartTimer;
    RunState::current().blnPause = true;
    run(50);
    EXPECT_EQ(vehicle().fStromPowerStartTimer, timer);
    RunState::current().blnPause = false;
    run(1);
    EXPECT_NEAR(vehicle().fStromPowerStartTimer, timer + 0.02f, 1e-5f);
}

// --- the explosion and the death ---

TEST_F(VehicleTest, TheDeathExplosionNamedInTheSceneComesOnAQuarterSecondAfterStart) {
    content.write("resources/Prefabs/Effects/explosions/fireafterexplosion.yaml",
                  "name: fireafterexplosion\n");
    load(runScene(R"(  - name: explosion
    active: false
  - name: shot1
    components: [{Camera: {}}]
)",
                  "{carscript: {cameraShot: [{ref: shot1}], playerExplosion: {ref: explosion}}}"));
    named("shot1").getComponent<Camera>()->setEnabled(false);
    SceneObject& fx = named("explosion");
    EXPECT_EQ(vehicle().playerExplosion.get(), &fx);
    run(12);
    EXPECT_FALSE(fx.activeSelf());
    run(2);
    EXPECT_TRUE(fx.activeSelf());

    fx.setActive(false);
    car().setPosition({2, 0, -300});
    vehicle().KillPlayer();
    RunState::current().isGameOver = true;  // as the HUD does right after
    EXPECT_TRUE(fx.activeSelf());
    EXPECT_EQ(fx.position(), Vec3(2, 3, -300));
    EXPECT_TRUE(named("shot1").getComponent<Camera>()->enabled());
    run(74);
    EXPECT_TRUE(fx.activeSelf());
    EXPECT_EQ(world.find("fireafterexplosion(Clone)"), nullptr);
    run(2);
    EXPECT_FALSE(fx.activeSelf());
    SceneObject* fire = world.find("fireafterexplosion(Clone)");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->position(), Vec3(2, 1.5f, -300));
    run(51);
    EXPECT_FALSE(named("shot1").getComponent<Camera>()->enabled());
}

}  // namespace
}  // namespace ir::test
