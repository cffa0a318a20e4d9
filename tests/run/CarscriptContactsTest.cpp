/*
 * Calls the vehicle's contact handlers and power functions directly and checks what they do to
 * life, cash, ammunition, sounds, the camera and the run's state. A typical test builds a
 * collision or a collider by hand, passes it to the vehicle and reads the result from RunState,
 * the settings, or probe components placed where the HUD and the weapons would be. The storm and
 * blink tests start a state and count frames of 0.02 s until it changes. RunState is shared, so
 * tests driven by a table set the fields they depend on again for each case. The last tests kill
 * the vehicle and count the fires left behind, one of them with the real GameplayUI in place of
 * the probe.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Options.h"
#include "core/SettingsKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "run/resetobjects.h"
#include "screens/GameplayUI.h"
#include "tests/run/CarscriptTestSupport.h"

namespace ir::test {

// Stands in for the HUD and the spawner on "scriptObject": records what the vehicle tells them.
class ContactHudProbe : public Component {
  public:
    // One entry for each report, holding its damage, so a test can check both how often the HUD
    // was told and how much.
    std::vector<int> lifebar;
    std::vector<std::string> difficulty;
    int right = 0, left = 0;
    void LifebarMinus(int damage) { lifebar.push_back(damage); }
    void BulletCounterRight() { ++right; }
    void BulletCounterLeft() { ++left; }
    void ChangeDifficulty(const std::string& d) { difficulty.push_back(d); }
};
// The vehicle reaches these by name, so each string has to match the message it sends.
IR_COMPONENT(ContactHudProbe) {
    c.op("LifebarMinus", &ContactHudProbe::LifebarMinus);
    c.op("BulletCounterRight", &ContactHudProbe::BulletCounterRight);
    c.op("BulletCounterLeft", &ContactHudProbe::BulletCounterLeft);
    c.op("ChangeDifficulty", &ContactHudProbe::ChangeDifficulty);
}

// Stands where a weapon would be and adds up the rounds it is given. It never resets, so tests
// compare two readings.
class ContactAmmoProbe : public Component {
  public:
    int added = 0;
    void AddBullets(int rounds) { added += rounds; }
};
IR_COMPONENT(ContactAmmoProbe) {
    c.op("AddBullets", &ContactAmmoProbe::AddBullets);
}

namespace {

// Goes into the scene text where other tests pass just "carscript", so its indentation has to fit
// that place. The TextMesh children serve as visible parts whose enabled flag the blink tests
// read.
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
    // Only one frame is run, so the intro is still in progress in tests that use this fixture
    // directly.
    void SetUp() override {
        load(runScene("", kArmedVehicle, false, "[ContactHudProbe]"));
        run(1);
    }
    ContactHudProbe& hud() { return *named("scriptObject").getComponent<ContactHudProbe>(); }
    int added(const char* weapon) {
        return named(std::string("playertruck/") + weapon).getComponent<ContactAmmoProbe>()->added;
    }
    // Placed at height 100, away from the vehicle, so the contact comes from the test's own call
    // to the handler and not from the physics step.
    Collider& thing(const std::string& name, const std::string& tag = "Untagged") {
        SceneObject* o = world.createObject(name);
        o->setPosition({0, 100, 0});
        o->setTag(tag);
        return *o->addComponent<BoxCollider>();
    }
    // Only the object is filled in, so its name is what the handler has to go by.
    void hitBy(const std::string& projectile) {
        Collision k;
        k.object = world.createObject(projectile);
        vehicle().onCollisionBegin(k);
    }
    void silence() {
        // Walks all the sound slots; one without a source yields null and is skipped.
        for (int slot = 0; slot < carscript::kSoundSlots; ++slot)
            if (AudioSource* s = vehicle().sound(static_cast<carscript::sounds>(slot))) s->stop();
    }
    bool playing(carscript::sounds slot) {
        const AudioSource* s = vehicle().sound(slot);
        return s && s->isPlaying();
    }
    // Counts the slots from military_attack to military_reloading as voices, so it depends on
    // these staying next to each other in the enum.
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
        // Life and the list are reset for each case: a missile leaves 10 - 5 = 5 and one report of
        // 5, while a name that does no damage leaves 10 and no report at all.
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
    // 3 - 5 = -2: life is not held at zero, and the HUD is told the full damage and not just the
    // three lives that were left.
    EXPECT_EQ(RunState::current().cntPlayerLife, -2);
    EXPECT_EQ(hud().lifebar, std::vector<int>{5});

    RunState::current().cntPlayerLife = 0;
    hitBy("enemybullet");
    EXPECT_EQ(RunState::current().cntPlayerLife, 0);
    EXPECT_EQ(hud().lifebar.size(), 1u);
    // The HUD has had this end of life: a rammed enemy vehicle adds no second one.
    car().sendMessage(Name("DecreasePlayerLife"), 1);
    EXPECT_EQ(RunState::current().cntPlayerLife, 0);
    EXPECT_EQ(hud().lifebar, std::vector<int>{5});
}

// Several contacts of one physics step after the last life went: the HUD hears of the end of
// life once; after a save-me refilled life, hits count again.
TEST_F(VehicleContactsTest, TheEndOfLifeIsReportedOncePerDeath) {
    RunState::current().cntPlayerLife = 2;
    hitBy("enemyrocket");
    // The rocket has already taken life to 2 - 3 = -1. The missile, the message and the direct
    // call after it must all be ignored, which covers each way damage can arrive.
    hitBy("enemymissile");
    car().sendMessage(Name("DecreasePlayerLife"), 1);
    vehicle().DecreasePlayerLife(2);
    EXPECT_EQ(RunState::current().cntPlayerLife, -1);
    EXPECT_EQ(hud().lifebar, std::vector<int>{3});

    RunState::current().cntPlayerLife = 4;  // the save-me's refill
    vehicle().SaveMeBlink();
    hitBy("enemybullet");
    EXPECT_EQ(RunState::current().cntPlayerLife, 4) << "the blink protects";
    // The blink lasts 3 s, or 150 frames, so one more is past its end.
    run(151);
    ASSERT_FALSE(vehicle().isBlinking);
    hitBy("enemybullet");
    // 4 - 1 - 3 = 0: both hits count and are reported, the second one ending this life. The next
    // message finds no life left and adds no fourth entry.
    car().sendMessage(Name("DecreasePlayerLife"), 3);
    EXPECT_EQ(RunState::current().cntPlayerLife, 0);
    EXPECT_EQ(hud().lifebar, (std::vector<int>{3, 1, 3}));
    car().sendMessage(Name("DecreasePlayerLife"), 1);
    EXPECT_EQ(hud().lifebar.size(), 3u);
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
        // The rocket takes 3 and the direct call 1, so an unprotected vehicle goes from 5 to 1. A
        // protected one must stay at 5 by both ways.
        vehicle().DecreasePlayerLife(1);
        EXPECT_EQ(RunState::current().cntPlayerLife, c.hurts ? 1 : 5) << static_cast<int>(c.state);
    }
}

// A hit that takes life rumbles the pad, harder for more damage; one the storm power stops, or
// any with the rumble option off, does not. The vehicle's own explosion rumbles at full reach.
TEST_F(VehicleContactsTest, HitsAndTheVehiclesExplosionRumbleThePadUnlessSwitchedOff) {
    struct Case {
        const char* what;
        bool rumbleOn;
        carscript::StromStatus storm;
        const char* projectile;
        int requests;
        float strength;
    };
    using S = carscript::StromStatus;
    const Case cases[] = {
        {"a bullet", true, S::deactive, "enemybullet", 1, 0.6f},
        {"a missile", true, S::deactive, "enemymissile", 1, 1.0f},
        {"in the storm", true, S::running, "enemymissile", 0, 0},
        {"rumble off", false, S::deactive, "enemymissile", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setOption(Option::rumble, c.rumbleOn ? 1.0f : 0.0f);
        RunState::current().stromstatus = c.storm;
        // More than any hit here takes, so no case ends the life and silences the ones after it.
        RunState::current().cntPlayerLife = 50;
        // The count of requests is never reset, so each case looks at the difference.
        const int before = input.rumbleCount();
        hitBy(c.projectile);
        EXPECT_EQ(input.rumbleCount() - before, c.requests);
        if (c.requests) {
            EXPECT_FLOAT_EQ(input.lastRumble().strength, c.strength);
            // The request has to come in the very frame of the hit.
            EXPECT_EQ(input.lastRumble().frame, world.frameCount());
        }
    }
    RunState::current().stromstatus = S::deactive;
    setOption(Option::rumble, 1);
    const int before = input.rumbleCount();
    // The explosion's strength of 0.9 lies between a bullet's 0.6 and a missile's 1.0.
    vehicle().KillPlayer();
    EXPECT_EQ(input.rumbleCount() - before, 1);
    EXPECT_FLOAT_EQ(input.lastRumble().strength, 0.9f);
}

TEST_F(VehicleContactsTest, NothingTouchesTheVehicleOnceTheRunIsOver) {
    // Both handlers have to check this flag: the missile comes through the collision handler and
    // the cash through the trigger handler. The cash must also stay active, as it was not
    // collected.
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
    // Subtracted as it stands, -4 would raise life from 3 to 7.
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
    // Rounds go by name: bullet pickups give the primary 10, grenades give the secondary 10,
    // rockets and missiles give it 5. The life pickup adds no rounds but plays the ammo sound and
    // disappears. The two weaponrange rows show that name and tag act separately: the voice comes
    // from the name, the cash from the tag.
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
        // The probes keep counting over the whole table, so the values before each contact are
        // noted and subtracted.
        const int primary = added("Weapon_Primary"), secondary = added("Weapon_Secondary");
        const int right = hud().right, left = hud().left;
        // No frame runs between the cases, so a sound started by the previous pickup could still
        // be playing and pass for this one's.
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

// A pickup made for its drop is destroyed once collected; left inactive, one object per pickup
// would pile up over a long run. A pooled one goes back to its pool for the next hand-out.
TEST_F(VehicleContactsTest, CollectedPickupsAreDestroyedOrReturnedToTheirPool) {
    struct Case {
        const char* name;
        const char* tag;
        const char* recycler;  // the resetobjects it carries, if any
        bool kept;
    };
    const Case cases[] = {
        {"ammo_rocket(Clone)", "tagAmmos", "made", false},
        {"ammo_bullet_SG(Clone)", "tagAmmos", "pooled", true},
        {"cash0", "tagCash", "pooled", true},
        {"cash(Clone)", "tagCash", "made", false},
        {"ammo_life(Clone)", "tagAmmos", "made", false},
        {"ammo_grenade(Clone)", "tagAmmos", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collider& pickup = thing(c.name, c.tag);
        if (*c.recycler)
            pickup.object().addComponent<resetobjects>()->isFromPool =
                std::string(c.recycler) == "pooled";
        // The object may be destroyed below, and an ObjectRef can still be asked afterwards
        // whether it exists; a plain reference could not.
        ObjectRef ref(&pickup.object());
        vehicle().onTriggerBegin(pickup);
        EXPECT_FALSE(ref->activeSelf()) << "out of play at once";
        // The pickup is already inactive but not yet freed, so the handler has to recognise it as
        // used. The totals after the loop would be doubled otherwise.
        vehicle().onTriggerBegin(pickup);  // a second contact in the same step
        run(1);
        EXPECT_EQ(static_cast<bool>(ref), c.kept);
    }
    // 5 from the rocket and 10 from the grenade, each counted once although every pickup was
    // touched twice.
    EXPECT_EQ(added("Weapon_Secondary"), 5 + 10);
    EXPECT_EQ(added("Weapon_Primary"), 10);
}

TEST_F(VehicleContactsTest, PhaseMarkersAskTheSpawnerForTheNextPhase) {
    for (const char* marker : {"lowdiff(Clone)", "middiff(Clone)", "highdiff(Clone)", "lowdiff"})
        vehicle().onTriggerBegin(thing(marker));
    // Each marker asks for the phase after its own: low leads to mid, mid to high, and high back
    // to low. The fourth contact, plain "lowdiff", adds nothing, so the clone suffix is part of
    // the match.
    EXPECT_EQ(hud().difficulty, (std::vector<std::string>{"mid", "high", "low"}));
}

TEST_F(VehicleContactsTest, ListedWeaponsTakeTheRoundsBeforeTheVehiclesOwn) {
    SceneObject* spare = world.createObject("spare");
    auto* probe = spare->addComponent<ContactAmmoProbe>();
    // Element 0 stands for the primary weapon and element 1 for the secondary. With a single
    // entry, the bullets go to the spare and the rockets fall back on the vehicle's own weapon.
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
        // The base fixture has already run one frame. The power is refused during the intro, so
        // these tests could not start it any earlier.
        run(215);  // past the intro
        ASSERT_FALSE(RunState::current().isStartingScenario);
    }
    Camera& mainCam() { return *named("Main Camera").getComponent<Camera>(); }
    // Frames until the state changes, at most `limit`.
    int framesIn(carscript::StromStatus state, int limit) {
        // Gives up at the limit, so a state that never ends fails the comparison instead of
        // hanging the test.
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
    // Changed halfway through to tell the two possibilities apart: the end must bring back 72,
    // saved at the start, and not the speed current at the time.
    RunState::current().carInitialSpeed = 50;  // an enemy rocket hit meanwhile
    EXPECT_FALSE(vehicle().startStormPower()) << "pressing again while it runs starts nothing";
    EXPECT_EQ(RunState::current().stormPowerStarts, 1);
    // 12 s at 0.02 s a frame make 600 frames, 100 of which have already run above.
    const int running = 100 + framesIn(S::running, 1000);
    EXPECT_EQ(running, 600);
    EXPECT_EQ(RunState::current().stromstatus, S::blinking);
    EXPECT_EQ(RunState::current().carInitialSpeed, 72.0f) << "the speed saved at the start";
    EXPECT_FALSE(vehicle().isCameraShaking);
    EXPECT_FALSE(named("power1").activeSelf());

    // 3 s of blinking at 0.02 s a frame.
    EXPECT_EQ(framesIn(S::blinking, 1000), 150);
    EXPECT_EQ(framesIn(S::finished, 10), 1);
    EXPECT_EQ(RunState::current().stromstatus, S::FOV);
    float fov = mainCam().fieldOfView;
    while (RunState::current().stromstatus == S::FOV) {
        // The view narrows by exactly one degree a frame until the state ends. The ASSERT below
        // gets out of the loop if the state never changes.
        run(1);
        EXPECT_EQ(mainCam().fieldOfView, fov - 1);
        fov = mainCam().fieldOfView;
        ASSERT_GT(fov, 0);
    }
    EXPECT_EQ(RunState::current().stromstatus, S::deactive);
    EXPECT_EQ(mainCam().fieldOfView, 60.0f);
}

// The HUD charges for the storm button only when the power started: the run's stromstatus is
// running afterwards exactly then, and the count of starts grew.
TEST_F(VehicleStormTest, APressStartsThePowerInEveryStateButRunningAndTheEndOfTheRun) {
    using S = carscript::StromStatus;
    struct Case {
        const char* what;
        S state;
        bool gameOver;
        bool starts;
    };
    const Case cases[] = {
        {"deactive", S::deactive, false, true}, {"blinking", S::blinking, false, true},
        {"finished", S::finished, false, true}, {"FOV", S::FOV, false, true},
        {"running", S::running, false, false},  {"game over", S::deactive, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunState::current().stromstatus = c.state;
        RunState::current().isGameOver = c.gameOver;
        RunState::current().carInitialSpeed = 66;
        const int starts = RunState::current().stormPowerStarts;
        // Sent by name, so this also covers the way in through a message, where no return value
        // tells the sender whether the power started.
        car().sendMessage(Name("startNOSPower"));
        EXPECT_EQ(RunState::current().stromstatus, c.starts ? S::running : c.state);
        EXPECT_EQ(RunState::current().stormPowerStarts, starts + (c.starts ? 1 : 0));
        // A refused press must leave the speed alone as well, so each case starts from 66, a value
        // the power never sets.
        EXPECT_EQ(RunState::current().carInitialSpeed, c.starts ? 150.0f : 66.0f);
        RunState::current().isGameOver = false;
        // The cases set the state directly and no frames run to end the power, so its timer has to
        // be cleared by hand for the next one.
        vehicle().fStromPowerStartTimer = 0;
    }
}

TEST_F(VehicleStormTest, ASaveMeAtTheNormalViewEndsOneDegreeNarrower) {
    ASSERT_EQ(mainCam().fieldOfView, 60.0f);
    vehicle().SaveMeBlink();
    // 150 frames of blink and one finished frame, with a few to spare for the narrowing.
    run(160);
    EXPECT_EQ(RunState::current().stromstatus, StromStatus::deactive);
    // A save-me starts the blink without widening the view first. The narrowing that follows still
    // takes off one degree before it stops, so 60 becomes 59.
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
        // Case frames count from the start of the blink, so only the difference is run. Half a
        // second is 25 frames, with the vehicle hidden for about the first 6: frame 27 is 2 into
        // the second period and hidden, 128 is 3 into the sixth and hidden, 140 is 15 into it and
        // shown.
        run(c.frame - at);
        at = c.frame;
        EXPECT_EQ(visible("body"), c.shown) << c.frame;
        EXPECT_EQ(visible("turret"), c.shown) << c.frame;
        EXPECT_TRUE(visible("muzzle_flash")) << c.frame;
    }
    // Switched off before the blink ends, because the end turns the other parts back on and must
    // not do the same to this one.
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
    // A full second of paused frames. The timer is compared exactly, so even one counted frame
    // would fail.
    run(50);
    EXPECT_EQ(vehicle().fStromPowerStartTimer, timer);
    RunState::current().blnPause = false;
    run(1);
    EXPECT_NEAR(vehicle().fStromPowerStartTimer, timer + 0.02f, 1e-5f);
}

// The intro drives at 40 and hands over at 60: a power started then would be overwritten at the
// hand-over and restore 40 afterwards. It is refused, and the run drives at 60 after the intro.
TEST_F(VehicleContactsTest, TheStormPowerIsRefusedDuringTheIntro) {
    // This fixture stops after one frame, so the intro is still running here.
    ASSERT_TRUE(RunState::current().isStartingScenario);
    EXPECT_FALSE(vehicle().startStormPower());
    car().sendMessage(Name("startNOSPower"));
    EXPECT_EQ(RunState::current().stromstatus, StromStatus::deactive);
    EXPECT_EQ(RunState::current().stormPowerStarts, 0);
    EXPECT_FALSE(named("power1").activeSelf());
    // Together with the frame run in SetUp this makes 215, which is past the intro.
    run(214);
    ASSERT_FALSE(RunState::current().isStartingScenario);
    // 15 s, as long as the 12 s of power and the 3 s of blink together, so a power that had
    // started after all would have changed the speed by now.
    run(15 * 50);
    EXPECT_EQ(RunState::current().stromstatus, StromStatus::deactive);
    EXPECT_EQ(RunState::current().carInitialSpeed, 60.0f);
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
    // Switched off first, so that finding it enabled later shows that the death turned it on.
    named("shot1").getComponent<Camera>()->setEnabled(false);
    SceneObject& fx = named("explosion");
    EXPECT_EQ(vehicle().playerExplosion.get(), &fx);
    // A quarter of a second is 12.5 frames, so the explosion is still off after 12 and on by 14.
    run(12);
    EXPECT_FALSE(fx.activeSelf());
    run(2);
    EXPECT_TRUE(fx.activeSelf());

    // Hidden again, so the death has to switch it on itself; the vehicle is then moved so that the
    // effect's position can only come from where the vehicle died.
    fx.setActive(false);
    car().setPosition({2, 0, -300});
    vehicle().KillPlayer();
    RunState::current().isGameOver = true;  // as the HUD does right after
    EXPECT_TRUE(fx.activeSelf());
    EXPECT_EQ(fx.position(), Vec3(2, 3, -300));
    EXPECT_TRUE(named("shot1").getComponent<Camera>()->enabled());
    // 74 and then 76 frames lie on either side of 1.5 s, or 75 frames. At that point the explosion
    // goes off and the fire takes its place, 1.5 above the road where the explosion was at 3.
    run(74);
    EXPECT_TRUE(fx.activeSelf());
    EXPECT_EQ(world.find("fireafterexplosion(Clone)"), nullptr);
    run(2);
    EXPECT_FALSE(fx.activeSelf());
    SceneObject* fire = world.find("fireafterexplosion(Clone)");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->position(), Vec3(2, 1.5f, -300));
    // 127 frames after the death, a little over 2.5 s, the camera used for the shot has to be off
    // again.
    run(51);
    EXPECT_FALSE(named("shot1").getComponent<Camera>()->enabled());
}

// Each death that runs its course leaves one such clone among the roots, so more than one means
// that the vehicle died twice.
int fires(const World& world) {
    int n = 0;
    for (const SceneObject* r : world.roots())
        if (r->name() == "fireafterexplosion(Clone)") ++n;
    return n;
}

TEST_F(VehicleTest, TheVehicleDiesOnceHoweverOftenItIsKilled) {
    content.write("resources/Prefabs/Effects/explosions/fireafterexplosion.yaml",
                  "name: fireafterexplosion\n");
    load(runScene());
    run(1);
    vehicle().KillPlayer();
    run(10);
    // Comes before the first death's fire, which appears after about 75 frames. The 150 frames
    // that follow leave time for a second fire, if there were one.
    car().sendMessage(Name("KillPlayer"));
    run(150);
    EXPECT_EQ(fires(world), 1);
}

// The real HUD on a vehicle with one life and no cash for a save-me: an enemy rocket ends the
// run, and a ramming in the same physics step neither kills the vehicle again nor makes the HUD
// count a second end of life.
TEST_F(VehicleTest, ARammingInTheStepOfTheLastHitAddsNoSecondDeath) {
    content.write("resources/Prefabs/Effects/explosions/fireafterexplosion.yaml",
                  "name: fireafterexplosion\n");
    // With no cash a save-me cannot be paid for, so the last hit ends the run immediately, as the
    // ASSERT below requires.
    settings_->setInt(keys::totalcash, 0);
    load(runScene("", "carscript", false, "[GameplayUI]"));
    run(1);
    GameplayUI& ui = *named("scriptObject").getComponent<GameplayUI>();
    RunState::current().cntPlayerLife = 1;
    Collision k;
    k.object = world.createObject("enemyrocket");
    vehicle().onCollisionBegin(k);
    ASSERT_TRUE(RunState::current().isGameOver);
    car().sendMessage(Name("DecreasePlayerLife"), 1);
    // The same rocket touches a second time, so both the ramming and a repeated contact are tried
    // after the end.
    vehicle().onCollisionBegin(k);
    EXPECT_EQ(ui.countSaveme, 1);
    // 1 - 3 = -2 from the first contact alone; neither of the later ones may lower it further.
    EXPECT_EQ(RunState::current().cntPlayerLife, -2);
    run(150);
    EXPECT_EQ(fires(world), 1);
}

}  // namespace
}  // namespace ir::test
