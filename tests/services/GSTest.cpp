/*
 * Checks the screen rectangle GS computes around a rendered object, and two string helpers. The
 * fixture builds a camera and a cube on a 1280 by 720 screen, and the tests compare rectangles in
 * pixels or look at the zero result.
 */
#include "services/GS.h"

#include "../platform/runtime/RuntimeTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shapes.h"
#include "platform/services/App.h"

namespace ir::test {
namespace {

class GSTest : public WorldTest {
  protected:
    void SetUp() override {
        // Fixes the pixel size the rectangles are measured in; half of it, 640 and 360, is the
        // centre expected below.
        App::setScreenSize(1280, 720);
        SceneObject* camObj = world.createObject("Main Camera");
        cam = camObj->addComponent<Camera>();
        cube = world.createObject("cube");
        cube->setPosition({0, 0, 10});  // straight ahead: the camera looks along +z
        auto* r = cube->addComponent<MeshRenderer>();
        r->mesh = std::make_shared<Mesh>();
        shapes::box(*r->mesh, {1, 1, 1});
    }
    Camera* cam = nullptr;
    SceneObject* cube = nullptr;
};

TEST_F(GSTest, CubeAheadIsCentredAndTheBufferWidensEachSide) {
    Rect r = GS::getBoundingRect(cube, cam);
    EXPECT_NEAR(r.x + r.width / 2, 640, 0.01);
    EXPECT_NEAR(r.y + r.height / 2, 360, 0.01);
    EXPECT_GT(r.width, 0);
    // The four numbers push the edges outward in the order left, top, right, bottom, so the width
    // grows by 2 + 4 and the height by 3 + 5.
    Rect b = GS::getBoundingRect(cube, cam, {2, 3, 4, 5});
    EXPECT_NEAR(b.x, r.x - 2, 1e-3);                        // left by 2
    EXPECT_NEAR(b.y, r.y - 3, 1e-3);                        // top by 3
    EXPECT_NEAR(b.x + b.width, r.x + r.width + 4, 1e-3);    // right by 4
    EXPECT_NEAR(b.y + b.height, r.y + r.height + 5, 1e-3);  // bottom by 5
}

TEST_F(GSTest, YCountsFromTheTop) {
    cube->setPosition({0, 2, 10});  // above the centre line
    Rect r = GS::getBoundingRect(cube, cam);
    EXPECT_LT(r.y + r.height / 2, 360);
}

TEST_F(GSTest, NoRendererOrNoCameraGivesAZeroRect) {
    Rect r = GS::getBoundingRect(world.createObject("bare"), cam);
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(GS::getBoundingRect(cube, nullptr).width, 0);
}

TEST(StringHelper, RemoveAndEmptiness) {
    EXPECT_EQ(StringHelper::Remove("abcdef", 2), "ab");
    // The argument is the count of characters kept, and the full length of 6 is still valid; 7 is
    // logged as an error and returns the text unchanged.
    EXPECT_EQ(StringHelper::Remove("abcdef", 6), "abcdef");
    LogCapture log;
    EXPECT_EQ(StringHelper::Remove("abcdef", 7), "abcdef");
    EXPECT_TRUE(log.contains("outside", LogLevel::Error));
    EXPECT_TRUE(StringHelper::IsNullOrEmpty(""));
    EXPECT_TRUE(StringHelper::IsNullOrEmpty(nullptr));
    EXPECT_FALSE(StringHelper::IsNullOrEmpty(" "));
}

}  // namespace
}  // namespace ir::test
