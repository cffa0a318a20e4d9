// The vehicle selection of the game's own scene: browsing with wrap-around, where models wait
// and land, the names and panels shown, the stored choice, the cash, leaving once, the keys.
#include <gtest/gtest.h>

#include <cmath>

#include "core/CommonFunctions.h"
#include "core/SettingsKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Log.h"
#include "screens/MainMenuUI.h"
#include "screens/TruckSelection.h"
#include "tests/screens/ScreenTestSupport.h"

namespace ir::test {
namespace {

constexpr int kDropFrames = 14;  // 0.25 s and the frame its completion is sent in

// Tests open scenes themselves, so the helpers look objects up on each call instead of keeping
// references that a scene change could invalidate.
class TruckSelectionTest : public ::testing::Test, public ScreenRig {
  protected:
    TruckSelection& screen() { return component<TruckSelection>("selection"); }
    // Goes straight to the screen, past the input system, and lets no frame pass between down and
    // up. What a test checks right after a press is therefore what the handler did at once.
    void press(const char* button) {
        screen().processButtonsDown(button);
        screen().processButtonsUp(button);
    }
    SceneObject& tank(int i) { return named("tank" + std::to_string(i)); }
    std::string shownName() { return component<TextMesh>("GUI/nameAnchor/name").text; }
    std::string shownCash() { return component<TextMesh>("GUI/cashAnchor/cash").text; }
    // True only when both panels are active, so EXPECT_FALSE on it is met as soon as one of the
    // two is hidden.
    bool panelsShown(int i) {
        const std::string d = "GUI/detailsAnchor/details/";
        return named(d + "life" + std::to_string(i)).activeSelf() &&
               named(d + "weapon" + std::to_string(i)).activeSelf();
    }
};

// The index runs 0 to 3 and wraps at both ends. In the last case it goes from 0 back to 3, back to
// 2 and forward to 3.
TEST_F(TruckSelectionTest, NextAndPreviousWrapAroundTheFourVehicles) {
    struct Case {
        int stored;
        std::vector<const char*> presses;
        int browsed;
    };
    const Case cases[] = {{3, {"btnNext"}, 0},
                          {0, {"btnPrev"}, 3},
                          {1, {"btnNext", "btnNext"}, 3},
                          {2, {"btnPrev"}, 1},
                          {0, {"btnNext", "btnNext", "btnNext", "btnNext"}, 0},
                          {0, {"btnPrev", "btnPrev", "btnNext"}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " then " + std::to_string(c.presses.size()));
        stored().setInt(keys::selectedtank, c.stored);
        open("TruckSelection");
        run(1);
        EXPECT_EQ(screen().tankCount, c.stored);
        // All presses fall in one frame: the index follows each of them at once, without waiting
        // for a model to land. Four times next from 0 gives 1, 2, 3 and 0.
        for (const char* p : c.presses) press(p);
        EXPECT_EQ(screen().tankCount, c.browsed);
        run(kDropFrames);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(tank(i).activeSelf(), i == c.browsed) << i;
        EXPECT_EQ(shownName(), CommonFunctions::getGameDictionaryData(
                                   CommonFunctions::dictionaryKey(c.browsed, "name")));
    }
}

TEST_F(TruckSelectionTest, TheOldModelIsParkedTheNewOneLandsWithTheEffectAndItsPanels) {
    open("TruckSelection");
    run(kDropFrames);
    EXPECT_NEAR(tank(0).position().y, TruckSelection::kLandedY, 1e-3f);
    EXPECT_EQ(countNamed("TruckChangeEffect(Clone)"), 1);
    EXPECT_TRUE(panelsShown(0));

    // The press itself parks the old model and hides its panels; the new name follows only with
    // the landing.
    press("btnNext");
    EXPECT_FALSE(tank(0).activeSelf());
    const Vec3 parked = tank(0).position();
    EXPECT_NEAR(parked.x, 0, 1e-4f);
    EXPECT_NEAR(parked.y, 9, 1e-4f);
    EXPECT_NEAR(parked.z, 30.2f, 1e-4f);
    EXPECT_FALSE(panelsShown(0));
    EXPECT_EQ(shownName(), "SU100");  // until the new one has landed
    run(kDropFrames);
    EXPECT_NEAR(tank(1).position().y, TruckSelection::kLandedY, 1e-3f);
    EXPECT_EQ(shownName(), "Stug III");
    EXPECT_EQ(component<TextMesh>("GUI/detailsAnchor/details/name").text, "Stug III");
    EXPECT_TRUE(panelsShown(1));
    ASSERT_EQ(countNamed("TruckChangeEffect(Clone)"), 2);  // the first one is still settling
    SceneObject* effect = nullptr;
    for (SceneObject* r : world.roots())
        if (r->name() == "TruckChangeEffect(Clone)") effect = r;
    const Vec3 at = effect->position();
    EXPECT_NEAR(at.x, 0, 1e-4f);
    EXPECT_NEAR(at.y, -19.35f, 1e-4f);
    EXPECT_NEAR(at.z, 29.8f, 1e-4f);
    run(100);
    EXPECT_EQ(countNamed("TruckChangeEffect(Clone)"), 0);  // it removes itself
}

// The third vehicle must not queue behind the second. Five frames in, the second still needs 9 of
// its 14; waiting for that and then for a full drop would take 23 frames, while the test allows 14
// from the second press.
TEST_F(TruckSelectionTest, PressingAgainBeforeTheLandingDropsTheNextOneAtOnce) {
    open("TruckSelection");
    run(kDropFrames);
    press("btnNext");
    run(5);
    press("btnNext");
    EXPECT_FALSE(tank(1).activeSelf());
    EXPECT_NEAR(tank(1).position().y, 9, 1e-4f);
    run(kDropFrames);
    EXPECT_EQ(shownName(), "Panther");
    EXPECT_TRUE(panelsShown(2));
    EXPECT_FALSE(panelsShown(1));
}

TEST_F(TruckSelectionTest, GoStoresTheBrowsedVehicleAndLeavesOnce) {
    open("MainMenu");
    run(1);
    component<MainMenuUI>("menu").processButtonsUp("btnPlay");
    run(15);
    ASSERT_EQ(world.sceneName(), "TruckSelection");
    EXPECT_EQ(countNamed("bgmusic"), 1);  // the menu's music came along
    EXPECT_TRUE(named("bgmusic").getComponent<AudioSource>()->isPlaying());

    press("btnNext");
    press("btnNext");
    press("btnGo");
    // The choice is written during the press itself, before any frame of the wait runs.
    EXPECT_EQ(stored().getInt(keys::selectedtank, -1), 2);
    EXPECT_TRUE(named("GUI/loading").activeSelf());
    press("btnBack");  // during the wait: nothing
    press("btnNext");
    EXPECT_EQ(screen().tankCount, 2);
    run(11);
    EXPECT_EQ(world.sceneName(), "GamePlay");  // "loading" went straight on
    EXPECT_EQ(scenes.count("loading"), 1);
    EXPECT_EQ(scenes.count("MainMenu"), 1);
    EXPECT_EQ(countNamed("bgmusic"), 0);
}

TEST_F(TruckSelectionTest, BackEndsTheMenuMusicAndTheMenuStartsItsOwn) {
    open("MainMenu");
    run(1);
    component<MainMenuUI>("menu").processButtonsUp("btnPlay");
    run(15);
    ASSERT_EQ(world.sceneName(), "TruckSelection");
    stored().setInt(keys::selectedtank, 1);
    press("btnNext");
    press("btnBack");
    run(12);
    ASSERT_EQ(world.sceneName(), "MainMenu");
    // Two would mean that the music carried into the selection survived beside the one the
    // reloaded menu starts.
    EXPECT_EQ(countNamed("bgmusic"), 1);
    EXPECT_EQ(stored().getInt(keys::selectedtank, -1), 1);  // back stores nothing
}

TEST_F(TruckSelectionTest, ShowsTheStoredCashAndAgainAfterAReward) {
    stored().setInt(keys::totalcash, 500);
    open("TruckSelection");
    run(1);
    EXPECT_EQ(shownCash(), "500");
    {
        LogCapture log;
        press("btnFreeCoins");  // no ad network at all
        EXPECT_TRUE(log.contains("Not Ads"));
    }
    useAds(true, 0.5f);
    CommonFunctions::initAdNetworks();  // as the menu does on the way here
    CommonFunctions::initAds();
    run(3);  // the networks load their first video
    press("btnFreeCoins");
    run(2);
    ASSERT_TRUE(CommonFunctions::isShowingAd());
    // Left from 0 would wrap to 3, so an index still at 0 shows that the keys did not reach the
    // screen behind the video.
    keys("0 key left down\n1 key left up\n");  // the video is modal
    run(2);
    EXPECT_EQ(screen().tankCount, 0);
    run(40);
    EXPECT_FALSE(CommonFunctions::isShowingAd());
    // The reward is 25: 500 becomes 525 in the store, on the label and in the screen's own field,
    // without reopening the scene.
    EXPECT_EQ(stored().getInt(keys::totalcash), 525);
    EXPECT_EQ(shownCash(), "525");
    EXPECT_EQ(screen().totalCashValue, 525);
}

TEST_F(TruckSelectionTest, KeysBrowseGoBackAndPressTheFocusedButton) {
    open("TruckSelection");
    run(1);
    // Gives an empty name when nothing has the focus, so a lost highlight fails the comparison
    // instead of dereferencing null.
    auto focused = [&] {
        const ObserverCollider* b = component<FocusNavigator>("Input").focused();
        return b ? b->object().name() : std::string();
    };
    EXPECT_EQ(focused(), "btnGo");
    // Right, right, left from 0 passes 1 and 2 and ends at 1; the script's frames run to 5, and
    // seven are played.
    keys(
        "0 key right down\n1 key right up\n2 key right down\n3 key right up\n"
        "4 key left down\n5 key left up\n");
    run(7);
    EXPECT_EQ(screen().tankCount, 1);
    EXPECT_EQ(focused(), "btnGo");  // browsing leaves the highlight where it was
    // Return acts on the highlighted button, here btnGo, so it stores vehicle 1 and leaves just as
    // a press on the button does.
    keys("0 key return down\n1 key return up\n");
    run(3);
    EXPECT_EQ(stored().getInt(keys::selectedtank, -1), 1);
    run(12);
    EXPECT_EQ(world.sceneName(), "GamePlay");

    open("TruckSelection");
    run(1);
    keys("0 key escape down\n1 key escape up\n");
    run(14);
    EXPECT_EQ(world.sceneName(), "MainMenu");
}

TEST_F(TruckSelectionTest, AStoredChoiceOutsideTheCatalogueOpensOnTheFirstVehicle) {
    struct Case {
        const char* what;
        int stored;  // -100: absent
        int opened;
    };
    const Case cases[] = {
        {"absent", -100, 0}, {"the third", 2, 2}, {"seven", 7, 0}, {"negative", -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case ends with btnGo, which writes a choice; without the clearing it would carry
        // over into the next.
        stored().deleteAll();
        if (c.stored != -100) stored().setInt(keys::selectedtank, c.stored);
        // Must exist before open(), because the complaint about a bad index is logged while the
        // screen starts up.
        LogCapture log;
        open("TruckSelection");
        run(kDropFrames);
        EXPECT_EQ(screen().tankCount, c.opened);
        EXPECT_TRUE(tank(c.opened).activeSelf());
        // The message is due only when a value was stored and could not be used: 7 and -1 open on
        // 0 with it, 2 opens as 2, and the absent one opens on 0 silently.
        EXPECT_EQ(log.contains("is no vehicle"), c.opened != c.stored && c.stored != -100);
        press("btnGo");
        EXPECT_EQ(stored().getInt(keys::selectedtank, -1), c.opened);
    }
}

TEST(SelectionContent, ThePanelsShowTheCatalogue) {
    ScreenRig rig;
    rig.open("TruckSelection");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::string d = "GUI/detailsAnchor/details/";
        EXPECT_EQ(rig.component<TextMesh>(d + "life" + std::to_string(i) + "/value").text,
                  std::to_string(CommonFunctions::dictionaryInt(i, "resistance")));
        const int price = CommonFunctions::dictionaryInt(i, "unlockvalue");
        std::string shown =
            rig.component<TextMesh>(d + "weapon" + std::to_string(i) + "/price").text;
        // Labels may group thousands, as in 1,500, while to_string gives 1500; without this the
        // two would differ.
        std::erase(shown, ',');
        EXPECT_EQ(shown, price == 0 ? "FREE" : std::to_string(price));
        EXPECT_EQ(rig.component<TextMesh>(d + "weapon" + std::to_string(i) + "/rounds0").text,
                  "x" + CommonFunctions::getGameDictionaryData(
                            CommonFunctions::dictionaryKey(i, "ammos1")));
        // The dictionary marks a missing second weapon with the text null, and rounds1 must be
        // found exactly for the vehicles that have one.
        const bool launcher = CommonFunctions::getGameDictionaryData(
                                  CommonFunctions::dictionaryKey(i, "weapon2")) != "null";
        EXPECT_EQ(rig.find(d + "weapon" + std::to_string(i) + "/rounds1") != nullptr, launcher);
    }
}

}  // namespace
}  // namespace ir::test
