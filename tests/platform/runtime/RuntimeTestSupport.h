/*
 * Gives each runtime test a World of its own over a temporary folder, with helpers that build a
 * scene from YAML text or return the reason a bad one was refused. What the probes report goes to
 * one list shared by the whole process, which the fixture's constructor empties before each test.
 */
#pragma once
// Shared fixture for runtime tests: a world over a temporary content folder, and a probe
// component that records the hooks it sees.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneLoader.h"
#include "platform/runtime/World.h"

namespace ir::test {

inline std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}

class TempContent {
  public:
    TempContent() {
        // Process id and counter together keep test processes running side by side, and fixtures
        // within one process, out of each other's folders.
        root_ = std::filesystem::temp_directory_path() /
                ("ironroad-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "resources");
    }
    ~TempContent() {
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the program.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::string path() const { return root_.string(); }
    void write(const std::string& relative, const std::string& text) const {
        auto p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }

  private:
    static int& counter() {
        static int c = 0;
        return c;
    }
    std::filesystem::path root_;
};

class WorldTest : public ::testing::Test {
  protected:
    WorldTest() : world(WorldConfig{content.path(), 7, 0.02f}) { events().clear(); }

    // Builds a scene from YAML text and activates it, failing the test on refusal.
    void loadText(const std::string& yaml) {
        std::vector<SceneObject*> roots;
        std::string error;
        SceneLoader loader(world);
        ASSERT_TRUE(loader.buildSceneText(yaml, "test.yaml", roots, &error)) << error;
        loader.activateScene(roots);
    }
    std::string refusal(const std::string& yaml) {
        std::vector<SceneObject*> roots;
        std::string error;
        SceneLoader loader(world);
        EXPECT_FALSE(loader.buildSceneText(yaml, "bad.yaml", roots, &error));
        return error;
    }

    // Must stay ahead of world, which is built from its path; destruction runs in reverse, so the
    // world ends while its folder still exists.
    TempContent content;
    World world;
};

}  // namespace ir::test
