#include "app/ContentLookup.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#ifndef IRONROAD_DATA_FROM_BIN
#error "CMake defines IRONROAD_DATA_FROM_BIN: the data folder relative to the installed binary's"
#endif

namespace ir::app {

namespace fs = std::filesystem;

const char* const kDataFromBin = IRONROAD_DATA_FROM_BIN;

namespace {

bool holdsContent(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "scenes", ec) && fs::is_directory(dir / "resources", ec);
}

// A folder the player named that cannot serve is said as such: otherwise it reads as a missing
// scene, or another copy of the data would be used without a word.
std::string chosenProblem(const std::string& label, const std::string& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) return label + " " + dir + ": no such folder";
    if (!fs::is_directory(dir, ec)) return label + " " + dir + ": not a folder";
    if (!fs::is_directory(fs::path(dir) / "scenes", ec))
        return label + " " + dir + ": the folder has no scenes/ folder";
    return "";
}

// The first line of the file CMake leaves beside a binary it builds: the source folder.
std::optional<fs::path> buildTreeContent(const fs::path& binDir) {
    std::ifstream in(binDir / kBuildTreeFile);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) return std::nullopt;
    return binDir / line;  // an absolute line stands alone
}

std::vector<fs::path> xdgDataFolders(const std::optional<std::string>& value) {
    const std::string dirs = value && !value->empty() ? *value : "/usr/local/share:/usr/share";
    std::vector<fs::path> out;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const fs::path dir = dirs.substr(start, end - start);
        // Relative entries are invalid by the XDG rules: they would follow the working folder.
        if (dir.is_absolute()) out.push_back(dir / "ironroad");
        start = end + 1;
    }
    return out;
}

}  // namespace

ContentFound findContent(const ContentSources& s) {
    if (!s.option.empty()) {
        std::string problem = chosenProblem("--content", s.option);
        if (!problem.empty()) return {"", "", std::move(problem)};
        return {s.option, "--content", ""};
    }
    if (s.environment && !s.environment->empty()) {
        std::string problem = chosenProblem("IRONROAD_CONTENT", *s.environment);
        if (!problem.empty()) return {"", "", std::move(problem)};
        return {*s.environment, "IRONROAD_CONTENT", ""};
    }

    struct Candidate {
        fs::path dir;
        const char* how;
    };
    std::vector<Candidate> candidates;
    if (!s.executable.empty()) {
        const fs::path binDir = fs::path(s.executable).parent_path();
        if (std::optional<fs::path> tree = buildTreeContent(binDir))
            candidates.push_back({*tree, "build tree"});
        candidates.push_back({binDir / kDataFromBin, "install prefix"});
    }
    for (fs::path& dir : xdgDataFolders(s.xdgDataDirs))
        candidates.push_back({std::move(dir), "XDG_DATA_DIRS"});

    std::vector<fs::path> tried;
    std::string places;
    for (const Candidate& c : candidates) {
        fs::path dir = c.dir.lexically_normal();
        if (dir.has_parent_path() && !dir.has_filename()) dir = dir.parent_path();
        if (std::find(tried.begin(), tried.end(), dir) != tried.end()) continue;
        if (holdsContent(dir)) return {dir.string(), c.how, ""};
        tried.push_back(dir);
        places += (places.empty() ? "" : ", ") + dir.string() + " (" + c.how + ")";
    }
    return {"", "",
            "no game data found (a folder holding scenes/ and resources/); looked in " +
                (places.empty() ? std::string("no place") : places) +
                "; name one with --content DIR or IRONROAD_CONTENT"};
}

ContentSources contentSourcesOfThisProcess(const std::string& option, const char* argv0) {
    ContentSources s;
    s.option = option;
    if (const char* v = std::getenv("IRONROAD_CONTENT")) s.environment = v;
    if (const char* v = std::getenv("XDG_DATA_DIRS")) s.xdgDataDirs = v;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without /proc, argv[0] serves when it is a path; a bare name was found through PATH.
    if (ec && argv0 && std::strchr(argv0, '/')) exe = fs::canonical(argv0, ec);
    if (!ec) s.executable = exe.string();
    return s;
}

}  // namespace ir::app
