#pragma once
// The command line of the one executable. Parsing never exits: it returns an error message that
// main() prints as one line before exiting with code 2.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ir::app {

struct Options {
    bool headless = false;
    std::string scene;  // empty: the game's first scene
    std::optional<long long> frames;
    float dt = 0.02f;
    std::uint64_t seed = 1;
    bool seedGiven = false;
    std::string dataDir;
    std::string inputFile;
    std::string traceFile;
    std::string screenshotFile;
    std::string recordFile;  // --record: the run's recording is written here
    std::string replayFile;  // --replay: a recording played back
    std::optional<long long> atFrame;
    bool autoplay = false;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;  // given: wins over the stored option
    bool vsync = true;
    bool vsyncGiven = false;  // --vsync given: wins over the stored option
    bool stats = false;
    bool adsReady = false;  // --ads: the ad networks' stand-ins fill every request
    bool verbose = false;   // debug log lines on the console too
    bool help = false;
    bool version = false;
    std::string contentDir;
};

struct ParseResult {
    Options options;
    std::string error;  // empty on success
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string usage();
std::string versionLine();  // "ironroad VERSION"

}  // namespace ir::app
