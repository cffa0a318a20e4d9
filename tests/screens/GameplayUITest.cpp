/*
 * Drives the in-game HUD inside a loaded scene and compares three places that must agree: the
 * HUD's own fields, the settings store, and the texts and positions of scene objects. Settings are
 * mostly written before the load, because the HUD takes its counts from the store when it starts.
 * After that, run(n) advances n steps, and the waits checked here put a step at a fiftieth of a
 * second. RunState, the time scale and the audio volume are reached through static calls, so a
 * test that changes them changes them for whatever reads them next. Loops that need a fresh start
 * build their own rig for each case instead of using the fixture's scene.
 */
#include <gtest/gtest.h>

#include "animation/FadeEffects.h"

#include <string>

#include "core/SettingsKeys.h"
#include "platform/audio/AudioListener.h"
#include "platform/physics/BoxCollider.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Trace.h"
#include "platform/tween/Tween.h"
#include "tests/screens/HudTestSupport.h"

namespace ir::test {

// Counts the fire orders that reach a weapon object.
class HudFireProbe : public Component {
  public:
    // Both orders are counted on each probe, so an order sent to the wrong weapon is noticed
    // instead of lost: the last test expects the two crossed counters to add up to 0.
    int primary = 0, secondary = 0;
    void Fire_Primary() { ++primary; }
    void Fire_Secondary() { ++secondary; }
};
// The HUD does not know this type, so its orders can reach these methods only through the names
// registered here. A changed string would leave the counters at 0.
IR_COMPONENT(HudFireProbe) {
    c.op("Fire_Primary", &HudFireProbe::Fire_Primary);
    c.op("Fire_Secondary", &HudFireProbe::Fire_Secondary);
}

namespace {

// --- start ---

TEST_F(HudTest, VehicleZeroOnAFreshStoreSeedsOneHundredBulletsAndHidesTheSecondary) {
    loadHud();
    const GameplayUI& h = hud();
    EXPECT_EQ(h.strWeapon1, "MG");
    EXPECT_EQ(h.strWeapon2, "null");
    EXPECT_EQ(h.cntLife, "3");
    EXPECT_EQ(h.lifebarVal, 3);
    // The divider is the bar's width for one life point: a bar 10 wide shared by 3 points gives
    // 3.33.
    EXPECT_FLOAT_EQ(h.lifebarDivider, 10.0f / 3);
    EXPECT_EQ(RunState::current().cntPlayerLife, 3);
    EXPECT_EQ(h.rightsideAmmos, 100);
    EXPECT_EQ(settings_->getInt(keys::bullets), 100);
    // Vehicle 0 has no launcher, so the start must not seed a rocket count as it does the bullets.
    EXPECT_FALSE(settings_->hasKey(keys::rockets));
    EXPECT_EQ(h.reloadPosition, 18.0f);
    EXPECT_EQ(text("ammo1"), "100");
    EXPECT_FALSE(named("GUI/ammo2").activeSelf());
    EXPECT_TRUE(named("GUI/pause").activeSelf());
    EXPECT_TRUE(named("GUI/bulletIcon").activeSelf());
    EXPECT_FALSE(named("GUI/rocketIcon").activeSelf());
    EXPECT_FALSE(named("GUI/missileIcon").activeSelf());
    EXPECT_EQ(text("reloadleftcost"), "$50");
    EXPECT_EQ(text("reloadrightcost"), "$50");
    EXPECT_EQ(text("noscost"), "$100");
    EXPECT_EQ(h.trPlayerTruck.get(), &car());
    EXPECT_EQ(h.trCamMain.get(), &named("Main Camera"));
    EXPECT_NE(h.camGUI.get(), nullptr);
    EXPECT_EQ(h.trLifeBar.get(), &named("GUI/top_center_lifebar/bar_green"));
    // The weapons started after the HUD and copied its counts.
    EXPECT_EQ(gun("Weapon_Primary").bulletsLeft, 100);
    // A reload button slides in within 20 steps in the tests below, so one still parked at 50
    // after 30 steps was not offered.
    run(30);
    EXPECT_EQ(x("reloadRight"), 50.0f) << "100 rounds need no reload";
}

TEST_F(HudTest, StoredCountsWinOverTheCatalogueAndPickTheLauncherIcon) {
    struct Case {
        int vehicle;
        const char* key;
        const char* icon;
        int stored, expected;
    };
    // A stored value of -1 means the key is left out, so the catalogue's 20 must appear. Vehicle 2
    // comes back with 7 stored to show that the same vehicle then keeps its stored count.
    for (Case c : {Case{2, keys::rockets, "rocketIcon", -1, 20},
                   Case{3, keys::missiles, "missileIcon", 13, 13},
                   Case{2, keys::rockets, "rocketIcon", 7, 7}}) {
        // The start is what is being tested, so each case needs a new scene and a new store. The
        // fixture's own settings_ is not used here.
        VehicleRig rig;
        rig.settings_->setInt(keys::selectedtank, c.vehicle);
        rig.settings_->setInt(keys::bullets, 44);
        if (c.stored >= 0) rig.settings_->setInt(c.key, c.stored);
        rig.load(hudScene());
        rig.run(1);
        const GameplayUI& h = *rig.named("scriptObject").getComponent<GameplayUI>();
        EXPECT_EQ(h.rightsideAmmos, 44) << c.vehicle;
        EXPECT_EQ(h.leftsideAmmos, c.expected) << c.vehicle;
        // A count taken from the catalogue is also written back: in the first case the key is
        // absent before the load and holds 20 after it.
        EXPECT_EQ(rig.settings_->getInt(c.key), c.expected) << c.vehicle;
        EXPECT_TRUE(rig.named(std::string("GUI/") + c.icon).activeSelf()) << c.vehicle;
        EXPECT_TRUE(rig.named("GUI/ammo2").activeSelf()) << c.vehicle;
        EXPECT_EQ(rig.named("GUI/ammo2").getComponent<TextMesh>()->text,
                  std::to_string(c.expected));
        EXPECT_EQ(rig.named("playertruck/Weapon_Secondary").getComponent<MachineGun>()->bulletsLeft,
                  c.expected);
    }
}

TEST_F(HudTest, SevenStoredBulletsWithCashSlideTheReloadButtonInAndItBlinks) {
    settings_->setInt(keys::bullets, 7);
    // Exactly the $50 a reload costs, the smallest amount for which the button may be offered.
    settings_->setInt(keys::totalcash, 50);
    loadHud();
    run(20);
    EXPECT_EQ(x("reloadRight"), -18.0f);
    EXPECT_EQ(Tween::count(named("GUI/reloadRight"), TweenKind::Scale), 1) << "blinking";
    // One running tween does not prove that anything moves, so the scale is sampled twice, ten
    // steps apart, and has to differ.
    const float scale = named("GUI/reloadRight").localScale().x;
    run(10);
    EXPECT_NE(named("GUI/reloadRight").localScale().x, scale);
    EXPECT_EQ(x("reloadLeft"), -50.0f) << "vehicle 0 has no launcher";
}

TEST_F(HudTest, WithoutTheCashForAReloadNoButtonIsOfferedUntilTheNextRoundCounts) {
    settings_->setInt(keys::bullets, 7);
    // One short of the $50 price, so the low count alone must not bring the button in.
    settings_->setInt(keys::totalcash, 49);
    loadHud();
    run(20);
    EXPECT_EQ(x("reloadRight"), 50.0f);
    settings_->setInt(keys::totalcash, 69);  // a cash pickup
    run(20);
    EXPECT_EQ(x("reloadRight"), 50.0f) << "not at once";
    // The HUD takes the number from the weapon, so the weapon is changed first and the message
    // sent afterwards. That update also decides the offer again, now with 69 in cash, which is why
    // the button comes in only from here.
    gun("Weapon_Primary").bulletsLeft = 6;  // a round fired
    named("scriptObject").sendMessage(Name("UpdateBulletCounter"));
    EXPECT_EQ(hud().rightsideAmmos, 6);
    EXPECT_EQ(settings_->getInt(keys::bullets), 6);
    EXPECT_EQ(text("ammo1"), "6");
    run(20);
    EXPECT_EQ(x("reloadRight"), -18.0f);
}

// --- every frame ---

TEST_F(HudTest, DistanceIsShownInNauticalMilesWithTwoDecimals) {
    loadHud();
    struct Case {
        float distance;
        const char* shown;
        float miles;
    };
    RunState::current().blnPause = true;  // the vehicle stops counting; the HUD goes on
    // A nautical mile is 1852 metres: 2315 / 1852 is 1.25, and 10000 / 1852 is 5.3996, shown as
    // 5.40.
    for (Case c : {Case{2315, "1.25", 1.25f}, Case{1852, "1.00", 1.0f}, Case{0, "0.00", 0.0f},
                   Case{10000, "5.40", 5.4f}}) {
        RunState::current().runDistance = c.distance;
        // The cash gets the same number as the distance, so its text also has to change in the
        // single step that follows, with no pickup or purchase to announce it.
        settings_->setInt(keys::totalcash, static_cast<int>(c.distance));
        run(1);
        EXPECT_EQ(text("distance"), c.shown) << c.distance;
        // Compared exactly with 5.4, not 5.3996, so the field holds the rounded miles and not only
        // the text.
        EXPECT_EQ(hud().dispMiles, c.miles) << c.distance;
        EXPECT_EQ(text("cash"), std::to_string(static_cast<int>(c.distance)));
    }
}

TEST_F(HudTest, TheTraceCarriesBothAmmunitionCounts) {
    // Vehicle 2 carries rockets, so the left count comes from their key. The two counts differ, so
    // fields swapped in the trace would be caught.
    settings_->setInt(keys::selectedtank, 2);
    settings_->setInt(keys::bullets, 31);
    settings_->setInt(keys::rockets, 4);
    loadHud();
    TraceLine line;
    writeTraceLine(world, line);
    EXPECT_NE(line.text().find("\"rightsideAmmos\":31"), std::string::npos) << line.text();
    EXPECT_NE(line.text().find("\"leftsideAmmos\":4"), std::string::npos) << line.text();
}

// --- life bar ---

TEST_F(HudTest, DamageTwoOnFivePointsTakesTwoFifthsOfTheBarFromOneEnd) {
    settings_->setInt(keys::selectedtank, 1);
    loadHud();
    SceneObject& bar = named("GUI/top_center_lifebar/bar_green");
    EXPECT_FLOAT_EQ(hud().lifebarDivider, 2);
    // The end of the bar that has to stay put is its centre less half its width. Two points at 2
    // each take 4 off the width of 10, and the centre moves by half of that, from 3 to 1, which
    // leaves this end at -2.
    const float lowEnd = bar.position().x - 0.5f * bar.localScale().x;
    vehicle().DecreasePlayerLife(2);
    EXPECT_EQ(RunState::current().cntPlayerLife, 3);
    EXPECT_FLOAT_EQ(bar.localScale().x, 6);
    EXPECT_FLOAT_EQ(bar.position().x, 1);
    EXPECT_FLOAT_EQ(bar.position().x - 0.5f * bar.localScale().x, lowEnd);
}

TEST_F(HudTest, AHitLargerThanTheLifeLeftEmptiesTheBarAndNoMore) {
    // Without the popup no save-me can be offered, so the hit runs straight on to the end of the
    // run and the emptied bar can be read.
    loadHud({.savemePopup = false});
    SceneObject& bar = named("GUI/top_center_lifebar/bar_green");
    // Five points at 3.33 each would take 16.7 off a bar only 10 wide. The bar stops at width 0
    // with its centre on the fixed end, -2, although the life count itself goes below zero.
    vehicle().DecreasePlayerLife(5);
    EXPECT_EQ(RunState::current().cntPlayerLife, -2);
    EXPECT_FLOAT_EQ(bar.localScale().x, 0);
    EXPECT_FLOAT_EQ(bar.position().x, -2);
}

// --- pickups and the reload button ---

TEST_F(HudTest, APickupAboveTwentyHidesAShownReloadButtonOneToTwentyDoesNot) {
    struct Case {
        int before;
        float after;
    };
    // Both counts are low enough for an offer, and a pickup adds 10. 18 becomes 28 and withdraws
    // the button, while 10 becomes exactly 20, the highest count that leaves it up.
    for (Case c : {Case{18, 50.0f}, Case{10, -18.0f}}) {
        VehicleRig rig;
        rig.settings_->setInt(keys::bullets, c.before);
        rig.settings_->setInt(keys::totalcash, 100);
        rig.load(hudScene());
        rig.run(20);
        SceneObject& button = rig.named("GUI/reloadRight");
        // Checked with an assert because a button that never came in would also be found at 50
        // later, and the first case would pass without having hidden anything.
        ASSERT_EQ(button.localPosition().x, -18.0f) << c.before;
        SceneObject* pickup = rig.world.createObject("ammo_bullet_SG(Clone)");
        pickup->setTag("tagAmmos");
        // The trigger is called by hand, so the pickup needs no place on the road. It shares its
        // tag with the rocket pickup of the next test and differs from it only in the object's
        // name.
        rig.vehicle().onTriggerBegin(*pickup->addComponent<BoxCollider>());
        const GameplayUI& h = *rig.named("scriptObject").getComponent<GameplayUI>();
        EXPECT_EQ(h.rightsideAmmos, c.before + 10);
        EXPECT_EQ(rig.settings_->getInt(keys::bullets), c.before + 10);
        EXPECT_EQ(rig.named("GUI/ammo1").getComponent<TextMesh>()->text,
                  std::to_string(c.before + 10));
        rig.run(20);
        EXPECT_EQ(button.localPosition().x, c.after) << c.before;
    }
}

TEST_F(HudTest, ARocketPickupCountsOnTheLeftAndHidesTheLeftButton) {
    settings_->setInt(keys::selectedtank, 2);
    settings_->setInt(keys::rockets, 3);
    settings_->setInt(keys::totalcash, 100);
    loadHud();
    run(20);
    ASSERT_EQ(x("reloadLeft"), 18.0f);
    SceneObject* pickup = world.createObject("ammo_rocket(Clone)");
    pickup->setTag("tagAmmos");
    vehicle().onTriggerBegin(*pickup->addComponent<BoxCollider>());
    // A rocket pickup adds 5, so 3 becomes 8. That is already enough to withdraw the left button,
    // whereas the gun's button stays up at 20.
    EXPECT_EQ(hud().leftsideAmmos, 8);
    EXPECT_EQ(settings_->getInt(keys::rockets), 8);
    EXPECT_EQ(text("ammo2"), "8");
    run(20);
    EXPECT_EQ(x("reloadLeft"), -50.0f);
}

// A burst of the launcher still firing after the gun's button was pressed counts on the left.
TEST_F(HudTest, EachCounterShowsAndStoresTheCountOfItsOwnWeapon) {
    settings_->setInt(keys::selectedtank, 3);
    settings_->setInt(keys::bullets, 50);
    settings_->setInt(keys::missiles, 9);
    loadHud();
    RunState::current().stromstatus = StromStatus::running;  // orders choose a side, fire nothing
    hud().Start_Machinegun_Left();
    // The right side is chosen last, yet the next change is made to the launcher alone. A counter
    // that followed the last button pressed would store the 8 under the bullets.
    hud().Start_Machinegun_Right();
    gun("Weapon_Secondary").bulletsLeft = 8;
    hud().UpdateBulletCounter();
    EXPECT_EQ(hud().leftsideAmmos, 8);
    EXPECT_EQ(text("ammo2"), "8");
    EXPECT_EQ(settings_->getInt(keys::missiles), 8);
    EXPECT_EQ(hud().rightsideAmmos, 50);
    EXPECT_EQ(settings_->getInt(keys::bullets), 50);
    // Now the other way round: only the gun has fired, and the 8 missiles stored before must
    // survive the update.
    gun("Weapon_Primary").bulletsLeft = 40;
    hud().UpdateBulletCounter();
    EXPECT_EQ(hud().rightsideAmmos, 40);
    EXPECT_EQ(text("ammo1"), "40");
    EXPECT_EQ(settings_->getInt(keys::bullets), 40);
    EXPECT_EQ(settings_->getInt(keys::missiles), 8);
}

// --- cash spent ---

TEST_F(HudTest, SpentCashRisesAsAGoldenFigureAndIsPutBack) {
    settings_->setInt(keys::totalcash, 130);
    loadHud();
    SceneObject& minus = named("GUI/cashminus");
    // Hidden first, so that finding it active below proves the effect switches it on.
    minus.setActive(false);
    hud().showCashMinusEffect(50);
    EXPECT_EQ(settings_->getInt(keys::totalcash), 80);
    EXPECT_TRUE(minus.activeSelf());
    EXPECT_EQ(text("cashminus"), "-$50");
    EXPECT_EQ(minus.getComponent<TextMesh>()->color, (Color{1, 0.855f, 0.211f, 1}));
    // Half a second in, the figure is still on its way with y below 0. After 55 steps it is hidden
    // and back at its resting place, so the next figure starts from there and not from where this
    // one ended.
    run(25);
    EXPECT_LT(minus.localPosition().y, 0);
    run(30);
    EXPECT_FALSE(minus.activeSelf());
    EXPECT_EQ(minus.localPosition(), Vec3(0, -0.34f, -0.2f));
}

// --- pause ---

TEST_F(HudTest, PauseStopsTimeAndSilencesOnlyWhenTheSoundIsOn) {
    loadHud();
    for (int sound : {1, 0}) {
        settings_->setInt(keys::GameSound, sound);
        // The volume starts at 0.5 or 0. With the sound on, resuming gives 1 and not the earlier
        // 0.5, so it sets full volume and does not restore the old one. With the sound off it has
        // to stay silent.
        AudioListener::setVolume(static_cast<float>(sound) * 0.5f);
        hud().doPause();
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_TRUE(RunState::current().blnPause);
        EXPECT_EQ(AudioListener::volume(), 0.0f) << sound;
        hud().doResume();
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(RunState::current().blnPause);
        EXPECT_EQ(AudioListener::volume(), sound ? 1.0f : 0.0f) << sound;
    }
    // The volume is global and the last case leaves it at 0, which the tests after this one would
    // inherit.
    AudioListener::setVolume(1);
}

// --- end of life ---

TEST_F(HudTest, SavemePricesRiseWithEveryEndOfLifeInTheRun) {
    // The sum of the five prices: 100 + 300 + 500 + 1000 + 1000. The last purchase therefore takes
    // exactly what is left.
    settings_->setInt(keys::totalcash, 2900);
    loadHud();
    int cash = 2900;
    for (int price : {100, 300, 500, 1000, 1000}) {
        // The life is emptied by hand and LifebarMinus called directly, so the vehicle takes no
        // part and each round is one end of life. SavemeYes puts the life back to 3 before the
        // next.
        RunState::current().cntPlayerLife = 0;
        hud().LifebarMinus(1);
        EXPECT_EQ(hud().savemeAmount, price);
        EXPECT_EQ(text("savemeamount"), std::to_string(price));
        EXPECT_TRUE(named("GUI/popup_saveme").activeSelf());
        EXPECT_TRUE(RunState::current().blnPause) << "the offer waits paused";
        hud().SavemeYes();
        cash -= price;
        EXPECT_EQ(settings_->getInt(keys::totalcash), cash);
        EXPECT_EQ(RunState::current().cntPlayerLife, 3);
        EXPECT_FALSE(RunState::current().blnPause);
        EXPECT_FALSE(RunState::current().isGameOver);
        EXPECT_EQ(RunState::current().stromstatus, StromStatus::blinking);
    }
    EXPECT_EQ(cash, 0) << "cash exactly equal to the price still buys";
    // A count beyond the price list stays at the last price.
    EXPECT_EQ(GameplayUI::savemePrice(7), 1000);
}

TEST_F(HudTest, ASavemeRefillsTheBarAndGivesTheDrivingSpeedBack) {
    settings_->setInt(keys::totalcash, 500);
    loadHud();
    run(220);
    // Any value other than 60 would serve: it makes the later check prove that the save-me writes
    // the speed.
    RunState::current().carInitialSpeed = 84;
    vehicle().DecreasePlayerLife(3);
    ASSERT_TRUE(RunState::current().blnPause);
    hud().SavemeYes();
    SceneObject& bar = named("GUI/top_center_lifebar/bar_green");
    EXPECT_EQ(bar.localScale(), Vec3(10, 1, 1));
    EXPECT_EQ(bar.localPosition(), Vec3(0, 0, -0.2f));
    EXPECT_FLOAT_EQ(hud().lifebarDivider, 10.0f / 3);
    EXPECT_EQ(RunState::current().carInitialSpeed, 60.0f);
    EXPECT_TRUE(vehicle().isBlinking);
    EXPECT_FALSE(named("GUI/popup_saveme").activeSelf());
}

TEST_F(HudTest, WithoutTheCashOrThePopupTheRunEndsAndThePanelFollowsTwoSecondsLater) {
    struct Case {
        int cash;
        bool popup;
    };
    // Two ways to get no offer: cash one short of the first price of 100, and plenty of cash in a
    // scene without the popup.
    for (Case c : {Case{99, true}, Case{5000, false}}) {
        AdsRig rig;
        rig.settings_->setInt(keys::totalcash, c.cash);
        rig.settings_->setInt(keys::highscore, 0);
        rig.load(hudScene({.savemePopup = c.popup}));
        rig.run(5);
        RunState::current().runDistance = 1852 * 3;
        // One step lets the HUD turn the new distance into miles before the hit ends the run. 5556
        // metres become the 3.00 that is stored and shown.
        rig.run(1);
        LogCapture log;
        rig.vehicle().DecreasePlayerLife(3);
        const GameplayUI& h = *rig.named("scriptObject").getComponent<GameplayUI>();
        EXPECT_TRUE(RunState::current().isGameOver) << c.cash;
        EXPECT_FALSE(RunState::current().blnPause);
        EXPECT_EQ(h.countSaveme, 1);
        EXPECT_FALSE(rig.named("GUI/popup_saveme").activeSelf());
        EXPECT_FLOAT_EQ(rig.settings_->getFloat(keys::highscore), 3.0f);
        EXPECT_EQ(rig.named("GUI/overdist").getComponent<TextMesh>()->text, "3.00");
        EXPECT_EQ(rig.named("GUI/overcash").getComponent<TextMesh>()->text, std::to_string(c.cash));
        EXPECT_EQ(rig.named("Main Camera").localEulerAngles().y, 180.0f);
        // The panel waits two seconds, which is 100 steps. It must still be hidden after 98 and be
        // up after 101, and the ad counter is logged in that same gap.
        rig.run(98);
        EXPECT_FALSE(rig.named("GUI/gameover").activeSelf()) << c.cash;
        EXPECT_EQ(log.count("Ads Counter = "), 0u);
        rig.run(3);
        EXPECT_TRUE(rig.named("GUI/gameover").activeSelf()) << c.cash;
        EXPECT_EQ(log.count("Ads Counter = "), 1u) << c.cash;
        EXPECT_NEAR(rig.named("Main Camera").position().y, 4.3f, 1e-4f);
    }
}

// Cash spent between the offer and the answer: the popup says so and waits, paused; its OK goes
// on to the death sequence instead of leaving the run frozen under it.
TEST_F(HudTest, ASavemeConfirmedWithoutTheCashSaysSoAndItsOkEndsTheRun) {
    settings_->setInt(keys::totalcash, 100);
    loadHud();
    vehicle().DecreasePlayerLife(3);
    ASSERT_TRUE(RunState::current().blnPause);
    settings_->setInt(keys::totalcash, 99);
    hud().SavemeYes();
    EXPECT_EQ(text("message"), "Ooops!!!\n\nYou don't have\n\nenough cash");
    EXPECT_EQ(settings_->getInt(keys::totalcash), 99) << "nothing charged";
    EXPECT_EQ(hud().openPopup(), "popup_social");
    EXPECT_TRUE(RunState::current().blnPause);
    // The message reaches its place while the run is still paused, so its slide cannot depend on
    // the run's time going on.
    run(20);
    EXPECT_EQ(x("popup_social"), 0.0f);
    hud().SavemeYes();  // a second answer to an offer already gone
    EXPECT_EQ(settings_->getInt(keys::totalcash), 99);
    hud().pressButton("btnMessageOK");
    EXPECT_TRUE(RunState::current().isGameOver);
    EXPECT_FALSE(RunState::current().blnPause);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    run(20);
    EXPECT_EQ(x("popup_social"), 100.0f);
}

// --- leaving ---

TEST_F(HudTest, RestartAndMainMenuLoadTheirSceneAfterAFifthOfASecond) {
    struct Case {
        const char* op;
        const char* scene;
    };
    for (Case c : {Case{"Restart", "GamePlay"}, Case{"MainMenu", "MainMenu"}}) {
        VehicleRig rig;
        // A scene with an empty object list is enough for the load to succeed. Without the file,
        // the checks on the scene name and the fatal error could not hold.
        rig.content.write(std::string("scenes/") + c.scene + ".yaml", "objects: []\n");
        rig.load(hudScene());
        rig.run(3);
        // The finished run is given marks that differ from a new one, so the reset can be seen.
        // They must last through the wait and be gone once the scene has loaded.
        RunState::current().isGameOver = true;
        RunState::current().runDistance = 500;
        GameplayUI& h = *rig.named("scriptObject").getComponent<GameplayUI>();
        h.startRoutine(Name(c.op));
        // Nine steps are 0.18 s, just inside the wait of 0.2 s, and the two that follow end at
        // 0.22 s, just past it.
        rig.run(9);
        EXPECT_FALSE(h.isShowLoading) << c.op;
        EXPECT_TRUE(RunState::current().isGameOver);
        rig.run(2);
        EXPECT_FALSE(RunState::current().isGameOver) << c.op;
        EXPECT_EQ(RunState::current().runDistance, 0.0f);
        EXPECT_EQ(rig.world.sceneName(), c.scene);
        EXPECT_EQ(rig.world.fatalError(), "");
    }
}

// With a fade in the scene, the screen is black by the time the next scene loads.
TEST_F(HudTest, LeavingTheRunFadesTheScreenOutWithinItsWait) {
    content.write("scenes/GamePlay.yaml", "objects: []\n");
    loadHud();
    auto* fade = world.createObject("fader")->addComponent<anim::FadeEffects>();
    // The fader joins a scene that is already loaded. These steps let it start, and show that it
    // stays clear until a scene is left.
    run(3);
    EXPECT_EQ(fade->Alpha, 0);
    hud().startRoutine(Name("Restart"));
    run(9);
    EXPECT_GT(fade->Alpha, 0.85f);  // black at the 0.2 s the wait lasts
    EXPECT_EQ(world.sceneName(), "");
    run(2);
    EXPECT_EQ(world.sceneName(), "GamePlay");
}

TEST_F(HudTest, APausedRunCannotBeLeftUntilItIsResumed) {
    content.write("scenes/GamePlay.yaml", "objects: []\n");
    loadHud();
    hud().doPause();
    hud().startRoutine(Name("Restart"));
    // The wait counts scaled time, which stands still at time scale 0, so even 50 steps do not end
    // it. The routine is held and not dropped: after the resume 12 steps are enough.
    run(50);
    EXPECT_FALSE(hud().isShowLoading);
    EXPECT_FALSE(named("GUI/loading").activeSelf());
    EXPECT_EQ(world.sceneName(), "");
    hud().doResume();
    run(12);
    EXPECT_EQ(world.sceneName(), "GamePlay");
}

// --- fire orders ---

TEST_F(HudTest, FireOrdersHoldDuringTheStormThePauseAndTheEndOfTheRun) {
    settings_->setInt(keys::selectedtank, 2);
    loadHud();
    auto* primary = named("playertruck/Weapon_Primary").addComponent<HudFireProbe>();
    auto* secondary = named("playertruck/Weapon_Secondary").addComponent<HudFireProbe>();
    struct Case {
        const char* when;
        carscript::StromStatus storm;
        // fires tells whether an order reaches the weapon, setsSide whether it still moves
        // btnLeftClicked. The storm is the one case where they differ: the side is chosen but
        // nothing is fired.
        bool paused, over, fires, setsSide;
    };
    using S = carscript::StromStatus;
    const Case cases[] = {
        {"driving", S::deactive, false, false, true, true},
        {"blinking", S::blinking, false, false, true, true},
        {"storm", S::running, false, false, false, true},
        {"paused", S::deactive, true, false, false, false},
        {"over", S::deactive, false, true, false, false},
    };
    for (const Case& c : cases) {
        RunState::current().stromstatus = c.storm;
        RunState::current().blnPause = c.paused;
        RunState::current().isGameOver = c.over;
        primary->primary = secondary->secondary = 0;
        // Starting from true lets the order to the right show whether it was accepted: it turns
        // the flag to false or leaves it. After the order to the left the flag is true either way,
        // by being set or by never having changed.
        hud().btnLeftClicked = true;
        hud().Start_Machinegun_Right();
        EXPECT_EQ(hud().btnLeftClicked, !c.setsSide) << c.when;
        hud().Start_Machinegun_Left();
        EXPECT_EQ(hud().btnLeftClicked, true) << c.when;
        EXPECT_EQ(primary->primary, c.fires ? 1 : 0) << c.when;
        EXPECT_EQ(secondary->secondary, c.fires ? 1 : 0) << c.when;
        EXPECT_EQ(primary->secondary + secondary->primary, 0) << c.when;
    }
}

}  // namespace
}  // namespace ir::test
