// Animation assets from files: the format, its refusals, scene fields naming an asset, and the
// sprite-sheet tool's output loading as written.
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/Log.h"
#include "tests/animation/Animation2DTestSupport.h"

namespace ir::anim::test {
namespace {

using F = AnimationFlags;

// Writes small YAML assets, scenes and sheet images into a temporary content folder, then loads
// them through AnimationAsset::Load, through a scene field, or after running the Python sheet
// tool. Good input is checked by reading back events, frames and materials. Bad input must give a
// refusal whose text points at the cause. Files have to be written before the load that reads
// them, and since loaded assets are shared by path, a test that rewrites the same path clears the
// cache first. The YAML here is the full-featured sample used by the tests of valid input.
constexpr const char* kAsset = R"(importSettings: UseLocalTransfromation
sheet: [64, 32]
materials:
  - {shader: "2D/UnlitAlpha Opacity", colors: {_Color: [1, 1, 1]}}
events:
  - fps: 12
    flags: [EVENT_LOOP, EVENT_REVERSE]
    frames:
      - {rect: [0, 0, 32, 32], position: [100, 50]}
      - {rect: [32, 0, 32, 32], anchor: [0, 0], position: [100, 50], scale: [-1, 1], angle: 90, name: b, opacity: 50, wav: "x"}
  - fps: 5
    flags: 2
    frames:
      - {rect: [0, 0, 32, 16], position: [0, 0], material: 0}
)";

// Adds to the shared fixture a way to put real PNG files on disk, which the sheet tool tests need
// because the tool checks frames against an image.
class Animation2DAssetTest : public Animation2DFixture {
  protected:
    // A transparent sheet of w x h pixels at resources/RELATIVE.
    void writeSheet(const std::string& relative, int w, int h) {
        // The PNG writer opens the target path but creates no directories, so an empty file is
        // written first and then overwritten in place.
        content.write("resources/" + relative, "");  // makes the folders
        const std::vector<unsigned char> rgba(static_cast<std::size_t>(w * h * 4), 0);
        // The last argument is the row stride in bytes, four per pixel with no padding. A fatal
        // assertion here leaves only this helper, and the calling test carries on.
        ASSERT_TRUE(stbi_write_png((content.path() + "/resources/" + relative).c_str(), w, h, 4,
                                   rgba.data(), w * 4));
    }
};

// The two events cover both ways of writing flags, as a list of names and as a plain number, and
// the two frames cover defaults against explicit values.
TEST_F(Animation2DAssetTest, AnAssetFileGivesItsEventsFramesAndMaterials) {
    content.write("resources/animations/a.yaml", kAsset);
    auto asset = AnimationAsset::Load("animations/a");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->ImportSettings, Animation2DImportSettings::UseLocalTransfromation);
    ASSERT_EQ(asset->eventCount(), 2);
    ASSERT_EQ(asset->Materials.size(), 1u);
    const Animation2DEvent& e = (*asset)[0];
    EXPECT_EQ(e.Fps, 12);
    EXPECT_TRUE(e.Loop());
    EXPECT_TRUE(e.Flags & F::EVENT_REVERSE);
    ASSERT_EQ(e.frameCount(), 2);
    // Built by the frame constructor from the pixels: the default anchor is the centre.
    const Animation2DFrame expected(0, "", 100, 1, 1, 0, 16, 16, "", 100, 50, 64, 32, 32, 32, 0, 0);
    // The 32 x 32 rect names no anchor, so it must come out as if 16, 16 had been given. Comparing
    // with a constructed frame checks this without repeating the vertex arithmetic.
    EXPECT_EQ(e.Frames[0].FramePos, expected.FramePos);
    EXPECT_EQ(e.Frames[0].uvRect, expected.uvRect);
    // The x scale of -1 mirrors the quad, which reverses the order its corners go round.
    EXPECT_TRUE(e.Frames[1].WindingCCW());
    // This event gives its flags as the number 2, which has to read as the hide-after-stop flag.
    EXPECT_TRUE((*asset)[1].HideAfterStop());
    EXPECT_EQ(AnimationAsset::Load("animations/a"), asset);  // shared
}

