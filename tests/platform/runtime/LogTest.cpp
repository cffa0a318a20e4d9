/*
 * Sends a debug, a plain and an error line through the log, first with debug lines hidden and then
 * with them shown, and checks that a LogCapture holds all of them either way, so what a test sees
 * does not hang on the console setting.
 */
#include "platform/runtime/Log.h"

#include <gtest/gtest.h>

namespace ir {
namespace {

// Tests see debug lines whether or not the console shows them, each at its own level.
TEST(Log, CaptureHoldsDebugLinesWhetherShownOrNot) {
    const bool wasShown = log::debugShown();
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        log::setDebugShown(shown);
        LogCapture capture;
        log::debug("a round left");
        log::plain("a scene began");
        log::error("a file was refused");
        ASSERT_EQ(capture.lines().size(), 3u);
        EXPECT_EQ(capture.lines()[0].level, LogLevel::Debug);
        EXPECT_TRUE(capture.contains("a round left", LogLevel::Debug));
        EXPECT_FALSE(capture.contains("a round left", LogLevel::Plain));
        EXPECT_TRUE(capture.contains("a round left"));
        EXPECT_TRUE(capture.contains("a scene began", LogLevel::Plain));
        EXPECT_TRUE(capture.contains("a file was refused", LogLevel::Error));
        EXPECT_EQ(capture.count("a "), 3u);
    }
    // The setting outlives the test, so the value read at the start is put back.
    log::setDebugShown(wasShown);
}

}  // namespace
}  // namespace ir
