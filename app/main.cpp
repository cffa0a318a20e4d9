// ironroad: parses the command line, picks the backends once, loads the first scene and runs the
// frame loop (headless: as fast as it goes; in a window: paced by the display).
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/ContentLookup.h"
#include "app/HudPresser.h"
#include "app/WindowLoop.h"
#include "core/CommonFunctions.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backends/null/NullAudioDevice.h"
#include "platform/backends/null/NullServices.h"
#include "platform/backends/script/ScriptedInput.h"
#include "platform/backends/sdl/SdlAudioDevice.h"
#include "platform/backends/sdl/SdlInput.h"
#include "platform/backends/sdl/SdlServices.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Recording.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderHooks.h"
#include "platform/runtime/Bytes.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/UserData.h"
#include "platform/runtime/World.h"
#include "platform/services/App.h"
#include "platform/services/MainThreadQueue.h"
#include "platform/services/Social.h"
#include "platform/services/StandInAds.h"
#include "platform/settings/CachedSettings.h"
#include "platform/settings/Settings.h"
#include "platform/tween/TweenSystem.h"
#include "screens/OptionsUI.h"

namespace ir::app {
namespace {

// SIGINT or SIGTERM received: the run ends at the end of the frame, saved, with 128 + the signal.
volatile std::sig_atomic_t g_stopSignal = 0;
// Headless, a closed standard output ends the run the same way (the reader is gone).
constexpr int kExitStdoutClosed = 128 + SIGPIPE;

extern "C" void onStopSignal(int sig) {
    if (g_stopSignal != 0) {  // a second one: at once, as without a handler
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    g_stopSignal = sig;
}

void installSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A closed pipe shows as a failed write, reported once, instead of killing the run unsaved.
    std::signal(SIGPIPE, SIG_IGN);
}

// The run's outputs and whether writing them failed (each said once).
struct Outputs {
    std::ofstream trace;
    std::string tracePath;
    bool traceFailed = false;
    bool stdoutFailed = false;
    // --record: the run's recording, kept in memory and written at the end.
    std::unique_ptr<Recording> recording;
};

// The source the run reads, recorded on its way in when --record asks for it.
std::unique_ptr<InputSource> recorded(Outputs& out, std::unique_ptr<InputSource> source) {
    if (!out.recording) return source;
    auto* autoplay = dynamic_cast<Autoplay*>(source.get());
    auto rec = std::make_unique<RecordingSource>(std::move(source), *out.recording);
    // Its button presses reach the run without passing through the input system.
    if (autoplay)
        autoplay->presser().setListener(
            [r = rec.get()](std::uint8_t act, const std::string& target) { r->note(act, target); });
    return rec;
}

// What a recording fixes about its run, taken over by the replay.
void replayFrom(const Recording& rec, Options& o) {
    o.seed = rec.seed;
    o.seedGiven = true;
    o.scene = rec.scene;
    o.dt = rec.frameSeconds;
    o.windowWidth = rec.screenWidth;
    o.windowHeight = rec.screenHeight;
    o.adsReady = rec.adsReady;
    o.frames = o.frames ? std::min<long long>(*o.frames, rec.frameCount) : rec.frameCount;
}

// A replay runs on the settings its recording started with, in memory: it neither reads nor
// changes the player's own.
std::unique_ptr<Settings> replaySettings(const Recording& rec) {
    std::unique_ptr<Settings> s = makeMemorySettings();
    for (const StoredSetting& v : rec.settings) {
        if (const auto* i = std::get_if<std::int32_t>(&v.value))
            s->setInt(v.key, *i);
        else if (const auto* f = std::get_if<float>(&v.value))
            s->setFloat(v.key, *f);
        else
            s->setString(v.key, std::get<std::string>(v.value));
    }
    return s;
}

void recordSettings(const Settings& store, Recording& rec) {
    const auto* cached = dynamic_cast<const CachedSettings*>(&store);
    if (!cached) return;
    for (const auto& [key, value] : cached->allValues()) rec.settings.push_back({key, value});
}

void traceWriteFailed(Outputs& out) {
    if (out.traceFailed) return;
    const int err = errno;
    out.traceFailed = true;
    std::fprintf(stderr, "ironroad: cannot write the trace file %s (%s); the trace stops here\n",
                 out.tracePath.c_str(), err ? std::strerror(err) : "write failed");
    out.trace.close();
}

// A file the run will write: refused at start (one line) when it cannot be written.
bool outputWritable(const std::string& path, const char* option) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    std::string why;
    if (fs::is_directory(st)) {
        why = "it is a folder";
    } else if (fs::exists(st)) {
        if (::access(path.c_str(), W_OK) != 0) why = std::strerror(errno);
    } else {
        fs::path dir = fs::path(path).parent_path();
        if (dir.empty()) dir = ".";
        if (!fs::is_directory(dir, ec))
            why = "its folder " + dir.string() + " does not exist";
        else if (::access(dir.c_str(), W_OK) != 0)
            why = "its folder " + dir.string() + ": " + std::strerror(errno);
    }
    if (why.empty()) return true;
    std::fprintf(stderr, "ironroad: %s %s cannot be written: %s\n", option, path.c_str(),
                 why.c_str());
    return false;
}

// The scenes the game may open on, most complete first.
const char* const kFirstScenes[] = {"Splash", "MainMenu", "GamePlay", "Showcase", "Sample"};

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

// One trace line after each game frame; false when the world asks the game to end, a stop
// signal came, or (headless) standard output closed.
bool afterFrame(const Options& o, World& world, Outputs& out, TraceLine& line, int& code) {
    if (out.trace.is_open()) {
        writeTraceLine(world, line);
        errno = 0;
        out.trace << '{' << line.text() << "}\n";
        if (!out.trace) traceWriteFailed(out);
    }
    if (!world.fatalError().empty()) {
        std::fprintf(stderr, "ironroad: %s\n", world.fatalError().c_str());
        code = 1;
        return false;
    }
    if (g_stopSignal != 0) {
        code = 128 + g_stopSignal;
        return false;
    }
    // Lines reach a pipe reader frame by frame, and a reader gone is noticed at once.
    std::fflush(stdout);
    if (!out.stdoutFailed && std::ferror(stdout)) {
        out.stdoutFailed = true;
        std::fprintf(stderr, "ironroad: standard output cannot be written (closed pipe?)%s\n",
                     o.headless ? "; the run ends" : "; its lines are dropped");
        if (o.headless) {
            code = kExitStdoutClosed;
            return false;
        }
    }
    return !App::quitRequested();
}

int runHeadless(const Options& o, World& world, Outputs& out) {
    TraceLine line;
    int code = 0;
    for (long long frame = 0; !o.frames || frame < *o.frames; ++frame) {
        world.step();
        if (!afterFrame(o, world, out, line, code)) return code;
    }
    return 0;
}

int runWindow(const Options& o, World& world, Outputs& out, InputSystem& input) {
    WindowLoop loop(o, world);
    if (!loop.open()) return 1;
    SdlServices services(loop.sdlWindow());
    App::setBackend(&services);
    SdlInput* sdlInput = nullptr;
    // A script or a recording drives a window run just as it drives a headless one.
    if (o.inputFile.empty() && o.replayFile.empty()) {
        auto source = std::make_unique<SdlInput>(
            loop.sdlWindow(), world.config().contentRoot + "/resources/gamecontrollerdb.txt");
        sdlInput = source.get();
        if (o.autoplay)  // the window's keys and touches still reach the game
            input.setSource(recorded(out, std::make_unique<Autoplay>(world, std::move(source))));
        else
            input.setSource(recorded(out, std::move(source)));
    }
    loop.setEventSink([sdlInput](const SDL_Event& e) {
        if (sdlInput) sdlInput->handle(e);
    });
    TraceLine line;
    int code = 0;
    bool ok = loop.run([&] { return afterFrame(o, world, out, line, code); });
    input.setSource(nullptr);  // before the window it reads goes
    App::setBackend(nullptr);  // the services go with this frame
    return ok ? code : 1;
}

int run(const Options& given, const char* argv0) {
    Options o = given;
    Recording replay;
    if (!o.replayFile.empty()) {
        if (std::string e = loadRecording(o.replayFile, replay); !e.empty()) {
            std::fprintf(stderr, "ironroad: --replay %s\n", e.c_str());
            return 2;
        }
        replayFrom(replay, o);
    }
    Outputs out;
    if (!o.recordFile.empty()) {
        if (!outputWritable(o.recordFile, "--record")) return 1;
        out.recording = std::make_unique<Recording>();
    }
    if (!o.traceFile.empty()) {
        if (!outputWritable(o.traceFile, "--trace")) return 1;
        out.tracePath = o.traceFile;
        out.trace.open(o.traceFile, std::ios::trunc);
        if (!out.trace) {
            std::fprintf(stderr, "ironroad: --trace %s cannot be written: %s\n",
                         o.traceFile.c_str(), std::strerror(errno));
            return 1;
        }
    }
    if (!o.screenshotFile.empty() && !outputWritable(o.screenshotFile, "--screenshot")) return 1;
    std::vector<ScriptedEvent> script;
    if (!o.inputFile.empty()) {
        std::string error = loadInputScript(o.inputFile, script);
        if (!error.empty()) {
            std::fprintf(stderr, "ironroad: %s\n", error.c_str());
            return 2;
        }
    }
    std::unique_ptr<Settings> settings;
    if (o.replayFile.empty()) {
        std::string dataDir = settingsDataDir(o.dataDir);
        settings = openSqliteSettings(dataDir + "/settings.db");
        setUserDataFolder(dataDir);
    } else {
        settings = replaySettings(replay);
    }
    Settings::setCurrent(settings.get());
    OptionsUI::applySound();  // the player's levels, before any sound starts

    std::uint64_t seed = o.seed;
    if (!o.seedGiven)  // a new run each launch unless a seed is asked for
        seed =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const ContentFound content = findContent(contentSourcesOfThisProcess(o.contentDir, argv0));
    if (content.dir.empty()) {
        std::fprintf(stderr, "ironroad: %s\n", content.error.c_str());
        return 1;
    }
    log::debug("content: " + content.dir + " (" + content.how + ")");
    World world(WorldConfig{content.dir, seed, o.dt});
    InputSystem input(world);  // first: input starts the frame
    std::unique_ptr<PhysicsWorld> physics = makePhysicsSubsystem(world);
    if (!o.replayFile.empty())
        input.setSource(std::make_unique<ReplaySource>(
            std::move(replay.frames),
            [presser = std::make_shared<HudPresser>(world)](const DriverAction& a) {
                if (!presser->perform(a.kind, a.target))
                    log::error("Replay: the recorded press of \"" + bytes::shown(a.target) +
                               "\" cannot be done; the replay goes another way from here");
            }));
    else if (!o.inputFile.empty())
        input.setSource(recorded(out, std::make_unique<ScriptedInput>(
                                          std::move(script), o.windowWidth, o.windowHeight)));
    else if (o.autoplay)
        input.setSource(recorded(out, std::make_unique<Autoplay>(world)));
    else
        input.setSource(recorded(out, nullptr));
    MainThreadQueue mainThread(world);  // right after input: reports arrive before any hook
    NullServices headlessServices;
    App::setBackend(&headlessServices);
    StandInSocial social(mainThread);
    Social::setBackend(&social);
    CommonFunctions::resetAds();  // the identifiers come from the store just opened
    CommonFunctions::loadAdIdentifiers();
    // Filled field by field: GCC 12 at -O3 sees a designated initialiser's defaulted strings as
    // uninitialised.
    StandInAds::Config adsConfig;
    adsConfig.ready = o.adsReady;
    adsConfig.rewardLabel = std::to_string(CommonFunctions::kRewardCash) + " cash";
    adsConfig.rewardedPlacements = {CommonFunctions::Secondary_rewardVideoId};
    StandInAds ads(world, mainThread, std::move(adsConfig));
    ads.install();
    installRenderHooks();
    SettingsFlush flush;
    TweenSystem tweens;
    world.addSubsystem(&tweens);
    world.addSubsystem(&flush);
    AudioSystem audio(world, o.headless ? std::unique_ptr<AudioDevice>(new NullAudioDevice())
                                        : openWindowAudioDevice());
    headlessServices.setScreenSize(o.windowWidth, o.windowHeight);

    std::string scene = o.scene.empty() ? firstScene(world) : o.scene;
    if (Recording* rec = out.recording.get()) {
        rec->scene = scene;
        rec->seed = seed;
        rec->frameSeconds = o.dt;
        rec->screenWidth = o.windowWidth;
        rec->screenHeight = o.windowHeight;
        rec->adsReady = o.adsReady;
        recordSettings(*settings, *rec);
    }
    std::string error;
    if (!world.loadSceneNow(scene, &error)) {
        std::fprintf(stderr, "ironroad: %s\n", error.c_str());
        return 1;
    }

    int code = o.headless ? runHeadless(o, world, out) : runWindow(o, world, out, input);
    input.setSource(nullptr);  // the autoplay reads the world: it goes first
    if (out.recording) {
        if (std::string e = saveRecording(o.recordFile, *out.recording); !e.empty()) {
            std::fprintf(stderr, "ironroad: --record %s\n", e.c_str());
            if (code == 0) code = 1;
        }
    }
    App::setBackend(nullptr);
    Social::setBackend(nullptr);
    CommonFunctions::resetAds();  // the ad objects go before their networks
    // A run stopped by a signal or a closed output ends as at quit: saved, the trace complete.
    const bool stopped = code > 128;
    if (code != 0 && !stopped) return code;
    settings->save();
    if (out.trace.is_open()) {
        errno = 0;
        out.trace.close();
        if (out.trace.fail()) traceWriteFailed(out);
    }
    Settings::setCurrent(nullptr);
    setUserDataFolder("");
    if (code == 0 && out.traceFailed) code = 1;
    return code;
}

}  // namespace
}  // namespace ir::app

int main(int argc, char** argv) {
    ir::app::installSignalHandlers();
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
    if (parsed.options.version) {
        std::puts(ir::app::versionLine().c_str());
        return 0;
    }
    bool debugLines = parsed.options.verbose;
    if (const char* level = std::getenv("IRONROAD_LOG"); level && *level) {
        if (std::string_view(level) == "debug")
            debugLines = true;
        else
            std::fprintf(stderr, "ironroad: IRONROAD_LOG takes 'debug', not '%s'; ignored\n",
                         level);
    }
    ir::log::setDebugShown(debugLines);
    return ir::app::run(parsed.options, argv[0]);
}