// The scene names the asset by the same path that Load takes, relative to resources and without an
// extension, so both must reach one shared object.
TEST_F(Animation2DAssetTest, ASceneFieldLoadsTheAssetAndASpriteAutoplaysIt) {
    content.write("resources/animations/a.yaml", kAsset);
    content.write("scenes/S.yaml", R"(objects:
  - name: s
    components:
      - Animation2D: {EventsAsset: "animations/a", CurrentEvent: 0, Autoplay: true, Winding: CW}
)");
    ASSERT_TRUE(world.loadSceneNow("S"));
    world.step();
    auto* a = world.find("s")->getComponent<Animation2D>();
    ASSERT_NE(a->EventsAsset, nullptr);
    EXPECT_EQ(a->EventsAsset, AnimationAsset::Load("animations/a"));
    EXPECT_TRUE(a->IsPlaying());
    // No frame of event 0 names a material, so the sprite is drawn with the first one in the
    // asset's list.
    EXPECT_EQ(a->annMeshFilter->sharedMaterial(), a->EventsAsset->Materials[0]);
}

// One malformed asset. The name becomes the test's suffix, so it may hold only letters, digits and
// underscores; says is a fragment that must appear both in the scene's error and in the log.
struct Refusal {
    const char* name;
    const char* text;
    const char* says;
};

class Animation2DAssetRefusals : public Animation2DFixture,
                                 public ::testing::WithParamInterface<Refusal> {};

// A bad asset is met in two ways. Through a scene, the load fails and hands back the error text;
// directly, Load returns null and logs the same reason as an error.
TEST_P(Animation2DAssetRefusals, ABadAssetRefusesTheSceneNamingItWithItsLine) {
    const Refusal& r = GetParam();
    content.write("resources/animations/bad.yaml", r.text);
    content.write("scenes/S.yaml",
                  "objects:\n  - name: s\n    components:\n"
                  "      - Animation2D: {EventsAsset: \"animations/bad\"}\n");
    std::string error;
    EXPECT_FALSE(world.loadSceneNow("S", &error));
    EXPECT_NE(error.find(r.says), std::string::npos) << error;
    EXPECT_NE(error.find("bad.yaml:"), std::string::npos) << error;
    // Starts after the scene load, so the message checked below belongs to the direct Load. A
    // failed asset must therefore report its error again on a second try.
    LogCapture log;
    EXPECT_EQ(AnimationAsset::Load("animations/bad"), nullptr);
    EXPECT_TRUE(log.contains(r.says, LogLevel::Error));
}

// Each text breaks one rule and is otherwise well formed, so the fragment identifies the check
// that fired. For example, the rect starting at x 4 with width 8 reaches 12 on a sheet 8 wide, and
// material 1 is asked for where no materials are listed. The sheet of 1e10 pixels must be rejected
// by range, with the limit of 2^20 in the message.
INSTANTIATE_TEST_SUITE_P(
    Files, Animation2DAssetRefusals,
    ::testing::Values(Refusal{"NoSheet", "events: []\n", "needs sheet"},
                      Refusal{"UnknownFlag",
                              "sheet: [8, 8]\nevents:\n  - {fps: 1, flags: [EVENT_SPIN], frames: "
                              "[{rect: [0, 0, 8, 8], position: [0, 0]}]}\n",
                              "EVENT_SPIN"},
                      Refusal{"RectOutsideTheSheet",
                              "sheet: [8, 8]\nevents:\n  - {fps: 1, frames: [{rect: [4, 0, 8, 8], "
                              "position: [0, 0]}]}\n",
                              "outside the 8 x 8 sheet"},
                      Refusal{"MissingMaterial",
                              "sheet: [8, 8]\nevents:\n  - {fps: 1, frames: [{rect: [0, 0, 8, 8], "
                              "position: [0, 0], material: 1}]}\n",
                              "no material 1"},
                      Refusal{"UnknownKey", "sheet: [8, 8]\nspeed: 3\nevents: []\n",
                              "unknown key 'speed'"},
                      Refusal{"HugeSheet", "sheet: [1e10, 8]\nevents: []\n",
                              "bad.yaml:1:8: 10000000000 pixels is out of range (at most 1048576)"},
                      Refusal{"NoFrames", "sheet: [8, 8]\nevents:\n  - {fps: 1, frames: []}\n",
                              "needs a list of frames"}),
    [](const auto& info) { return std::string(info.param.name); });

// With no file there is no line to cite, so the error quotes the path as the scene wrote it.
TEST_F(Animation2DAssetTest, AMissingAssetRefusesTheScene) {
    content.write("scenes/S.yaml",
                  "objects:\n  - name: s\n    components:\n"
                  "      - Animation2D: {EventsAsset: \"animations/none\"}\n");
    std::string error;
    EXPECT_FALSE(world.loadSceneNow("S", &error));
    EXPECT_NE(error.find("no animation asset at 'animations/none'"), std::string::npos) << error;
}

