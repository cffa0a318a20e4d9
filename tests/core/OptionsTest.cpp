// Stored options read back within their ranges whatever the settings file holds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/Options.h"
#include "platform/settings/Settings.h"

namespace ir::test {
namespace {

class OptionsTest : public ::testing::Test {
  protected:
    OptionsTest() : store_(makeMemorySettings()) { Settings::setCurrent(store_.get()); }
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
        store_->deleteAll();
        c.store(*store_, sens.key);
        EXPECT_FLOAT_EQ(option(Option::steerSensitivity), c.read);
    }
}

TEST_F(OptionsTest, SetClampsSwitchesReadAsOnOffAndResetRestoresTheDefault) {
    setOption(Option::masterVolume, 7.0f);
    EXPECT_FLOAT_EQ(store_->getFloat("optMasterVolume"), 1.0f);
    setOption(Option::masterVolume, NAN);
    EXPECT_FLOAT_EQ(option(Option::masterVolume), 1.0f);
    EXPECT_TRUE(optionOn(Option::screenShake));
    setOption(Option::screenShake, 0.0f);
    EXPECT_FALSE(optionOn(Option::screenShake));
    resetOption(Option::screenShake);
    EXPECT_FALSE(store_->hasKey("optScreenShake"));
    EXPECT_TRUE(optionOn(Option::screenShake));
    ASSERT_NE(optionInfo("ghost"), nullptr);
    EXPECT_EQ(optionInfo("ghost")->key, "optGhost");
    EXPECT_EQ(optionInfo("nothing"), nullptr);
}

}  // namespace
}  // namespace ir::test
