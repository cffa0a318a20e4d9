// Whether play pays: the first run of GamePlay from a store holding 500 cash, headless, per seed
// and per driver, until its game over. Drivers: the autoplay (`play`), no input at all (`none`:
// nobody answers the save-me offer, so its run ends with its first life) and a careless player
// who changes lane at random and never fires (`careless`). The autoplay and the careless player
// pay for a save-me while the cash covers it.
//
// For each run it prints how long it lasted, the enemies destroyed, the hits taken, the hits no
// lane change begun at first sight would have avoided (all, and in the first 30 s), and the
// report of every life lost: what hit, from where, how long it had been on screen, whether a
// lane change would have avoided it, and the cash and ammunition pickups taken of those placed.
// Then the goals: the autoplay's median at least 3 times no input's, no input dead within 90 s on 6
// of 8 seeds, the autoplay alive at 60 s on every seed, and its longest run under 3 times its
// shortest.
//   fairness [--cap SECONDS=600] [--jobs N=4] [--hits] [SEED...]   (default 1 2 3 5 7 11 13 17)
// Each run is its own process (one world at a time), up to N at once.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "bench/HeadlessGame.h"
#include "core/RunState.h"
#include "core/SettingsKeys.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backends/null/NullAudioDevice.h"
#include "platform/backends/null/NullServices.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderHooks.h"
#include "platform/runtime/World.h"
#include "platform/services/App.h"
#include "platform/settings/Settings.h"
#include "platform/tween/TweenSystem.h"

