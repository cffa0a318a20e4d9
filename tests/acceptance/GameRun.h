#pragma once
// Runs the real executable over the source tree's content, as a player's tools and CI do.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ir::test {

struct GameRun {
    int exitCode;
    std::string output;  // stdout and stderr together
};

// A shared settings folder unless `args` names another (a later --data-dir wins). `env`:
// assignments put before the command ("NAME=value ").
inline GameRun runGame(const std::string& args, const std::string& env = "") {
    std::string cmd = env + std::string(IRONROAD_BINARY) + " --content " + IRONROAD_SOURCE_DIR +
                      " --data-dir " + std::filesystem::temp_directory_path().string() +
                      "/ironroad-cli-test " + args + " 2>&1";
    GameRun r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace ir::test
