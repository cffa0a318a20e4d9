/*
 * Checks what callers may rely on from a settings store, whichever backend holds the values. The
 * SettingsContract tests run once per entry in kStoreKinds, each on a newly made store over its
 * own TempDir. The remaining tests deal with process-wide state: which store Settings::current()
 * returns, and how settingsDataDir picks a folder from its argument and the environment. They put
 * that state back before they end, because later tests in the same process share it.
 */
#include "platform/settings/Settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>

#include "platform/runtime/Log.h"
#include "tests/platform/settings/TempDir.h"

namespace ir {
namespace {

// Every store keeps the same contract in memory; persistence is tested in SqliteSettingsTest.
struct StoreKind {
    // Becomes the suffix of the gtest test name, so it must be unique and hold only letters and
    // digits.
    const char* name;
    std::function<std::unique_ptr<Settings>(const test::TempDir&)> make;
};

const StoreKind kStoreKinds[] = {
    {"Memory", [](const test::TempDir&) { return makeMemorySettings(); }},
    {"Sqlite", [](const test::TempDir& dir) { return openSqliteSettings(dir / "settings.db"); }},
};

class SettingsContract : public ::testing::TestWithParam<StoreKind> {
  protected:
    test::TempDir dir;
    // Declared after dir because the maker needs dir already constructed; destruction runs in
    // reverse, so the store closes before dir goes.
    std::unique_ptr<Settings> store = GetParam().make(dir);
};

TEST_P(SettingsContract, AbsentKeysReadAsZeroOrTheFallback) {
    EXPECT_FALSE(store->hasKey("totalcash"));
    EXPECT_EQ(store->getInt("totalcash"), 0);
    EXPECT_EQ(store->getInt("totalcash", 250), 250);
    EXPECT_EQ(store->getFloat("highscore"), 0.0f);
    EXPECT_EQ(store->getFloat("highscore", 1.5f), 1.5f);
    EXPECT_EQ(store->getString("selectedtank"), "");
    EXPECT_EQ(store->getString("selectedtank", "scout"), "scout");
}

TEST_P(SettingsContract, ASetOfAnotherTypeReplacesTheValue) {
    store->setInt("bullets", 30);
    EXPECT_EQ(store->getInt("bullets"), 30);
    // A number is not converted on a read of another type: the stored int 30 reads as the fallback
    // -1.0f, not as 30.0f.
    EXPECT_EQ(store->getFloat("bullets", -1.0f), -1.0f);
    EXPECT_EQ(store->getString("bullets", "none"), "none");

    store->setFloat("bullets", 2.5f);
    EXPECT_EQ(store->getFloat("bullets"), 2.5f);
    EXPECT_EQ(store->getInt("bullets", -1), -1);

    store->setString("bullets", "many");
    EXPECT_EQ(store->getString("bullets"), "many");
    EXPECT_EQ(store->getFloat("bullets", -1.0f), -1.0f);
    EXPECT_EQ(store->getInt("bullets", -1), -1);
    EXPECT_TRUE(store->hasKey("bullets"));
}

TEST_P(SettingsContract, DeletedKeysAreAbsent) {
    store->setInt("totalcash", 10);
    store->setInt("GameSound", 1);
    store->deleteKey("totalcash");
    // Deleting a key that was never set must leave the other keys as they are.
    store->deleteKey("never-set");
    EXPECT_FALSE(store->hasKey("totalcash"));
    EXPECT_EQ(store->getInt("totalcash", 5), 5);
    EXPECT_EQ(store->getInt("GameSound"), 1);

    store->deleteAll();
    EXPECT_FALSE(store->hasKey("GameSound"));
    // A stored 0 still counts as present; only hasKey tells it from an absent key, which also
    // reads as 0.
    store->setInt("GameSound", 0);
    EXPECT_TRUE(store->hasKey("GameSound"));
}

TEST_P(SettingsContract, NaNIsRefusedAndTheOldValueKept) {
    store->setFloat("highscore", 3.0f);
    LogCapture log;
    store->setFloat("highscore", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(store->getFloat("highscore"), 3.0f);
    EXPECT_TRUE(log.contains("\"highscore\"", LogLevel::Error));
}

TEST_P(SettingsContract, AddsSaturateAtTheIntRangeInsteadOfWrapping) {
    struct Case {
        const char* name;
        // With nullopt the key stays deleted, so the add starts from nothing.
        std::optional<int> stored;
        int delta;
        int expected;
    };
    const int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    // For example, 2147483640 + 25 would be 2147483665, which is 18 above the largest int, so the
    // result stops at 2147483647.
    const Case cases[] = {
        {"a pickup", 1000, 25, 1025},
        {"spending", 1000, -620, 380},
        {"absent counts from 0", std::nullopt, 25, 25},
        {"one pickup past the top", 2147483640, 25, kMax},
        {"at the top already", kMax, 1, kMax},
        {"the largest add", 10, kMax, kMax},
        {"past the bottom", -2147483640, -25, kMin},
        {"the smallest add", -10, kMin, kMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, and each saves its result. The "absent" case follows a saved
        // 380, so it must read 25 and not 405: the deletion has to hide the saved value as well.
        store->deleteKey("totalcash");
        if (c.stored) store->setInt("totalcash", *c.stored);
        store->addInt("totalcash", c.delta);
        EXPECT_EQ(store->getInt("totalcash"), c.expected);
        // The second read catches a save that applies the delta again or loses the limit.
        ASSERT_TRUE(store->save());
        EXPECT_EQ(store->getInt("totalcash"), c.expected);
    }
}

TEST_P(SettingsContract, AValueOfTheWrongTypeIsLoggedOnceWithItsKey) {
    store->setFloat("totalcash", 12.5f);
    LogCapture log;
    EXPECT_EQ(store->getInt("totalcash", 7), 7);
    EXPECT_EQ(store->getInt("totalcash", 7), 7);
    EXPECT_EQ(store->getString("totalcash", "x"), "x");
    // Three reads of the wrong type, two as int and one as string, give a single line between
    // them.
    EXPECT_EQ(log.count("\"totalcash\" holds a float"), 1u);
    EXPECT_TRUE(log.contains("\"totalcash\" holds a float", LogLevel::Error));
    // An add to it starts the counter again, as an int.
    store->addInt("totalcash", 5);
    EXPECT_EQ(store->getInt("totalcash"), 5);
}

INSTANTIATE_TEST_SUITE_P(Stores, SettingsContract, ::testing::ValuesIn(kStoreKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsCurrent, IsTheInMemoryFallbackUntilAStoreIsInstalled) {
    Settings& fallback = Settings::current();
    fallback.setInt("totalcash", 1);

    auto installed = makeMemorySettings();
    Settings::setCurrent(installed.get());
    EXPECT_EQ(&Settings::current(), installed.get());
    EXPECT_FALSE(Settings::current().hasKey("totalcash"));

    // current() refers to the installed object itself, so it has to be reset before `installed` is
    // destroyed. The fallback must come back with its values intact.
    Settings::setCurrent(nullptr);
    EXPECT_EQ(&Settings::current(), &fallback);
    EXPECT_EQ(Settings::current().getInt("totalcash"), 1);
    // The fallback outlives this test, so its key must not stay behind for others.
    fallback.deleteAll();
}

// Sets an environment variable for one scope, then puts the old value back.
class ScopedEnv {
  public:
    // Keeps only the pointer to the name, which must therefore outlive the object. The old value
    // is copied before setenv, which may invalidate what getenv returned. A nullopt value unsets
    // the variable, while "" sets it to empty.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    // Holds nullopt if the variable was unset, so that the destructor unsets it again instead of
    // leaving it empty.
    std::optional<std::string> old_;
};

TEST(SettingsDataDir, PrefersOverrideThenXdgThenHomeAndCreatesTheFolder) {
    struct Case {
        std::string override;
        std::optional<std::string> xdg;  // "@" stands for the test's folder
        std::string expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset, so the last three cases all end up under
    // HOME.
    const Case cases[] = {
        {"@/custom/place", "@/xdg", "@/custom/place"},
        {"", "@/xdg", "@/xdg/ironroad"},
        {"", std::nullopt, "@/home/.local/share/ironroad"},
        {"", "", "@/home/.local/share/ironroad"},
        {"", "relative/xdg", "@/home/.local/share/ironroad"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        // Replaces just a leading '@': "@/xdg" becomes the folder's path plus "/xdg", while "" and
        // "relative/xdg" pass through unchanged.
        auto at = [&](std::string s) {
            if (!s.empty() && s[0] == '@') s.replace(0, 1, dir.path());
            return s;
        };
        ScopedEnv home("HOME", dir / "home");
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg ? std::optional(at(*c.xdg)) : std::nullopt);
        const std::string got = settingsDataDir(at(c.override));
        EXPECT_EQ(got, at(c.expected)) << "override \"" << c.override << "\"";
        // The test makes none of these folders itself, so settingsDataDir has to create the whole
        // chain, such as both levels of "custom/place".
        EXPECT_TRUE(std::filesystem::is_directory(got)) << got;
    }
}

}  // namespace
}  // namespace ir
