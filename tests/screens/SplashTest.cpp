// The splash: which picture suits which screen, the fade, and the way on to the main menu.
#include <gtest/gtest.h>

#include "platform/render/Renderer.h"
#include "screens/CompanySplash.h"
#include "screens/FadeSplash.h"
#include "tests/screens/ScreenTestSupport.h"

namespace ir::test {
namespace {

using Image = FadeSplash::Image;

TEST(FadeSplash, PicksThePictureByTheScreensShape) {
    struct Case {
        float aspect;
        Image image;
    };
    const Case cases[] = {
        {4.0f / 3.0f, Image::iPhone4}, {1.5f, Image::iPhone4},        {1.55f, Image::iPad},
        {1.6f, Image::iPhone5},        {5.0f / 3.0f, Image::iPhone5}, {1.7f, Image::iPhone5},
        {16.0f / 9.0f, Image::iPad},   {20.0f / 9.0f, Image::iPad},   {0.75f, Image::iPhone4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aspect);
        EXPECT_EQ(FadeSplash::imageFor(c.aspect), c.image);
    }
}

// Reads the alpha from the material the renderer draws with, so the object must carry a Renderer.
float alphaOf(SceneObject& o) {
    return o.getComponent<Renderer>()->drawnMaterial()->mainColor().a;
}

TEST(FadeSplash, ShowsOnlyThePictureForTheWindowAndFadesItWithItsTitle) {
    struct Case {
        int width, height;
        const char* shown;
    };
    const Case cases[] = {{1280, 720, "splash_wide"},
                          {1024, 768, "splash_4x3"},
                          {1280, 800, "splash_16x10"},
                          {1600, 720, "splash_wide"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The rig sets the screen size in its constructor, so each shape needs a new rig before
        // the scene opens.
        ScreenRig rig(c.width, c.height);
        rig.open("Splash");
        rig.run(1);
        for (const char* name : {"splash_wide", "splash_4x3", "splash_16x10"})
            EXPECT_EQ(rig.named(name).activeSelf(), std::string(name) == c.shown) << name;
        SceneObject& shown = rig.named(c.shown);
        EXPECT_LT(alphaOf(shown), 0.05f);
        // With the frame already run this makes 75 frames of 0.02 s.
        rig.run(74);  // 1.5 s: half way
        EXPECT_NEAR(alphaOf(shown), 0.5f, 0.03f);
        EXPECT_NEAR(alphaOf(rig.named(std::string(c.shown) + "/title")), 0.5f, 0.03f);
    }
}

TEST(FadeSplash, OpensTheMenuTwoSecondsAfterTheFade) {
    ScreenRig rig;
    rig.open("Splash");
    // Frame numbers count from this call, so the key and the touch both fall within the 245 frames
    // run next.
    rig.keys(
        "10 key return down\n11 key return up\n20 touch 0 began 640 360\n21 touch 0 ended 640 "
        "360\n");
    rig.run(245);  // 4.9 s: touches and keys change nothing
    EXPECT_EQ(rig.world.sceneName(), "Splash");
    // Now 255 frames, 5.1 s: the change must fall between 4.9 and 5.1 s, which fits a 3 s fade
    // plus 2 s.
    rig.run(10);
    EXPECT_EQ(rig.world.sceneName(), "MainMenu");
    EXPECT_EQ(rig.scenes.count("MainMenu"), 1);
}

TEST(CompanySplash, OpensTheMenuWhenTheFadeEnds) {
    ScreenRig rig;
    rig.open("Splash");
    // The same picture with the simpler splash in place of the scene's own.
    SceneObject* host = rig.world.createObject("company");
    // Removed at once, before a frame has run, so the scene's own splash cannot open the menu
    // instead.
    rig.world.destroyImmediate(&rig.named("splash"));
    auto* splash = host->addComponent<CompanySplash>();
    splash->trSplashiPad = &rig.named("splash_wide");
    rig.named("splash_wide").setActive(true);
    // 2.9 s, then 3.1 s after the next ten frames: the menu follows the 3 s fade without the
    // further two seconds.
    rig.run(145);
    EXPECT_EQ(rig.world.sceneName(), "Splash");
    rig.run(10);
    EXPECT_EQ(rig.world.sceneName(), "MainMenu");
}

}  // namespace
}  // namespace ir::test
