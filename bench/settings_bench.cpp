// Costs of the stored-settings store: cached reads (every frame), a save of the changes of one
// write-behind interval (each commit waits for the disk), a save while another program holds
// the file's write lock, and opening a store at start.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/settings/Settings.h"

namespace {

class BenchDir {
  public:
    BenchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ironroad-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file() const { return path_ + "/settings.db"; }

  private:
    std::string path_;
};

void fill(ir::Settings& s, int keys) {
    for (int i = 0; i < keys; ++i) s.setInt("key" + std::to_string(i), i);
    s.save();
}

void BM_GetInt(benchmark::State& state) {
    BenchDir dir;
    auto store = ir::openSqliteSettings(dir.file());
    fill(*store, 100);
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt("key57"));
}
BENCHMARK(BM_GetInt);

// state.range(0) keys changed since the last save.
void BM_Save(benchmark::State& state) {
    BenchDir dir;
    auto store = ir::openSqliteSettings(dir.file());
    fill(*store, 100);
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < state.range(0); ++i) store->setInt("key" + std::to_string(i), round);
        if (!store->save()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_Save)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

// The sqlite3 shell holds the write lock (BEGIN EXCLUSIVE) while the game saves, as a backup
// tool or a second copy of the game would: every save gives up at once and keeps its changes.
// Reports the mean, the 99.9th percentile and the slowest save (a frame that flushes pays one).
void BM_SaveWhileLockedElsewhere(benchmark::State& state) {
    BenchDir dir;
    auto store = ir::openSqliteSettings(dir.file());
    fill(*store, 100);
    std::FILE* shell = ::popen(("sqlite3 " + dir.file() + " >/dev/null 2>&1").c_str(), "w");
    if (!shell) {
        state.SkipWithError("no sqlite3 shell");
        return;
    }
    // It waits for our saves in between; ours never wait for it.
    std::fputs(".timeout 5000\nBEGIN EXCLUSIVE;\n", shell);
    std::fflush(shell);
    ir::LogCapture quiet;
    // Locked once a save fails.
    bool locked = false;
    for (int i = 0; i < 500 && !locked; ++i) {
        store->setInt("probe", i);
        locked = !store->save();
        if (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Wall time and this thread's processor time of each save, and the saves in which it gave
    // up the processor itself (slept or waited on the disk): on a loaded machine a save can
    // be preempted, which is not a wait of its own.
    std::vector<double> wall, cpu;
    long waited = 0;
    const auto ownSwitches = [] {
        rusage u{};
        ::getrusage(RUSAGE_THREAD, &u);
        return u.ru_nvcsw;
    };
    const auto threadMs = [] {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    };
    for (auto _ : state) {
        if (!locked) {
            state.SkipWithError("the shell did not take the lock");
            break;
        }
        store->addInt("totalcash", 1);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadMs();
        const long switches = ownSwitches();
        const bool saved = store->save();
        if (ownSwitches() != switches) ++waited;
        cpu.push_back(threadMs() - cpuStart);
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        if (saved) state.SkipWithError("a save got past the lock");
    }
    std::fputs("COMMIT;\n.quit\n", shell);
    ::pclose(shell);
    if (wall.empty()) return;
    std::sort(wall.begin(), wall.end());
    state.counters["p999_ms"] = wall[wall.size() * 999 / 1000];
    state.counters["slowest_ms"] = wall.back();
    state.counters["slowest_cpu_ms"] = *std::max_element(cpu.begin(), cpu.end());
    state.counters["saves_that_waited"] = static_cast<double>(waited);
}
BENCHMARK(BM_SaveWhileLockedElsewhere)->Unit(benchmark::kMicrosecond);

void BM_Open(benchmark::State& state) {
    BenchDir dir;
    fill(*ir::openSqliteSettings(dir.file()), static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ir::openSqliteSettings(dir.file()));
}
BENCHMARK(BM_Open)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
