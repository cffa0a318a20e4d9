/*
 * Checks the shared table of vehicle data, the level number read from a scene name, and what an
 * empty settings store returns. The table belongs to the process and not to a test, so a test that
 * depends on its defaults resets it first. Changes go both to the table and to the current
 * settings store, and one test compares the two sides after a reset.
 */
#include <gtest/gtest.h>

#include "core/CommonFunctions.h"
#include "core/SettingsKeys.h"
#include "platform/runtime/Log.h"
#include "platform/settings/Settings.h"

namespace ir {
namespace {

TEST(CommonFunctions, DefaultTableHasThirtyTwoEntriesKeyedByVehicleAndField) {
    CommonFunctions::resetDictionary();
    EXPECT_EQ(CommonFunctions::dictionary().size(), 32u);
    struct Row {
        const char* key;
        const char* value;
    };
    for (Row r : {Row{"playertruck_0name", "SU100"}, Row{"playertruck_1name", "Stug III"},
                  Row{"playertruck_3resistance", "10"}, Row{"playertruck_2weapon2", "RKRL015"},
                  Row{"playertruck_0weapon2", "null"}, Row{"playertruck_1ammos2", "30"},
                  Row{"playertruck_3unlockvalue", "10000"}})
        EXPECT_EQ(CommonFunctions::getGameDictionaryData(r.key), r.value) << r.key;
    // The vehicle index and the field name make up the key, so 2 and "resistance" read the entry
    // "playertruck_2resistance" as a number.
    EXPECT_EQ(CommonFunctions::dictionaryInt(2, "resistance"), 7);
}

TEST(CommonFunctions, UnknownKeyIsLoggedNotThrown) {
    LogCapture log;
    EXPECT_EQ(CommonFunctions::getGameDictionaryData("playertruck_9name"), "");
    EXPECT_TRUE(log.contains("playertruck_9name", LogLevel::Error));
}

TEST(CommonFunctions, ChangeStoresAStringCopyButTheNextProcessStartsFromDefaults) {
    auto store = makeMemorySettings();
    Settings::setCurrent(store.get());
    CommonFunctions::changeGameDictionary("playertruck_0name", "Renamed");
    EXPECT_EQ(CommonFunctions::getGameDictionaryData("playertruck_0name"), "Renamed");
    EXPECT_EQ(store->getString("playertruck_0name"), "Renamed");
    // The store still holds "Renamed" here, so reading "SU100" afterwards shows that a reset does
    // not take stored values back in.
    CommonFunctions::resetDictionary();  // what a new process sees
    EXPECT_EQ(CommonFunctions::getGameDictionaryData("playertruck_0name"), "SU100");
    // The store dies with this test, so it must stop being the current one first.
    Settings::setCurrent(nullptr);
}

TEST(CommonFunctions, LevelNumber) {
    // The second argument is the length of the text before the number: skipping the five letters
    // of "level" leaves "12".
    EXPECT_EQ(CommonFunctions::getLevelNumber("level12", 5), 12);
    LogCapture log;
    // Nothing follows the prefix here, and "lv" below is shorter than the prefix. Both give 0 and
    // log one line each, hence the two lines expected.
    EXPECT_EQ(CommonFunctions::getLevelNumber("level", 5), 0);
    EXPECT_EQ(CommonFunctions::getLevelNumber("lv", 5), 0);
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(CommonFunctions, AbsentSettingsReadAsZero) {
    auto store = makeMemorySettings();
    EXPECT_EQ(store->getInt(keys::totalcash), 0);
    EXPECT_EQ(store->getInt(keys::selectedtank), 0);
    EXPECT_EQ(store->getFloat(keys::highscore), 0.0f);
    EXPECT_FALSE(store->hasKey(keys::GameSound));
}

}  // namespace
}  // namespace ir
