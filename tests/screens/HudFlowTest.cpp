// The HUD's buttons and popups: the shop, reloads, the storm power, the save-me, the pause and the
// focus loss, pressed by name as the dispatcher and the keys press them.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/SettingsKeys.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Trace.h"
#include "platform/tween/Tween.h"
#include "tests/screens/HudTestSupport.h"

namespace ir::test {
namespace {

// The shop does not open for ammunition the vehicle does not carry, so each kind needs a vehicle
// that has it: 2 for rockets, 3 for missiles. Vehicle 0 is enough for bullets.
const char* vehicleFor(const std::string& ammo) {
    return ammo == "bullets" ? "0" : ammo == "rockets" ? "2" : "3";
}

// --- the shop ---

TEST_F(HudTest, EveryShopOfferSellsItsRoundsForItsPriceAndCashEqualToThePriceBuys) {
    struct Offer {
        const char* button;
        const char* ammo;
        int rounds, price;
    };
    const Offer offers[] = {
        {"btn100_bullets", "bullets", 40, 100},   {"btn200_bullets", "bullets", 100, 200},
        {"btn400_bullets", "bullets", 220, 400},  {"btn500_bullets", "bullets", 300, 500},
        {"btn100_rockets", "rockets", 10, 100},   {"btn200_rockets", "rockets", 25, 200},
        {"btn400_rockets", "rockets", 60, 400},   {"btn500_rockets", "rockets", 80, 500},
        {"btn100_missiles", "missiles", 5, 100},  {"btn200_missiles", "missiles", 15, 200},
        {"btn400_missiles", "missiles", 40, 400}, {"btn500_missiles", "missiles", 60, 500},
    };
    // The table above is written out by hand. Comparing the sizes makes an offer added to the shop
    // fail here until it has a row of its own.
    ASSERT_EQ(GameplayUI::shopOffers().size(), std::size(offers));
    for (const Offer& o : offers) {
        SCOPED_TRACE(o.button);
        VehicleRig rig;
        rig.settings_->setInt(keys::selectedtank, std::stoi(vehicleFor(o.ammo)));
        // The name of the ammunition is also its settings key. Three rounds are stored first, so
        // the result shows the purchase being added and not replacing them: btn400_rockets ends at
        // 3 + 60 = 63.
        rig.settings_->setInt(o.ammo, 3);
        rig.settings_->setInt(keys::totalcash, o.price);
        rig.load(hudScene());
        rig.run(2);
        GameplayUI& h = *rig.named("scriptObject").getComponent<GameplayUI>();
        // The purchase takes three steps: the shop opens and pauses the run, the offer's button
        // puts the confirmation in the shop's place, and OK pays, closes it and resumes the run.
        h.openShop(o.ammo);
        EXPECT_EQ(h.openPopup(), std::string("popup_") + o.ammo);
        EXPECT_TRUE(RunState::current().blnPause);
        h.pressButton(o.button);
        EXPECT_EQ(h.openPopup(), "popup_inapp");
        const std::string msg = rig.named("Popup/popup_inapp/msg").getComponent<TextMesh>()->text;
        std::string ammo = o.ammo;
        for (char& c : ammo) c = static_cast<char>(std::toupper(c));
        EXPECT_EQ(msg, "You are going to purchase\n\n " + ammo + " - " + std::to_string(o.rounds) +
                           "\n\n with " + std::to_string(o.price) + " cash");
        h.pressButton("btnOk");
        EXPECT_EQ(rig.settings_->getInt(keys::totalcash), 0);
        EXPECT_EQ(rig.settings_->getInt(o.ammo), 3 + o.rounds);
        EXPECT_EQ(h.openPopup(), "");
        EXPECT_FALSE(RunState::current().blnPause);
        const char* weapon = std::string(o.ammo) == "bullets" ? "playertruck/Weapon_Primary"
                                                              : "playertruck/Weapon_Secondary";
        // The weapon keeps its own count and the HUD copies from it, so rounds added only to the
        // store would be lost at the next counter update.
        EXPECT_EQ(rig.named(weapon).getComponent<MachineGun>()->bulletsLeft, 3 + o.rounds);
    }
}

TEST_F(HudTest, AnOfferAboveTheCashSaysSoAndItsOkResumesTheRun) {
    // One short of 100, the lowest price in the shop.
    settings_->setInt(keys::totalcash, 99);
    loadHud();
    hud().openShop("bullets");
    hud().pressButton("btn100_bullets");
    EXPECT_EQ(hud().openPopup(), "popup_social");
    EXPECT_EQ(text("message"), "Ooops!!!\n\nYou don't have\n\nenough cash");
    EXPECT_TRUE(RunState::current().blnPause);
    struct Close {
        const char* how;
        void (*press)(GameplayUI&);
    };
    // The first round opens the shop while the message from above is still showing, the second
    // from a running game. Both ways of closing have to leave no popup, time running again and the
    // cash untouched.
    for (const Close& c : {Close{"OK", [](GameplayUI& h) { h.pressButton("btnMessageOK"); }},
                           Close{"Escape", [](GameplayUI& h) { h.back(); }}}) {
        SCOPED_TRACE(c.how);
        hud().openShop("bullets");
        hud().pressButton("btn100_bullets");
        ASSERT_EQ(hud().openPopup(), "popup_social");
        c.press(hud());
        EXPECT_EQ(hud().openPopup(), "");
        EXPECT_FALSE(RunState::current().blnPause);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(cash(), 99);
    }
    run(20);
    EXPECT_EQ(x("popup_social"), 100.0f);
}

// The confirmation reads the cash again at OK, takes the price from what is there now, is paid
// once, and sells only what the vehicle carries.
TEST_F(HudTest, TheConfirmationChargesTheCashOfNowOnceAndOnlyForACarriedWeapon) {
    settings_->setInt(keys::totalcash, 450);
    settings_->setInt(keys::selectedtank, 3);
    settings_->setInt(keys::missiles, 2);
    loadHud();
    hud().openShop("missiles");
    hud().pressButton("btn400_missiles");
    settings_->setInt(keys::totalcash, 430);  // the storm power bought in between, say
    // doneOk reports whether the sale went through. 430 less 400 leaves 30, where the 450 seen
    // when the offer was chosen would have left 50. The second call finds no purchase waiting and
    // returns false, so the missiles stay at 2 + 40 = 42.
    EXPECT_TRUE(hud().doneOk());
    EXPECT_EQ(cash(), 30) << "the price from the cash of now";
    EXPECT_FALSE(hud().doneOk()) << "paid once";
    EXPECT_EQ(cash(), 30);
    EXPECT_EQ(settings_->getInt(keys::missiles), 42);

    hud().openShop("missiles");
    hud().pressButton("btn100_missiles");
    ASSERT_EQ(hud().openPopup(), "popup_social") << "30 is short of 100";
    hud().pressButton("btnMessageOK");
    settings_->setInt(keys::totalcash, 100);
    hud().openShop("missiles");
    hud().pressButton("btn100_missiles");
    ASSERT_EQ(hud().openPopup(), "popup_inapp");
    // The offer was affordable when it was chosen and is one short when it is confirmed, so the
    // check made on opening the confirmation is not enough.
    settings_->setInt(keys::totalcash, 99);
    hud().pressButton("btnOk");
    EXPECT_EQ(cash(), 99) << "short at OK: nothing charged";
    EXPECT_EQ(hud().openPopup(), "popup_social");
    EXPECT_EQ(settings_->getInt(keys::missiles), 42);

    hud().pressButton("btnMessageOK");
    hud().openShop("rockets");
    EXPECT_EQ(hud().openPopup(), "") << "the KV1 carries no rockets";
    // This opens the confirmation directly, past the refusal openShop has just given, with the 10
    // rockets for 100 of the shop's own table. doneOk still has to return false and leave the cash
    // alone.
    hud().OpenPopupAmmo(10, "rockets", named("Popup/popup_rockets").ref(), 100);
    EXPECT_FALSE(hud().doneOk());
    EXPECT_EQ(cash(), 99);
}

TEST_F(HudTest, NothingIsChargedForAWeaponThatIsNotThere) {
    settings_->setInt(keys::totalcash, 500);
    loadHud();
    hud().openShop("bullets");
    hud().pressButton("btn100_bullets");
    // The gun is removed once the confirmation is already up, so only a check at OK can notice it.
    // The popup must still close and let the run go on.
    world.destroyImmediate(&named("playertruck/Weapon_Primary"));
    hud().pressButton("btnOk");
    EXPECT_EQ(cash(), 500);
    EXPECT_FALSE(RunState::current().blnPause);
}

// --- reloads and the storm power ---

TEST_F(HudTest, AReloadActsOnlyWhileOfferedAndTestsTheCashAtThePress) {
    struct Case {
        const char* what;
        int cashAtPress;
        bool offered;
        int cashAfter, bulletsAfter;
    };
    // A reload costs 50 and adds 50 rounds, so 60 in cash and 7 rounds become 10 and 57. With 49
    // the press changes neither, and with no offer even 500 in cash buys nothing.
    for (Case c : {Case{"offered, enough cash", 60, true, 10, 57},
                   Case{"offered, cash spent since", 49, true, 49, 7},
                   Case{"not offered", 500, false, 500, 7}}) {
        SCOPED_TRACE(c.what);
        VehicleRig rig;
        rig.settings_->setInt(keys::bullets, c.offered ? 7 : 70);
        rig.settings_->setInt(keys::totalcash, 100);
        rig.load(hudScene());
        rig.run(20);
        GameplayUI& h = *rig.named("scriptObject").getComponent<GameplayUI>();
        // The argument picks the side: false is the gun's button on the right.
        ASSERT_EQ(h.reloadShown(false), c.offered);
        // The weapon is emptied to 7 without telling the HUD, so there is a use for the reload and
        // cash for it. Only the missing offer can be what stops the press.
        if (!c.offered)
            rig.named("playertruck/Weapon_Primary").getComponent<MachineGun>()->bulletsLeft = 7;
        rig.settings_->setInt(keys::totalcash, c.cashAtPress);
        h.pressButton("btnAddRightAmmo");
        EXPECT_EQ(rig.settings_->getInt(keys::totalcash), c.cashAfter);
        EXPECT_GE(rig.settings_->getInt(keys::totalcash), 0);
        EXPECT_EQ(rig.named("playertruck/Weapon_Primary").getComponent<MachineGun>()->bulletsLeft,
                  c.bulletsAfter);
        // A press withdraws the offer even when it was refused for lack of cash, and the button
        // slides back to its parking place at 50.
        EXPECT_FALSE(h.reloadShown(false));
        rig.run(20);
        EXPECT_EQ(rig.named("GUI/reloadRight").localPosition().x, 50.0f);
    }
}

TEST_F(HudTest, TheStormButtonChargesOnlyWhenThePowerStarts) {
    // Enough for two storms at 100 each, so the refusals below cannot be put down to missing cash.
    settings_->setInt(keys::totalcash, 250);
    loadHud();
    run(230);  // the intro is over
    hud().pressButton("btnNOS");
    EXPECT_EQ(RunState::current().stromstatus, StromStatus::running);
    EXPECT_EQ(cash(), 150);
    // Both ways in are tried while the power is running: the button, and the method called
    // directly.
    hud().pressButton("btnNOS");
    hud().BuyStormPower();
    EXPECT_EQ(cash(), 150) << "a press while it runs buys nothing";
    // A vehicle that does not start it (none here) is not charged.
    RunState::current().stromstatus = StromStatus::deactive;
    world.destroyImmediate(&car());
    hud().pressButton("btnNOS");
    EXPECT_EQ(cash(), 150);
}

TEST_F(HudTest, ANewBlinkStartsFromTheRestSizeAndReplacesTheRunningOne) {
    settings_->setInt(keys::bullets, 7);
    settings_->setInt(keys::totalcash, 500);
    loadHud();
    // Long enough for the button to slide in and its blink to grow away from the rest size. The
    // check on 5.2 makes sure of that, since a blink restarted at rest would prove nothing.
    run(37);  // into the first swing
    SceneObject& button = named("GUI/reloadRight");
    ASSERT_GT(button.localScale().x, 5.2f);
    // The new blink has to put the size back to 5 before it starts. If it began from the swollen
    // size, the swing would run from there and the button would not shrink back to normal.
    hud().blinkon();
    EXPECT_EQ(Tween::count(button, TweenKind::Scale), 1);
    EXPECT_EQ(button.localScale(), Vec3(5, 5, 1));
    float low = 100, high = 0;
    for (int i = 0; i < 150; ++i) {
        // A counter update in each step stands for steady fire. If an update restarted the blink,
        // the size would be thrown back to 5 again and again and would not get near 7.
        hud().UpdateBulletCounter();  // rounds fired: nothing restarts the swing
        run(1);
        low = std::min(low, button.localScale().x);
        high = std::max(high, button.localScale().x);
    }
    // The size is read once a step, so the turning points may fall between two readings; the
    // tolerance allows for that.
    EXPECT_NEAR(low, 5, 0.15f);
    EXPECT_NEAR(high, 7, 0.15f);
}

// --- the end of life ---

TEST_F(HudTest, CashBelowTheSecondPriceEndsTheRunAtTheSecondDeath) {
    struct Case {
        int cashAtSecond;
        bool offered;
    };
    for (Case c : {Case{300, true}, Case{299, false}}) {
        SCOPED_TRACE(c.cashAtSecond);
        VehicleRig rig;
        // The first save-me costs 100, which leaves exactly the cash named in the case. The second
        // costs 300, so 300 still gets the offer and 299 ends the run.
        rig.settings_->setInt(keys::totalcash, 100 + c.cashAtSecond);
        rig.load(hudScene());
        rig.run(2);
        GameplayUI& h = *rig.named("scriptObject").getComponent<GameplayUI>();
        rig.vehicle().DecreasePlayerLife(3);
        h.pressButton("btnSaveMeOk");
        ASSERT_EQ(rig.settings_->getInt(keys::totalcash), c.cashAtSecond);
        RunState::current().stromstatus = StromStatus::deactive;  // the blink is over
        rig.vehicle().DecreasePlayerLife(3);
        // The price goes up with the death itself, so it reads 300 even when there is not enough
        // cash to offer it.
        EXPECT_EQ(h.savemeAmount, 300);
        EXPECT_EQ(h.openPopup() == "popup_saveme", c.offered);
        EXPECT_EQ(RunState::current().isGameOver, !c.offered);
    }
}

// Two killing hits in one step, or a pause sliding in as life runs out: one offer, one death,
// one ad, and the run never stays at time scale 0.
TEST(HudEndOfLife, RunsOncePerDeath) {
    struct Case {
        const char* what;
        int cash;
        bool pauseFirst;
        int hits;
    };
    for (Case c :
         {Case{"two hits, offer", 500, false, 2}, Case{"two hits, no cash", 0, false, 2},
          Case{"pause sliding, offer", 500, true, 1}, Case{"pause sliding, no cash", 0, true, 1}}) {
        SCOPED_TRACE(c.what);
        AdsRig rig;
        rig.settings_->setInt(keys::totalcash, c.cash);
        rig.load(hudScene());
        rig.run(230);
        GameplayUI& h = *rig.named("scriptObject").getComponent<GameplayUI>();
        LogCapture log;
        if (c.pauseFirst) {
            h.pressButton("btnPause");
            // The pause popup takes up to 16 steps to slide in and stops the run only at the end.
            // After 5 it is open while the vehicle can still be hit, which is the overlap these
            // cases need.
            rig.run(5);
            ASSERT_EQ(h.openPopup(), "popup_pause");
        }
        // Each hit takes all 3 life points, so the second one lands on a vehicle whose life has
        // already run out.
        for (int i = 0; i < c.hits; ++i) rig.vehicle().DecreasePlayerLife(3);
        EXPECT_EQ(h.countSaveme, 1);
        rig.run(20);  // the pause popup's slide would have ended by now
        if (c.cash > 0) {
            EXPECT_EQ(h.openPopup(), "popup_saveme");
            EXPECT_TRUE(RunState::current().blnPause);
            // Declining twice must start one death sequence only; a second would show up as
            // another ad in the log count below.
            h.pressButton("btnSaveMeCancel");
            h.pressButton("btnSaveMeCancel");
        }
        EXPECT_TRUE(RunState::current().isGameOver);
        // More than the 100 steps the game-over panel waits, so by now the panel is up and its ad
        // has been counted.
        rig.run(120);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(RunState::current().blnPause);
        EXPECT_EQ(log.count("Ads Counter = "), 1u);
        EXPECT_EQ(h.openPopup(), "gameover");
        // The pause popup rests at 9 when shown and at 50 when parked, so the end of life has to
        // send it back and not leave it halfway.
        EXPECT_EQ(rig.named("Popup/popup_pause").localPosition().y, 50.0f);
    }
}

TEST_F(HudTest, EscapeNeverDeclinesASaveme) {
    settings_->setInt(keys::totalcash, 500);
    loadHud();
    vehicle().DecreasePlayerLife(3);
    // Two presses of back and a pause toggle are tried in turn. None may close the offer, since
    // that would end the run without an answer from the player.
    hud().back();
    hud().back();
    hud().togglePause();
    EXPECT_EQ(hud().openPopup(), "popup_saveme");
    EXPECT_FALSE(RunState::current().isGameOver);
    EXPECT_EQ(cash(), 500);
}

// A worse run after a better one keeps the better distance, whatever the decimal separator.
TEST_F(HudTest, TheBestDistanceIsStoredOnlyWhenBeaten) {
    // This locale writes decimals with a comma, which would break a stored number that is
    // formatted or parsed by locale. setlocale returns null where the locale is not installed; the
    // test then runs with the usual separator.
    const char* comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (float distance : {1852.0f * 3, 1852.0f * 2}) {
        VehicleRig rig;
        // Each run has its own store, so the record is carried across in the fixture's: in before
        // the load, out after the death. The second run, of 2 miles, starts with 3 already stored.
        rig.settings_->setFloat(keys::highscore, settings_->getFloat(keys::highscore));
        rig.load(hudScene({.savemePopup = false}));
        rig.run(2);
        RunState::current().runDistance = distance;
        // The HUD needs one step to turn the distance into miles before the end of the run
        // compares it with the record.
        rig.run(1);
        rig.vehicle().DecreasePlayerLife(3);
        settings_->setFloat(keys::highscore, rig.settings_->getFloat(keys::highscore));
    }
    EXPECT_FLOAT_EQ(settings_->getFloat(keys::highscore), 3.0f);
    if (comma) std::setlocale(LC_NUMERIC, "C");
}

// --- pause, popups and focus ---

TEST_F(HudTest, PopupsAreModalAndTheLastOneClosedResumesTheRun) {
    settings_->setInt(keys::selectedtank, 2);
    settings_->setInt(keys::totalcash, 500);
    loadHud();
    hud().pressButton("btnPause");
    EXPECT_FALSE(RunState::current().blnPause) << "the run goes on while it slides in";
    hud().pressButton("btnNOS");
    EXPECT_EQ(cash(), 500) << "the run's buttons rest while a popup is up";
    // The slide ends within these steps, and only then does the run stop.
    run(16);
    EXPECT_TRUE(RunState::current().blnPause);
    EXPECT_EQ(at("Popup/popup_pause"), 0.0f);
    EXPECT_EQ(named("Popup/popup_pause").localPosition().y, 9.0f);
    // A shop opened from the pause popup takes its place. The run has to stay paused through the
    // change, although one popup closes in the course of it.
    hud().pressButton("btnShop_rockets");
    EXPECT_EQ(hud().openPopup(), "popup_rockets");
    EXPECT_TRUE(RunState::current().blnPause);
    hud().pressButton("btnResume");  // the pause popup is gone: nothing
    EXPECT_TRUE(RunState::current().blnPause);
    hud().pressButton("btn200_rockets");
    EXPECT_EQ(hud().openPopup(), "popup_inapp");
    EXPECT_TRUE(RunState::current().blnPause);
    // Cancelling the confirmation does not go back to the shop. It was the last popup open, so the
    // run resumes with nothing charged.
    hud().pressButton("btnCancel");
    EXPECT_EQ(hud().openPopup(), "");
    EXPECT_FALSE(RunState::current().blnPause);
    EXPECT_EQ(cash(), 500);
    run(20);
    EXPECT_EQ(at("Popup/popup_rockets"), 100.0f);
    EXPECT_EQ(named("Popup/popup_pause").localPosition().y, 50.0f);
}

TEST_F(HudTest, LosingFocusPausesAndOnlyThePlayerResumes) {
    loadHud();
    // The focus comes back well before the 100 steps are over, so a HUD that resumed on regaining
    // it would be found running below.
    script("30 focus lost\n60 focus gained\n");
    run(100);
    EXPECT_TRUE(RunState::current().blnPause);
    EXPECT_EQ(hud().openPopup(), "popup_pause");
    hud().togglePause();
    EXPECT_FALSE(RunState::current().blnPause);
    EXPECT_EQ(hud().openPopup(), "");
}

TEST_F(HudTest, TheTraceEndsWithTheOpenPopupAndTheTimeScale) {
    loadHud();
    TraceLine line;
    writeTraceLine(world, line);
    EXPECT_NE(line.text().find(",\"popup\":\"\",\"timeScale\":1"), std::string::npos)
        << line.text();
    hud().pressButton("btnPause");
    // The time scale drops to 0 only once the popup has slid in, so a line written straight after
    // the press would still show 1.
    run(20);
    writeTraceLine(world, line);
    const std::string& t = line.text();
    // Only the death report (none yet) follows the HUD's keys.
    EXPECT_EQ(t.substr(t.rfind(",\"popup\"")),
              ",\"popup\":\"popup_pause\",\"timeScale\":0.0000,\"lastHit\":null");
}

}  // namespace
}  // namespace ir::test
