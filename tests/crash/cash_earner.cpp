// One copy of the game earning cash, for the two-process trial (tests/crash/CrashTrialTest.cpp):
// it picks up cash the way the game does (ir::counters::add), spends some, sets its ammunition,
// flushes now and then and quits. Two of them run at once on one data folder. It says, on
// stdout, one line each:
//
//   start CASH        the cash it loaded
//   earned N          the sum of what it added (pickups less spending), once it has quit
//
//   cash_earner DIR SEED MILLISECONDS
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "core/StoredCounters.h"
#include "platform/backends/sqlite/SqliteSettings.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: cash_earner DIR SEED MILLISECONDS\n");
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/settings.db";
    std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
    const auto length = std::chrono::milliseconds(std::strtol(argv[3], nullptr, 10));
    long long earned = 0;
    {
        std::unique_ptr<ir::SqliteSettings> store = ir::SqliteSettings::open(path);
        if (!store) return 3;
        ir::Settings::setCurrent(store.get());
        std::printf("start %d\n", ir::counters::cash());
        std::fflush(stdout);
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; std::chrono::steady_clock::now() - start < length; ++n) {
            const int roll = std::uniform_int_distribution<int>(0, 99)(random);
            int delta = std::uniform_int_distribution<int>(1, 50)(random);
            if (roll < 10 && ir::counters::cash() >= 30) delta = -30;  // the storm power bought
            ir::counters::add(ir::keys::totalcash, delta);
            earned += delta;
            store->setInt(ir::keys::bullets, n);
            if (roll >= 80) store->save();  // a scene change
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            store->tick(seconds);
            ::usleep(
                static_cast<useconds_t>(std::uniform_int_distribution<int>(200, 2000)(random)));
        }
        ir::Settings::setCurrent(nullptr);
    }  // quit: the store saves what is left
    std::printf("earned %lld\n", earned);
    return 0;
}
