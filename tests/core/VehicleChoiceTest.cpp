// The stored vehicle choice as a catalogue index: whatever the settings hold, an index of a
// vehicle comes out, and only vehicles go in.
#include <gtest/gtest.h>

#include <memory>

#include "core/SettingsKeys.h"
#include "core/VehicleChoice.h"
#include "platform/runtime/Log.h"
#include "platform/settings/Settings.h"

namespace ir::test {
namespace {

class VehicleChoiceTest : public ::testing::Test {
  protected:
    // Each test gets its own store in memory, so no choice carries over from another test.
    VehicleChoiceTest() : store_(makeMemorySettings()) { Settings::setCurrent(store_.get()); }
    ~VehicleChoiceTest() override { Settings::setCurrent(nullptr); }
    std::unique_ptr<Settings> store_;
};

TEST_F(VehicleChoiceTest, ReadsEveryStoredValueAsAVehicle) {
    struct Case {
        const char* what;
        bool present;
        int stored, read;
        bool logged;
    };
    // Valid indexes are 0 to 3. Anything outside reads as 0 with an error logged, while an absent
    // key gives the same 0 silently.
    const Case cases[] = {{"absent", false, 0, 0, false},  {"first", true, 0, 0, false},
                          {"last", true, 3, 3, false},     {"one past", true, 4, 0, true},
                          {"seven", true, 7, 0, true},     {"negative", true, -1, 0, true},
                          {"huge", true, 1 << 30, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store_->deleteAll();
        if (c.present) store_->setInt(keys::selectedtank, c.stored);
        // A new capture for each case keeps an earlier case's error from counting here.
        LogCapture log;
        EXPECT_EQ(selectedTank(), c.read);
        EXPECT_EQ(log.contains("is no vehicle", LogLevel::Error), c.logged);
    }
    // As a number 2 would be a valid choice, so reading 0 shows that the text is not converted.
    store_->setString(keys::selectedtank, "2");  // the wrong type reads as absent
    EXPECT_EQ(selectedTank(), 0);
}

TEST_F(VehicleChoiceTest, StoresOnlyVehicles) {
    storeSelectedTank(2);
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(store_->getInt(keys::selectedtank, -1), 2);
    // -1 and 4 lie just outside the range at either end.
    for (int bad : {-1, 4, 9}) {
        SCOPED_TRACE(bad);
        LogCapture log;
        storeSelectedTank(bad);
        EXPECT_TRUE(log.contains("No vehicle", LogLevel::Error));
        // A refused index leaves the earlier choice in place and does not reset it to 0.
        EXPECT_EQ(store_->getInt(keys::selectedtank, -1), 2);
    }
}

}  // namespace
}  // namespace ir::test
