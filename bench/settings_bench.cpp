// Costs of the stored-settings store: cached reads (every frame), a save of the changes of one
// write-behind interval (each commit waits for the disk), and opening a store at start.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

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

void BM_Open(benchmark::State& state) {
    BenchDir dir;
    fill(*ir::openSqliteSettings(dir.file()), static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ir::openSqliteSettings(dir.file()));
}
BENCHMARK(BM_Open)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
