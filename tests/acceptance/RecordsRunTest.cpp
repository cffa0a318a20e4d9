// The records a headless run of the game leaves in its settings file: the autoplay plays the
// Stug III from no cash (so no save-me can be bought) with a fixed seed, and every game over in
// the trace is in the records once, with the distance shown, the enemies destroyed and the cash
// the run picked up; the other vehicles have none.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "core/RunRecords.h"
#include "platform/settings/Settings.h"
#include "tests/acceptance/GameRun.h"
#include "tests/platform/settings/TempDir.h"

namespace ir::test {
namespace {

std::string member(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    std::size_t at = line.find(key);
    if (at == std::string::npos) return {};
    at += key.size();
    return line.substr(at, line.find_first_of(",}", at) - at);
}

TEST(RecordsRun, EveryGameOverOfAnAutoplayedRunIsKeptOnceForItsVehicle) {
    TempDir dir;
    const std::string data = dir / "data";
    {
        std::unique_ptr<Settings> s = openSqliteSettings(data + "/settings.db");
        s->setInt("totalcash", 0);
        s->setInt("selectedtank", 1);
    }
    const std::string trace = dir / "trace.jsonl";
    const GameRun run = runGame(
        "--headless --scene GamePlay --autoplay --seed 5 --frames 20000 "
        "--trace " +
        trace + " --data-dir " + data);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    RunRecord expected;
    int cashEarned = 0, lastCash = 0;
    bool over = false;
    std::istringstream in(slurp(trace));
    for (std::string line; std::getline(in, line);) {
        const int cash = std::stoi(member(line, "totalcash"));
        const bool nowOver = member(line, "isGameOver") == "true";
        if (!nowOver && over) cashEarned = 0;  // the next run
        if (!nowOver && cash > lastCash) cashEarned += cash - lastCash;
        if (nowOver && !over) {
            const int distance = records::hundredths(std::stof(member(line, "runDistance")));
            ++expected.runs;
            expected.distanceHundredths += distance;
            expected.bestHundredths = std::max(expected.bestHundredths, distance);
            expected.destroyed += std::stoi(member(line, "destroyed"));
            expected.cash += cashEarned;
        }
        over = nowOver;
        lastCash = cash;
    }
    ASSERT_GE(expected.runs, 1) << "the autoplay never reached a game over";

    std::unique_ptr<Settings> s = openSqliteSettings(data + "/settings.db");
    Settings::setCurrent(s.get());
    const RunRecord kept = records::read(1);
    const RunRecord all = records::total();
    Settings::setCurrent(nullptr);
    EXPECT_EQ(kept.runs, expected.runs);
    EXPECT_EQ(kept.distanceHundredths, expected.distanceHundredths);
    EXPECT_EQ(kept.bestHundredths, expected.bestHundredths);
    EXPECT_EQ(kept.destroyed, expected.destroyed);
    EXPECT_EQ(kept.cash, expected.cash);
    EXPECT_GT(kept.distanceHundredths, 0);
    EXPECT_EQ(all.runs, kept.runs);
}

}  // namespace
}  // namespace ir::test
