// The game in a real window (under Xvfb in CI): a scene draws something that is not blank.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

TEST(Screenshot, ShowcaseDrawsAFrameThatIsNotBlank) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run the tests under xvfb-run)";
    std::string png = (std::filesystem::temp_directory_path() / "ironroad-showcase.png").string();
    std::filesystem::remove(png);
    std::string cmd = std::string("LIBGL_ALWAYS_SOFTWARE=1 ") + IRONROAD_BINARY + " --content " +
                      IRONROAD_SOURCE_DIR + " --data-dir " +
                      std::filesystem::temp_directory_path().string() +
                      "/ironroad-shot --scene Showcase --seed 2 --window 640x360 --screenshot " +
                      png + " --at-frame 20 > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    // A drawn scene has many colours; a blank or clear-only frame has one or two.
    std::set<int> colours;
    for (int i = 0; i < w * h; i += 97)
        colours.insert(pixels[i * 3] << 16 | pixels[i * 3 + 1] << 8 | pixels[i * 3 + 2]);
    stbi_image_free(pixels);
    EXPECT_GT(colours.size(), 50u);
}

// SIGTERM (a session ending, a process manager) ends a window run as quitting does: saved, with
// status 143. The game is told after a frame or two, and must not need a window event for it.
TEST(Screenshot, SigtermEndsAWindowRunSaved) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run the tests under xvfb-run)";
    const std::string data =
        (std::filesystem::temp_directory_path() / "ironroad-window-term").string();
    std::filesystem::remove_all(data);
    std::string cmd = std::string("LIBGL_ALWAYS_SOFTWARE=1 ") + IRONROAD_BINARY + " --content " +
                      IRONROAD_SOURCE_DIR + " --data-dir " + data +
                      " --scene Sample --window 320x180 > /dev/null 2>&1 & pid=$!; sleep 3; "
                      "kill -TERM $pid; wait $pid; exit $?";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 143);
    EXPECT_TRUE(std::filesystem::exists(data + "/settings.db"));
    std::filesystem::remove_all(data);
}

}  // namespace
