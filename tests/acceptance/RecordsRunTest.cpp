// The records a headless session of the game leaves in its settings file: the autoplay plays
// the Stug III from no cash (so no save-me can be bought) with a fixed seed, and every run that
// ends in the trace (a game over, a restart from the pause) is in the records once, with the
// distance shown, the enemies destroyed and the cash the run picked up; the other vehicles have
// none.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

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

TEST(RecordsRun, EveryRunOfAnAutoplayedSessionIsKeptOnceForItsVehicle) {
    TempDir dir;
    const std::string data = dir / "data";
    {
        std::unique_ptr<Settings> s = openSqliteSettings(data + "/settings.db");
        s->setInt("totalcash", 0);
        s->setInt("selectedtank", 1);
    }
    // The autoplay rarely loses a life, so the player ends two runs from the pause: Escape,
    // down past Options to Restart, Enter.
    const std::string script = dir / "restarts.txt";
    {
        std::ofstream out(script);
        for (int at : {2500, 5000})
            for (const auto& [dt, key] :
                 {std::pair{0, "escape"}, {10, "down"}, {20, "down"}, {30, "return"}})
                out << at + dt << " key " << key << " down\n"
                    << at + dt + 1 << " key " << key << " up\n";
    }
    const std::string trace = dir / "trace.jsonl";
    const GameRun run =
        runGame("--headless --scene GamePlay --autoplay --seed 5 --frames 7000 --input " + script +
                " --trace " + trace + " --data-dir " + data);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // A run ends at its game over or where the distance starts again (a restart from the pause).
    RunRecord expected;
    int cashEarned = 0, lastCash = 0, lastDestroyed = 0;
    float lastDistance = 0;
    bool over = false, first = true;
    const auto keep = [&](float distance, int destroyed) {
        const int d = records::hundredths(distance);
        ++expected.runs;
        expected.distanceHundredths += d;
        expected.bestHundredths = std::max(expected.bestHundredths, d);
        expected.destroyed += destroyed;
        expected.cash += cashEarned;
    };
    std::istringstream in(slurp(trace));
    for (std::string line; std::getline(in, line);) {
        const int cash = std::stoi(member(line, "totalcash"));
        const int destroyed = std::stoi(member(line, "destroyed"));
        const float distance = std::stof(member(line, "runDistance"));
        const bool nowOver = member(line, "isGameOver") == "true";
        const bool restarted = !first && distance < lastDistance - 1;
        if (restarted && !over) keep(lastDistance, lastDestroyed);
        if (restarted) cashEarned = 0;
        if (!nowOver && cash > lastCash && !restarted) cashEarned += cash - lastCash;
        if (nowOver && !over) keep(distance, destroyed);
        over = nowOver;
        lastCash = cash;
        lastDestroyed = destroyed;
        lastDistance = distance;
        first = false;
    }
    ASSERT_GE(expected.runs, 2) << "the restarts from the pause did not happen";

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
