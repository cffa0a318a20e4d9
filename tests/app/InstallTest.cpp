// Installs the game as a packager does (cmake --install into a fresh prefix) and runs the
// installed binary from outside the source tree: it finds its data through its prefix or
// XDG_DATA_DIRS, writes only to the player's data folder and carries no path of this machine.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/platform/settings/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct ShellRun {
    int exitCode;
    std::string output;  // stdout and stderr together
};

ShellRun shell(const std::string& cmd) {
    ShellRun r{-1, {}};
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string shellQuoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

// The game as run by someone who never set our variables: only the ones given here.
std::string game(const fs::path& cwd, const std::string& env, const fs::path& binary,
                 const std::string& args) {
    return "cd " + shellQuoted(cwd) + " && env -u IRONROAD_CONTENT -u XDG_DATA_DIRS " + env + " " +
           shellQuoted(binary) + " " + args;
}

// Every file under `dir` with its size and time, to see that a run changed none.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> snapshot(const fs::path& dir) {
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
        files[e.path().string()] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
    return files;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(InstalledGame, RunsFromItsPrefixFindsXdgDataAndWritesOnlyToTheDataFolder) {
    ir::test::TempDir root;
    const fs::path prefix = root / "usr";
    const fs::path nowhere = root / "nowhere";
    const ShellRun install =
        shell(shellQuoted(IRONROAD_CMAKE) + " --install " + shellQuoted(IRONROAD_BUILD_DIR) +
              " --prefix " + shellQuoted(prefix) + " --strip");
    ASSERT_EQ(install.exitCode, 0) << install.output;
    const fs::path binary = prefix / "bin" / "ironroad";
    for (const char* file :
         {"bin/ironroad", "share/ironroad/scenes/GamePlay.yaml",
          "share/ironroad/resources/icons/ironroad.png", "share/applications/ironroad.desktop",
          "share/icons/hicolor/256x256/apps/ironroad.png"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(fs::is_regular_file(prefix / file));
    }
    EXPECT_FALSE(fs::exists(prefix / "bin" / "ironroad-content.path"))
        << "the build tree's pointer to the sources was installed";

    const std::string shipped = slurp(binary);
    ASSERT_FALSE(shipped.empty());
#ifndef IRONROAD_SANITIZED  // the sanitizers keep each check's source path, whatever the maps
    EXPECT_EQ(shipped.find(IRONROAD_SOURCE_DIR), std::string::npos)
        << "the installed binary names the source folder " << IRONROAD_SOURCE_DIR;
    EXPECT_EQ(shipped.find(IRONROAD_BUILD_DIR), std::string::npos)
        << "the installed binary names the build folder " << IRONROAD_BUILD_DIR;
#endif

    const ShellRun version = shell(shellQuoted(binary) + " --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, std::string("ironroad ") + IRONROAD_VERSION + "\n");

    // A run from an empty working folder: the data comes from the prefix, the settings go to
    // XDG_DATA_HOME/ironroad, and nothing else under the temporary root changes.
    const fs::path work = root / "work";
    const fs::path dataHome = root / "data-home";
    fs::create_directories(work);
    const auto before = snapshot(root.path());
    const ShellRun run = shell(game(
        work, "XDG_DATA_HOME=" + shellQuoted(dataHome) + " XDG_DATA_DIRS=" + shellQuoted(nowhere),
        binary, "--headless --scene GamePlay --frames 300 --seed 5 --autoplay"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(fs::is_regular_file(dataHome / "ironroad" / "settings.db"));
    auto after = snapshot(root.path());
    for (auto it = after.begin(); it != after.end();)
        it = it->first.rfind(dataHome.string(), 0) == 0 ? after.erase(it) : std::next(it);
    EXPECT_TRUE(before == after) << "the run wrote outside its data folder";

    // The binary alone elsewhere: the data through XDG_DATA_DIRS, past a folder without it.
    const fs::path lone = fs::path(root / "opt") / "bin" / "ironroad";
    fs::create_directories(lone.parent_path());
    fs::copy_file(binary, lone);
    const std::string data = "--data-dir " + shellQuoted(root / "data") + " ";
    const ShellRun viaXdg = shell(game(
        work, "XDG_DATA_DIRS=" + shellQuoted(nowhere.string() + ":" + (prefix / "share").string()),
        lone, data + "--headless --scene GamePlay --frames 30 --verbose"));
    EXPECT_EQ(viaXdg.exitCode, 0) << viaXdg.output;
    EXPECT_NE(viaXdg.output.find("content: " + (prefix / "share" / "ironroad").string() +
                                 " (XDG_DATA_DIRS)"),
              std::string::npos)
        << viaXdg.output;

    const ShellRun none = shell(
        game(work, "XDG_DATA_DIRS=" + shellQuoted(nowhere), lone, data + "--headless --frames 1"));
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.output,
              "ironroad: no game data found (a folder holding scenes/ and "
              "resources/); looked in " +
                  (lone.parent_path().parent_path() / "share" / "ironroad").string() +
                  " (install prefix), " + (nowhere / "ironroad").string() +
                  " (XDG_DATA_DIRS); name one with --content DIR or "
                  "IRONROAD_CONTENT\n");
}

// The binary CMake builds runs from anywhere without flags: the file beside it names the sources.
TEST(BuildTreeGame, FindsTheSourcesDataWithoutFlags) {
    ir::test::TempDir root;
    const ShellRun run =
        shell(game(root.path(), "XDG_DATA_DIRS=" + shellQuoted(root / "nowhere"), IRONROAD_BINARY,
                   "--data-dir " + shellQuoted(root / "data") +
                       " --headless --scene Sample --frames 5 --verbose"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(std::string("content: ") + IRONROAD_SOURCE_DIR + " (build tree)"),
              std::string::npos)
        << run.output;
}

}  // namespace
