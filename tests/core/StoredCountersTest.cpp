#include "core/StoredCounters.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>

#include "platform/runtime/Log.h"
#include "platform/settings/Settings.h"

namespace ir {
namespace {

class StoredCountersTest : public ::testing::Test {
  protected:
    StoredCountersTest() { Settings::setCurrent(store.get()); }
    ~StoredCountersTest() override { Settings::setCurrent(nullptr); }
    std::unique_ptr<Settings> store = makeMemorySettings();
};

// The cash the HUD shows and spending checks against, after a pickup of 25 (as carscript adds
// it) or a purchase of 300 (the storm power).
TEST_F(StoredCountersTest, CashSaturatesAndNeverReadsNegative) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        int delta;
        int cash;
        bool logged;
    };
    const Case cases[] = {
        {"a pickup", 1000, 25, 1025, false},
        {"a pickup at the top", 2147483640, 25, INT_MAX, false},
        {"a purchase", 1000, -300, 700, false},
        {"nothing stored yet", std::nullopt, 25, 25, false},
        {"a negative stored cash", -5000, 0, 0, true},
        {"a purchase past the bottom", INT_MIN + 10, -300, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->deleteAll();
        if (c.stored) store->setInt(keys::totalcash, *c.stored);
        counters::add(keys::totalcash, c.delta);
        LogCapture log;
        EXPECT_EQ(counters::cash(), c.cash);
        EXPECT_EQ(log.count("\"totalcash\""), c.logged ? 1u : 0u);
        // Read as 0 and stored as 0: the next pickup counts from there, and says nothing more.
        EXPECT_EQ(counters::cash(), c.cash);
        EXPECT_EQ(store->getInt(keys::totalcash), c.cash);
        EXPECT_EQ(log.count("\"totalcash\""), c.logged ? 1u : 0u);
    }
}

}  // namespace
}  // namespace ir
