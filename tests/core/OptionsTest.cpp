// Stored options read back within their ranges whatever the settings file holds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/Options.h"
#include "platform/settings/Settings.h"

namespace ir::test {
namespace {

// Options are read from the current Settings, so each test gets an empty memory store and starts
// from the defaults.
class OptionsTest : public ::testing::Test {
  protected:
    OptionsTest() : store_(makeMemorySettings()) { Settings::setCurrent(store_.get()); }
    // Clears the current pointer before the store_ member is destroyed.
    ~OptionsTest() override { Settings::setCurrent(nullptr); }
    std::unique_ptr<Settings> store_;
};

TEST_F(OptionsTest, StoredValuesReadClampedAndBadOnesAsTheDefault) {
    const auto& sens = optionInfo(Option::steerSensitivity);
    struct Case {
        const char* what;
        void (*store)(Settings&, std::string_view key);
        float read;
    };
    // The range is 0.25 to 3 with a default of 1. Numbers outside it go to the nearer limit, so -1
    // reads as 0.25 and infinity as 3, while a value of the wrong type gives the default.
    const Case cases[] = {
        {"absent", [](Settings&, std::string_view) {}, 1.0f},
        {"in range", [](Settings& s, std::string_view k) { s.setFloat(k, 2.0f); }, 2.0f},
        {"too high", [](Settings& s, std::string_view k) { s.setFloat(k, 50.0f); }, 3.0f},
        {"too low", [](Settings& s, std::string_view k) { s.setFloat(k, -1.0f); }, 0.25f},
        {"infinite", [](Settings& s, std::string_view k) { s.setFloat(k, INFINITY); }, 3.0f},
        {"a string", [](Settings& s, std::string_view k) { s.setString(k, "fast"); }, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the value of the row before, so that each row reads only what it stores itself.
        store_->deleteAll();
        c.store(*store_, sens.key);
        EXPECT_FLOAT_EQ(option(Option::steerSensitivity), c.read);
    }
}

TEST_F(OptionsTest, SetClampsSwitchesReadAsOnOffAndResetRestoresTheDefault) {
    setOption(Option::masterVolume, 7.0f);
    // Reads the store directly: the value was clamped when it was written, not only when it is
    // read.
    EXPECT_FLOAT_EQ(store_->getFloat("optMasterVolume"), 1.0f);
    // NaN compares false with both limits, so a plain clamp could let it through; the option must
    // still read as 1.
    setOption(Option::masterVolume, NAN);
    EXPECT_FLOAT_EQ(option(Option::masterVolume), 1.0f);
    EXPECT_TRUE(optionOn(Option::screenShake));
    setOption(Option::screenShake, 0.0f);
    EXPECT_FALSE(optionOn(Option::screenShake));
    resetOption(Option::screenShake);
    // A reset removes the key instead of writing the default, and the switch reads as on because
    // the default is on.
    EXPECT_FALSE(store_->hasKey("optScreenShake"));
    EXPECT_TRUE(optionOn(Option::screenShake));
    // The lookup goes by the option's name, which differs from its settings key "optGhost"; an
    // unknown name gives null.
    ASSERT_NE(optionInfo("ghost"), nullptr);
    EXPECT_EQ(optionInfo("ghost")->key, "optGhost");
    EXPECT_EQ(optionInfo("nothing"), nullptr);
}

// Options are read from a cache between changes of the store: every way a stored value changes,
// and every change of store, must show at the next read.
TEST_F(OptionsTest, AReadAfterAnyChangeOfTheStoredValueSeesTheChange) {
    const std::string_view key = optionInfo(Option::steerDeadZone).key;
    struct Case {
        const char* what;
        void (*change)(Settings&, std::string_view key);
        float read;
    };
    // The default is 0. The row that stores the integer 1 therefore expects 0: an integer is not
    // taken as a float here.
    const Case cases[] = {
        {"set as an option",
         [](Settings&, std::string_view) { setOption(Option::steerDeadZone, 0.3f); }, 0.3f},
        {"set in the store", [](Settings& s, std::string_view k) { s.setFloat(k, 0.4f); }, 0.4f},
        {"set to another type", [](Settings& s, std::string_view k) { s.setInt(k, 1); }, 0.0f},
        {"reset", [](Settings&, std::string_view) { resetOption(Option::steerDeadZone); }, 0.0f},
        {"removed", [](Settings& s, std::string_view k) { s.deleteKey(k); }, 0.0f},
        {"all removed", [](Settings& s, std::string_view) { s.deleteAll(); }, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store_->setFloat(key, 0.2f);
        // This read puts 0.2 in the cache. Without it the read after the change could not show a
        // stale value.
        EXPECT_FLOAT_EQ(option(Option::steerDeadZone), 0.2f);
        c.change(*store_, key);
        EXPECT_FLOAT_EQ(option(Option::steerDeadZone), c.read);
    }

    store_->setFloat(key, 0.2f);
    EXPECT_FLOAT_EQ(option(Option::steerDeadZone), 0.2f);
    // Two fresh stores, one of them where the last stood: neither may read the other's value.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto other = makeMemorySettings();
        // The two stores hold 0.1 and 0.3, both different from the 0.2 read before. The second may
        // get the address of the first, so a cache that knew its store only by address would still
        // answer 0.1.
        other->setFloat(key, 0.1f + 0.2f * static_cast<float>(i));
        Settings::setCurrent(other.get());
        EXPECT_FLOAT_EQ(option(Option::steerDeadZone), 0.1f + 0.2f * static_cast<float>(i));
    }
    // Going back to an earlier store counts as a change too: the read must give its 0.2 and not
    // the 0.3 of the last one.
    Settings::setCurrent(store_.get());
    EXPECT_FLOAT_EQ(option(Option::steerDeadZone), 0.2f);
}

}  // namespace
}  // namespace ir::test