// Runs the tool end to end: a grid event and an event of explicit rects go in, and the loader must
// accept the YAML that comes out without any editing.
TEST_F(Animation2DAssetTest, TheSheetToolWritesAnAssetThatLoads) {
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    writeSheet("animations/sheet.png", 64, 32);
    content.write("desc.json", R"({"image": "resources/animations/sheet.png",
      "events": [{"fps": 6, "flags": ["EVENT_LOOP"], "grid": {"frame": [16, 16], "count": 6, "columns": 4}},
                 {"fps": 2, "rects": [[0, 16, 16, 16]], "scale": [-1, 1]}]})");
    // The description sits at the content root, and its image path starts from there. The asset
    // appears beside the image under the same base name, which is why it loads as
    // animations/sheet.
    const std::string cmd = std::string("python3 ") + IRONROAD_SOURCE_DIR +
                            "/tools/sprites/make_sprite_asset.py " + content.path() +
                            "/desc.json > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto asset = AnimationAsset::Load("animations/sheet");
    ASSERT_NE(asset, nullptr);
    ASSERT_EQ(asset->eventCount(), 2);
    const Animation2DEvent& grid = (*asset)[0];
    EXPECT_EQ(grid.Fps, 6);
    EXPECT_TRUE(grid.Loop());
    ASSERT_EQ(grid.frameCount(), 6);
    // Frame 5 is the second of the second row: 16 px in, 16 px down, of a 64 x 32 sheet.
    EXPECT_NEAR(grid.Frames[5].uvRect.x, 0.25f, 1e-6f);
    // Texture v runs up from the bottom edge. The second row covers pixels 16 to 32 from the top
    // of a sheet 32 high, so its lower edge is at 1 - 32/32 = 0.
    EXPECT_NEAR(grid.Frames[5].uvRect.y, 0.0f, 1e-6f);
    EXPECT_TRUE((*asset)[1].Frames[0].WindingCCW());
    // The tool also has to write a material that points at the image; a width of 64 shows that the
    // real sheet was loaded.
    EXPECT_EQ(asset->Materials[0]->texture("_MainTex")->width(), 64);
}

// Two 16 x 16 frames cannot fit a 16 x 16 sheet. The tool must exit with a failure and leave no
// YAML behind that a later load could pick up.
TEST_F(Animation2DAssetTest, TheSheetToolRefusesAFrameOutsideTheSheet) {
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    writeSheet("animations/small.png", 16, 16);
    content.write("desc.json", R"({"image": "resources/animations/small.png",
      "events": [{"fps": 6, "grid": {"frame": [16, 16], "count": 2}}]})");
    const std::string cmd = std::string("python3 ") + IRONROAD_SOURCE_DIR +
                            "/tools/sprites/make_sprite_asset.py " + content.path() +
                            "/desc.json 2> /dev/null";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(content.path() + "/resources/animations/small.yaml"));
}

// A sprite file whose looping event runs at 10^8 frames a second or more plays without holding
// up the frame: a tick steps at most one pass over the event.
TEST_F(Animation2DAssetTest, AFileWithAHugeLoopingFrameRateDoesNotHangTheFrame) {
    // Stepping through every due frame at 1e8 would take a hundred million steps for each second
    // played. The last rate is close to the largest finite float.
    for (const char* fps : {"1e8", "1e9", "3.4e38"}) {
        SCOPED_TRACE(fps);
        // Each round rewrites the same path, and without this the later rates would be tested
        // against the first round's cached asset.
        AnimationAsset::ClearCache();
        content.write("resources/animations/fast.yaml",
                      std::string("sheet: [64, 32]\nevents:\n  - fps: ") + fps +
                          "\n    flags: [EVENT_LOOP]\n    frames:\n"
                          "      - {rect: [0, 0, 32, 32], position: [0, 0]}\n"
                          "      - {rect: [32, 0, 32, 32], position: [0, 0]}\n");
        content.write("scenes/Fast.yaml", R"(objects:
  - name: s
    components:
      - Animation2D: {EventsAsset: "animations/fast", Autoplay: true}
)");
        ASSERT_TRUE(world.loadSceneNow("Fast"));
        auto* a = world.find("s")->getComponent<Animation2D>();
        int changes = 0;
        a->AddFrameChanged(&changes, [&](Animation2D&) { ++changes; });
        world.run(3);
        EXPECT_TRUE(a->IsPlaying());
        EXPECT_GE(changes, 3);
        // The event has two frames, so one pass a tick over three ticks makes at most 6 changes;
        // the bound leaves room for one more.
        EXPECT_LE(changes, 3 * 2 + 1);
    }
}

}  // namespace
}  // namespace ir::anim::test
