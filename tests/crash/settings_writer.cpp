// Saves stored settings as fast as it can, the way the game does, for the crash-safety trial
// (tests/crash/CrashTrialTest.cpp): cash added (addInt, merged with the file on save),
// ammunition spent, best distance, now and then another vehicle; change the values, then
// save(). It reports on stdout, one line per event, each written with one write(2) so that a
// SIGKILL never cuts a line (log lines go to stderr):
//
//   store sqlite|memory         what openSqliteSettings gave (memory: nothing is acknowledged)
//   loaded KEY VALUE            a value found at start, one line per key
//   try KEY=VALUE ...           values set, before save() is called
//   ok                          save() returned true: the values of the last try are on disk
//   fail                        save() returned false; the game goes on with its values
//
// Floats are written as %a (exact). SIGTERM or SIGINT ends the loop after the save under way
// (as the game ends at the end of its frame) and the store closes as at quit.
//   settings_writer DIR [SEED] [SAVES]     SAVES 0 (default): until killed
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "platform/backends/sqlite/SqliteSettings.h"

namespace {

volatile sig_atomic_t stopRequested = 0;
int protocol = STDOUT_FILENO;

void onTerm(int) {
    stopRequested = 1;
}

void say(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(protocol, text.data() + done, text.size() - done);
        if (n <= 0) std::_Exit(3);  // the driver is gone
        done += static_cast<std::size_t>(n);
    }
}

std::string floatText(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
    return buf;
}

const char* const kTanks[] = {"panther", "tiger", "leopard", "abrams"};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: settings_writer DIR [SEED] [SAVES]\n");
        return 2;
    }
    // The store's own plain log lines go to stdout through stdio: they join stderr instead, so
    // that stdout carries these lines alone.
    protocol = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    struct sigaction sa {};
    sa.sa_handler = onTerm;
    sa.sa_flags = SA_RESTART;  // as the game: a stop never fails the write it interrupts
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    const std::string path = std::string(argv[1]) + "/settings.db";
    std::mt19937 random(argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1);
    const long saves = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 0;

    std::unique_ptr<ir::SqliteSettings> sqlite = ir::SqliteSettings::open(path);
    const bool persistent = sqlite != nullptr;
    std::unique_ptr<ir::Settings> store =
        persistent ? std::unique_ptr<ir::Settings>(std::move(sqlite)) : ir::makeMemorySettings();
    say(persistent ? "store sqlite" : "store memory");

    int cash = store->getInt("totalcash");
    int bullets = store->getInt("bullets", 100);
    float best = store->getFloat("bestdistance");
    std::string tank = store->getString("selectedtank", kTanks[0]);
    for (const char* key : {"totalcash", "bullets", "bestdistance", "selectedtank"}) {
        if (!store->hasKey(key)) continue;
        const std::string k = key;
        say("loaded " + k + " " +
            (k == "bestdistance"   ? floatText(best)
             : k == "selectedtank" ? tank
                                   : std::to_string(k == "totalcash" ? cash : bullets)));
    }

    float run = 0;
    for (long n = 0; !stopRequested && (saves == 0 || n < saves); ++n) {
        std::string line = "try";
        const int roll = std::uniform_int_distribution<int>(0, 99)(random);
        if (roll < 60) {  // cash picked up: added, as the game adds it
            const int pickup = std::uniform_int_distribution<int>(1, 50)(random);
            cash += pickup;
            if (cash > 2000000000) {
                cash = 0;
                store->setInt("totalcash", cash);
            } else {
                store->addInt("totalcash", pickup);
            }
            line += " totalcash=" + std::to_string(cash);
        }
        if (roll >= 30 && roll < 90) {  // shots fired; an empty magazine is bought again
            bullets = bullets > 0 ? bullets - 1 : 100;
            store->setInt("bullets", bullets);
            line += " bullets=" + std::to_string(bullets);
        }
        run += std::uniform_real_distribution<float>(0.1f, 25.0f)(random);
        if (run > best) {
            best = run;
            store->setFloat("bestdistance", best);
            line += " bestdistance=" + floatText(best);
        }
        if (roll >= 97) {
            tank = kTanks[(std::find(std::begin(kTanks), std::end(kTanks), tank) - kTanks + 1) % 4];
            store->setString("selectedtank", tank);
            line += " selectedtank=" + tank;
        }
        if (run > 5000) run = 0;  // a new run
        if (line == "try") continue;
        say(line);
        const bool saved = store->save();
        say(saved && persistent ? "ok" : "fail");
    }
    return 0;
}
