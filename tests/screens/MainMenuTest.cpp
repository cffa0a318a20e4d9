// The main menu of the game's own scene: a new player's cash and sound, the sound switch, the
// sign-in line, the two addresses, leaving once, and keys that act on their press only.
#include <gtest/gtest.h>

#include "core/SettingsKeys.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Log.h"
#include "platform/services/Social.h"
#include "screens/MainMenuUI.h"
#include "tests/screens/ScreenTestSupport.h"

namespace ir::test {
namespace {

// Drives the real menu scene in two ways: press() calls the menu's handlers directly, while
// scripted keys, pad and touch go through the input path and need frames to be run.
class MainMenuTest : public ::testing::Test, public ScreenRig {
  protected:
    MainMenuUI& menu() { return component<MainMenuUI>("menu"); }
    // Gives the name of the material actually drawn. The tests search it for "sound_on" or
    // "sound_off" instead of comparing the whole name.
    std::string soundLook() {
        return named("GUI/btnSound").getComponent<Renderer>()->drawnMaterial()->name();
    }
    std::string soundLabel() { return component<TextMesh>("GUI/btnSound/label").text; }
    // An empty string means that nothing has the highlight, so a comparison with a button's name
    // fails cleanly instead of dereferencing null.
    std::string focused() {
        const ObserverCollider* b = component<FocusNavigator>("Input").focused();
        return b ? b->object().name() : std::string();
    }
    // Down and up follow each other with no frame between, and neither the focus nor the touch
    // dispatcher is involved. A press therefore reaches the menu even under a popup, and it is the
    // menu that has to refuse it.
    void press(const char* button) {
        menu().processButtonsDown(button);
        menu().processButtonsUp(button);
    }
};

TEST_F(MainMenuTest, ANewPlayerGets500CashAndSoundOnLaterVisitsKeepWhatIsStored) {
    struct Case {
        const char* what;
        bool fresh;
        int cash, sound;
        float volume;
        const char* look;
    };
    // The last case tells a stored 0 from a missing value: a player who has spent everything keeps
    // 0 and does not get the 500 again.
    const Case cases[] = {{"first run", true, 500, 1, 1, "sound_on"},
                          {"sound switched off before", false, 120, 0, 0, "sound_off"},
                          {"spent everything", false, 0, 1, 1, "sound_on"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one rig, so what the previous visit stored has to go first.
        stored().deleteAll();
        if (!c.fresh) {
            stored().setInt(keys::totalcash, c.cash);
            stored().setInt(keys::GameSound, c.sound);
        }
        // Half volume is neither of the expected results, so the check below passes only if
        // opening the menu sets the volume.
        AudioListener::setVolume(0.5f);
        open("MainMenu");
        run(1);
        // The fallback of -1 matches no case, so a key that was not stored cannot pass for a
        // stored 0.
        EXPECT_EQ(stored().getInt(keys::totalcash, -1), c.cash);
        EXPECT_EQ(stored().getInt(keys::GameSound, -1), c.sound);
        EXPECT_EQ(AudioListener::volume(), c.volume);
        EXPECT_NE(soundLook().find(c.look), std::string::npos) << soundLook();
    }
}

TEST_F(MainMenuTest, TheSoundButtonSwitchesStoresAndShowsTheSound) {
    open("MainMenu");
    run(1);
    // Nothing is stored at first, so the menu opens with the sound on: the first press gives 0 and
    // the second brings back 1.
    const struct {
        int stored;
        float volume;
        const char* look;
        const char* label;
    } expected[] = {{0, 0, "sound_off", "SOUND OFF"}, {1, 1, "sound_on", "SOUND ON"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.label);
        press("btnSound");
        EXPECT_EQ(stored().getInt(keys::GameSound, -1), e.stored);
        EXPECT_EQ(AudioListener::volume(), e.volume);
        EXPECT_NE(soundLook().find(e.look), std::string::npos) << soundLook();
        EXPECT_EQ(soundLabel(), e.label);
    }
}

TEST_F(MainMenuTest, ThePressedButtonIsTintedUntilReleased) {
    open("MainMenu");
    run(1);
    // Looks the colour up anew on each call, so it shows the tint at that moment.
    auto tint = [&] {
        return named("GUI/column/btnPlay")
            .getComponent<Renderer>()
            ->material()
            ->color("_TintColor");
    };
    // Two buttons are held at once, and btnPlay is pressed last and not released. Letting go of
    // the other one must neither clear btnPlay's tint nor start leaving the menu.
    menu().processButtonsDown("btnLeaderboard");
    menu().processButtonsDown("btnPlay");
    EXPECT_FLOAT_EQ(tint().r, 0.66f);
    menu().processButtonsUp("btnLeaderboard");  // nothing but its own tint
    EXPECT_FALSE(menu().leaving());
    EXPECT_FLOAT_EQ(tint().r, 0.66f);
}

// A backend that accepts at once, calling back inside authenticate, and reports a fixed user whose
// name, id and underage flag show up in the log.
class SignedIn : public SocialBackend {
  public:
    void authenticate(std::function<void(bool)> callback) override { callback(true); }
    LocalUser localUser() const override { return {true, "Ada", "u-17", true}; }
};

TEST_F(MainMenuTest, TheSignInStepLogsItsResult) {
    {
        // The block ends this capture before the second one starts, so the success lines are
        // looked for in a log of their own.
        LogCapture log;
        open("MainMenu");
        run(2);
        EXPECT_TRUE(log.contains("Authentication failed"));
    }
    SignedIn player;
    Social::setBackend(&player);
    LogCapture log;
    open("MainMenu");
    run(2);
    // The backend was registered by the address of a local variable, so it is taken out before
    // that variable goes out of scope.
    Social::setBackend(nullptr);
    EXPECT_TRUE(log.contains("Authentication successful"));
    EXPECT_TRUE(log.contains("Username: Ada\nUser ID: u-17\nIsUnderage: True"));
}

TEST_F(MainMenuTest, RateAndPrivacyOpenTheAddressesOfTheSettings) {
    open("MainMenu");
    run(1);
    // With no address stored, the first two presses open the built-in pages. The same presses
    // after storing use the stored ones without the scene being reopened, so the address is read
    // at the press.
    press("btnRate");
    press("btnpravicy");
    stored().setString(keys::storePageAddress, "https://store.example/ironroad");
    stored().setString(keys::privacyPageAddress, "https://ironroad.example/policy");
    press("btnRate");
    press("btnpravicy");
    const std::vector<std::string> expected = {MainMenuUI::kStorePage, MainMenuUI::kPrivacyPage,
                                               "https://store.example/ironroad",
                                               "https://ironroad.example/policy"};
    // Comparing the whole list checks the order as well, and that four presses opened exactly four
    // pages.
    EXPECT_EQ(services.opened(), expected);
}

TEST_F(MainMenuTest, PlayLeavesOnceAfterShowingTheLoadingIndicator) {
    open("MainMenu");
    run(1);
    press("btnPlay");
    EXPECT_TRUE(named("GUI/loading").activeSelf());
    press("btnPlay");
    press("btnRate");  // during the wait nothing acts
    // Enter is pressed twice more during the wait, so the refusal is checked for the keyboard path
    // too.
    keys("0 key return down\n1 key return up\n3 key return down\n4 key return up\n");
    // After 5 frames the menu is still there, and 10 more bring the selection. The further 20 give
    // a second load time to show up in the count.
    run(5);
    EXPECT_EQ(world.sceneName(), "MainMenu");
    run(10);
    EXPECT_EQ(world.sceneName(), "TruckSelection");
    run(20);
    EXPECT_EQ(scenes.count("TruckSelection"), 1);
    EXPECT_TRUE(services.opened().empty());
}

TEST_F(MainMenuTest, EscapeAsksFirstAndEnterOnTheQuestionQuits) {
    open("MainMenu");
    run(1);
    EXPECT_EQ(focused(), "btnPlay");
    // The key is released in each script, because the next Escape has to count as a new press.
    keys("0 key escape down\n1 key escape up\n");
    run(3);
    EXPECT_FALSE(App::quitRequested());
    EXPECT_TRUE(named("GUI/quitPopup").activeSelf());
    EXPECT_TRUE(menu().blnpopup);
    press("btnPlay");  // the question covers the menu
    EXPECT_FALSE(menu().leaving());

    keys("0 key escape down\n1 key escape up\n");  // no: back to the menu
    run(3);
    EXPECT_FALSE(named("GUI/quitPopup").activeSelf());
    EXPECT_FALSE(App::quitRequested());

    keys(
        "0 key escape down\n1 key escape up\n2 key right down\n3 key right up\n"
        "4 key return down\n5 key return up\n");  // "stay" is focused: the menu stays
    run(7);
    EXPECT_FALSE(App::quitRequested());
    EXPECT_FALSE(menu().blnpopup);

    // Enter without moving first takes the answer focused when the question opens, which quits;
    // the script before moved right to "stay".
    keys("0 key escape down\n1 key escape up\n2 key return down\n3 key return up\n");
    run(5);
    EXPECT_TRUE(App::quitRequested());
}

// On a pad: B asks and answers "back", A answers the question.
TEST_F(MainMenuTest, PadBAsksAndAOnTheQuestionQuits) {
    open("MainMenu");
    run(1);
    keys("0 pad b down\n1 pad b up\n");
    run(3);
    EXPECT_TRUE(named("GUI/quitPopup").activeSelf());
    keys("0 pad b down\n1 pad b up\n");
    run(3);
    EXPECT_FALSE(named("GUI/quitPopup").activeSelf());
    // The second B closed the question, so B has to open it again before A has anything to answer.
    keys("0 pad b down\n1 pad b up\n2 pad a down\n3 pad a up\n");
    run(5);
    EXPECT_TRUE(App::quitRequested());
}

TEST_F(MainMenuTest, EscapeHeldFromTheSelectionDoesNotQuitTheMenu) {
    open("TruckSelection");
    run(2);
    // The key goes down in the selection and is still down when the menu appears, which must not
    // be taken for a press there.
    keys("0 key escape down\n");  // held from here on
    run(40);
    ASSERT_EQ(world.sceneName(), "MainMenu");
    EXPECT_FALSE(App::quitRequested());
    EXPECT_FALSE(named("GUI/quitPopup").activeSelf());
    // Released and pressed afresh, the same key does open the question, so the menu was ignoring
    // the hold and not the key.
    keys("0 key escape up\n2 key escape down\n3 key escape up\n");
    run(5);
    EXPECT_TRUE(named("GUI/quitPopup").activeSelf());
}

TEST_F(MainMenuTest, ArrowsMoveTheHighlightAndEnterPressesTheHighlightedButton) {
    open("MainMenu");
    run(1);
    // Each step starts where the one before ended. btnRate and btnpravicy lie side by side: right
    // leads from one to the other, and up from btnpravicy returns to btnLeaderboard.
    const struct {
        const char* key;
        const char* focused;
    } steps[] = {{"down", "btnLeaderboard"},
                 {"down", "btnRate"},
                 {"right", "btnpravicy"},
                 {"up", "btnLeaderboard"},
                 {"up", "btnPlay"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.focused);
        keys(std::string("0 key ") + s.key + " down\n1 key " + s.key + " up\n");
        run(3);
        EXPECT_EQ(focused(), s.focused);
        // Enter is tried here because opening a page does not leave the menu, so the walk can go
        // on.
        if (s.focused == std::string("btnpravicy")) {
            keys("0 key return down\n1 key return up\n");
            run(3);
            EXPECT_EQ(services.opened(), std::vector<std::string>{MainMenuUI::kPrivacyPage});
        }
    }
    keys("0 key return down\n2 key return up\n");
    run(20);
    EXPECT_EQ(world.sceneName(), "TruckSelection");
}

// On a 1280x720 screen the touch point works out as 640 - 14.67 * 24 = 288 and 360 + 0.6 * 24 =
// 374, rounded to whole pixels.
TEST_F(MainMenuTest, ATouchOnPlayOpensTheSelection) {
    open("MainMenu");
    run(1);
    // Play sits 12 units from the layout's left edge, so 12 units from the screen's at 16:9:
    // x = -14.67 and y = 0.6 units from the centre at 24 pixels a unit.
    keys("0 touch 0 began 288 374\n3 touch 0 ended 288 374\n");
    // Two frames in, the finger is still down, since it lifts at frame 3; the tint has to be read
    // before that.
    run(2);
    EXPECT_FLOAT_EQ(
        named("GUI/column/btnPlay").getComponent<Renderer>()->material()->color("_TintColor").r,
        0.66f);
    run(15);
    EXPECT_EQ(world.sceneName(), "TruckSelection");
}

TEST_F(MainMenuTest, NothingAnswersWhileAnAdCoversTheMenu) {
    useAds(true, 1.0f);
    open("MainMenu");
    run(2);
    CommonFunctions::ShowRewardVideoAds();
    run(2);
    // Stops the test if no ad is up, because the refused presses below would then prove nothing.
    ASSERT_TRUE(CommonFunctions::isShowingAd());
    press("btnPlay");
    press("btnSound");
    EXPECT_FALSE(menu().leaving());
    // The first visit stored 1, and a press that got through would have switched it to 0.
    EXPECT_EQ(stored().getInt(keys::GameSound, -1), 1);
}

}  // namespace
}  // namespace ir::test
