// ironroad: parses the command line, picks the backends once, loads the first scene and runs the
// frame loop (headless: as fast as it goes; in a window: paced by the display).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/World.h"
#include "platform/settings/Settings.h"

namespace ir::app {
namespace {

// The scenes the game may open on, most complete first.
const char* const kFirstScenes[] = {"Splash", "MainMenu", "GamePlay", "Showcase", "Sample"};

std::string findContent(const Options& o, const char* argv0) {
    namespace fs = std::filesystem;
    auto holdsContent = [](const fs::path& p) {
        std::error_code ec;
        return fs::is_directory(p / "scenes", ec) && fs::is_directory(p / "resources", ec);
    };
    if (!o.contentDir.empty()) return o.contentDir;
    if (const char* env = std::getenv("IRONROAD_CONTENT"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::canonical(fs::path(argv0), ec);
    if (!ec)
        for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
            if (holdsContent(p)) return p.string();
    if (holdsContent(IRONROAD_SOURCE_DIR)) return IRONROAD_SOURCE_DIR;
    return ".";
}

std::string firstScene(const World& world) {
    for (const char* name : kFirstScenes) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(world.scenePath(name), ec)) return name;
    }
    return kFirstScenes[0];
}

// Writes settings behind the game: on a short timer, and before a scene goes.
class SettingsFlush : public Subsystem {
public:
    void frameEnd(World& w) override { Settings::current().tick(w.unscaledTime()); }
    void sceneUnloading(World&) override { Settings::current().save(); }
};

int run(const Options& o, const char* argv0) {
    std::string dataDir = settingsDataDir(o.dataDir);
    std::unique_ptr<Settings> settings = openSqliteSettings(dataDir + "/settings.db");
    Settings::setCurrent(settings.get());

    std::uint64_t seed = o.seed;
    if (!o.seedGiven)  // a new run each launch unless a seed is asked for
        seed = static_cast<std::uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count());
    World world(WorldConfig{findContent(o, argv0), seed, o.dt});
    SettingsFlush flush;
    world.addSubsystem(&flush);

    std::ofstream trace;
    if (!o.traceFile.empty()) {
        trace.open(o.traceFile, std::ios::trunc);
        if (!trace) {
            std::fprintf(stderr, "ironroad: cannot write the trace file %s\n", o.traceFile.c_str());
            return 1;
        }
    }

    std::string scene = o.scene.empty() ? firstScene(world) : o.scene;
    std::string error;
    if (!world.loadSceneNow(scene, &error)) {
        std::fprintf(stderr, "ironroad: %s\n", error.c_str());
        return 1;
    }

    if (!o.headless) {
        log::plain("No window backend in this build yet: running headless");
    }
    TraceLine line;
    for (long long frame = 0; !o.frames || frame < *o.frames; ++frame) {
        world.step();
        if (trace.is_open()) {
            writeTraceLine(world, line);
            trace << '{' << line.text() << "}\n";
        }
        if (!world.fatalError().empty()) {
            std::fprintf(stderr, "ironroad: %s\n", world.fatalError().c_str());
            return 1;
        }
    }
    settings->save();
    Settings::setCurrent(nullptr);
    return 0;
}

}  // namespace
}  // namespace ir::app

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ir::app::ParseResult parsed = ir::app::parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "ironroad: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(ir::app::usage().c_str(), stdout);
        return 0;
    }
    return ir::app::run(parsed.options, argv[0]);
}