namespace {

using namespace ir;

constexpr float kDt = 0.02f;
constexpr float kTeachingSeconds = 30;
constexpr int kStartCash = 500;

const char* kModes[] = {"play", "none", "careless"};

Autoplay::Driving drivingOf(int mode) {
    return mode == 0   ? Autoplay::Driving::play
           : mode == 1 ? Autoplay::Driving::none
                       : Autoplay::Driving::careless;
}

struct Result {
    float seconds = 0;
    float firstLife = -1;  // game clock when the first life was lost; -1: none lost
    bool capped = false;
    int kills = 0, hits = 0, unfair = 0, unfairEarly = 0, lives = 0;
    int pickupsPlaced = 0, pickupsTaken = 0;  // cash and ammunition
    std::vector<std::string> deaths, hitLines;
};

// One run, in this process. Writes its result to `out`, a line per field.
void runOne(unsigned long long seed, int mode, float cap, const std::string& out) {
    bench::HeadlessGame game(seed, kDt, drivingOf(mode));
    game.settings->setInt(keys::totalcash, kStartCash);
    game.load("fairness");
    World& world = game.world;
    Result r;
    float lastHitAt = -1;
    const auto frames = static_cast<long long>(cap / kDt);
    for (long long f = 0; f < frames; ++f) {
        world.step();
        const RunState& run = RunState::current();
        if (run.lastDamage.time >= 0 && run.lastDamage.time != lastHitAt) {
            lastHitAt = run.lastDamage.time;
            const HitReport& h = run.lastDamage;
            ++r.hits;
            r.hitLines.push_back(h.text());
            if (!h.laneChangeAvoids) {
                ++r.unfair;
                if (h.time < kTeachingSeconds) ++r.unfairEarly;
            }
        }
        if (run.livesLost > r.lives) {
            if (r.lives == 0) r.firstLife = run.lastHit.time;
            r.lives = run.livesLost;
            r.deaths.push_back(run.lastHit.text());
        }
        if (run.isGameOver) break;
        // Without input the save-me offer is never answered: the run stops there.
        if (mode == 1 && run.livesLost > 0) break;
    }
    r.seconds = static_cast<float>(world.time());
    r.capped = !RunState::current().isGameOver && !(mode == 1 && r.lives > 0);
    r.kills = RunState::current().destroyedThisRun;
    r.pickupsPlaced = RunState::current().pickupsPlaced;
    r.pickupsTaken = RunState::current().pickupsTaken;
    std::ofstream o(out);
    o << r.seconds << ' ' << r.firstLife << ' ' << r.capped << ' ' << r.kills << ' ' << r.hits
      << ' ' << r.unfair << ' ' << r.unfairEarly << ' ' << r.lives << ' ' << r.pickupsPlaced << ' '
      << r.pickupsTaken << '\n';
    o << r.deaths.size() << '\n';
    for (const auto& d : r.deaths) o << d << '\n';
    o << r.hitLines.size() << '\n';
    for (const auto& h : r.hitLines) o << h << '\n';
    App::setBackend(nullptr);
    Settings::setCurrent(nullptr);
}

Result readResult(const std::string& path) {
    Result r;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    std::istringstream first(line);
    first >> r.seconds >> r.firstLife >> r.capped >> r.kills >> r.hits >> r.unfair >>
        r.unfairEarly >> r.lives >> r.pickupsPlaced >> r.pickupsTaken;
    auto lines = [&](std::vector<std::string>& into) {
        std::getline(in, line);
        const int n = std::atoi(line.c_str());
        for (int i = 0; i < n && std::getline(in, line); ++i) into.push_back(line);
    };
    lines(r.deaths);
    lines(r.hitLines);
    return r;
}

float median(std::vector<float> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : 0.5f * (v[n / 2 - 1] + v[n / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    float cap = 600;
    int jobs = 4;
    bool showHits = false;
    std::vector<unsigned long long> seeds;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--cap") && i + 1 < argc)
            cap = static_cast<float>(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--jobs") && i + 1 < argc)
            jobs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--hits"))
            showHits = true;
        else
            seeds.push_back(std::strtoull(argv[i], nullptr, 10));
    }
    if (seeds.empty()) seeds = {1, 2, 3, 5, 7, 11, 13, 17};

    char dir[] = "/tmp/fairness-XXXXXX";
    if (!mkdtemp(dir)) {
        std::perror("fairness: mkdtemp");
        return 1;
    }
    auto pathOf = [&](std::size_t s, int m) {
        return std::string(dir) + "/" + std::to_string(seeds[s]) + "-" + kModes[m];
    };
    std::vector<std::pair<std::size_t, int>> todo;
    for (std::size_t s = 0; s < seeds.size(); ++s)
        for (int m = 0; m < 3; ++m) todo.emplace_back(s, m);
    int running = 0;
    for (const auto& [s, m] : todo) {
        if (running == jobs) {
            wait(nullptr);
            --running;
        }
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            runOne(seeds[s], m, cap, pathOf(s, m));
            std::fflush(stdout);
            _exit(0);
        }
        if (pid < 0) {
            std::perror("fairness: fork");
            return 1;
        }
        ++running;
    }
    while (running-- > 0) wait(nullptr);

    std::vector<float> byMode[3], firstLives[3];
    int noneDeadBy90 = 0, playAliveAt60 = 0, unfairEarly = 0;
    int placed[3] = {}, taken[3] = {};
    std::printf("%-5s %-9s %9s %10s %6s %5s %7s %12s %8s  %s\n", "seed", "driver", "first run",
                "first life", "kills", "hits", "unfair", "unfair <30s", "pickups",
                "lives lost: what took each");
    for (std::size_t s = 0; s < seeds.size(); ++s)
        for (int m = 0; m < 3; ++m) {
            const Result r = readResult(pathOf(s, m));
            byMode[m].push_back(r.seconds);
            firstLives[m].push_back(r.firstLife < 0 ? r.seconds : r.firstLife);
            if (m == 1 && !r.capped && r.seconds <= 90) ++noneDeadBy90;
            if (m == 0 && r.seconds >= 60) ++playAliveAt60;
            unfairEarly += r.unfairEarly;
            placed[m] += r.pickupsPlaced;
            taken[m] += r.pickupsTaken;
            char life[16] = "-";
            if (r.firstLife >= 0) std::snprintf(life, sizeof life, "%.1fs", r.firstLife);
            char pickups[24];
            std::snprintf(pickups, sizeof pickups, "%d/%d", r.pickupsTaken, r.pickupsPlaced);
            std::printf("%-5llu %-9s %8.1fs%s %10s %6d %5d %7d %12d %8s  %zu\n", seeds[s],
                        kModes[m], r.seconds, r.capped ? "+" : " ", life, r.kills, r.hits, r.unfair,
                        r.unfairEarly, pickups, r.deaths.size());
            for (const auto& d : r.deaths) std::printf("        death: %s\n", d.c_str());
            if (showHits)
                for (const auto& h : r.hitLines) std::printf("        hit:   %s\n", h.c_str());
        }
    const float playMedian = median(byMode[0]), noneMedian = median(byMode[1]);
    const auto [lo, hi] = std::minmax_element(byMode[0].begin(), byMode[0].end());
    const std::size_t n = seeds.size();
    std::printf(
        "\nmedian first run: play %.1f s, none %.1f s, careless %.1f s (+: still alive "
        "at the %.0f s cap)\n",
        playMedian, noneMedian, median(byMode[2]), cap);
    std::printf("play median / none median  %.2f   (goal at least 3)\n",
                noneMedian > 0 ? playMedian / noneMedian : 0);
    std::printf("none dead within 90 s      %d of %zu (goal at least 6 of 8)\n", noneDeadBy90, n);
    std::printf("play alive at 60 s         %d of %zu (goal all)\n", playAliveAt60, n);
    std::printf("play longest / shortest    %.2f   (goal under 3)\n", *lo > 0 ? *hi / *lo : 0);
    std::printf("undodgeable hits, first 30 s, all drivers: %d (goal 0)\n", unfairEarly);
    const auto [flo, fhi] = std::minmax_element(firstLives[0].begin(), firstLives[0].end());
    std::printf(
        "first life lost (or the run's end), median: play %.1f s, none %.1f s, careless "
        "%.1f s; play longest / shortest %.2f\n",
        median(firstLives[0]), median(firstLives[1]), median(firstLives[2]),
        *flo > 0 ? *fhi / *flo : 0);
    std::printf("pickups taken / placed (cash and ammunition, all seeds):");
    for (int m = 0; m < 3; ++m)
        std::printf("%s %s %d/%d (%.0f%%)", m ? "," : "", kModes[m], taken[m], placed[m],
                    placed[m] > 0 ? 100.0 * taken[m] / placed[m] : 0.0);
    std::printf("\n");
    std::string rm = std::string("rm -rf ") + dir;
    return std::system(rm.c_str()) == 0 ? 0 : 1;
}
