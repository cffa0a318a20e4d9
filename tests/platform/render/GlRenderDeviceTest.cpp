// Needs an X display (CI runs the tests under xvfb-run); skipped without one.
#include "platform/backends/gl/GlRenderDevice.h"
#include "platform/backends/sdl/Window.h"
#include "platform/render/Shapes.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace ir {
namespace {

glm::u8vec4 at(const std::vector<std::uint8_t>& px, int w, glm::vec2 p) {
    const std::size_t i = (static_cast<std::size_t>(p.y) * w + static_cast<std::size_t>(p.x)) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

TEST(GlRenderDevice, DrawsCamerasLayersFacesAndTheGuiWhereTheConventionsSay) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: run under xvfb-run for GL tests";
    WindowOptions opts;
    opts.width = 160;
    opts.height = 120;
    opts.hidden = true;
    opts.vsync = false;
    auto window = Window::create(opts);
    ASSERT_TRUE(window) << "DISPLAY is set but no GL 3.3 window could be made";
    auto device = GlRenderDevice::create();
    ASSERT_TRUE(device);
    const int w = window->drawableWidth(), h = window->drawableHeight();

    auto box = std::make_unique<Mesh>();
    shapes::box(*box, {1.5f, 1.5f, 1.5f});
    Mesh quad;
    shapes::quad(quad, 1.5f, 1.5f);
    Material red("red", "Unlit/Color"), green("green", "Unlit/Color"), blue("blue", "Unlit/Color");
    Material magenta("magenta", "Unlit/Color");
    red.setColor("_Color", {1, 0, 0, 1});
    green.setColor("_Color", {0, 1, 0, 1});
    blue.setColor("_Color", {0, 0, 1, 1});
    magenta.setColor("_Color", {1, 0, 1, 1});

    CameraView cam;  // at the origin looking along +z
    cam.screenSize = {static_cast<float>(w), static_cast<float>(h)};
    RenderFrame frame;
    FrameCamera& fc = frame.cameras.emplace_back();
    fc.view = cam.view();
    fc.projection = cam.projection();
    fc.clear = ClearMode::SolidColor;
    fc.clearColor = {0.2f, 0.2f, 0.2f, 1};
    fc.layerMask = 1;
    // A second camera in the upper-right quarter that sees only layer 2.
    CameraView inset = cam;
    inset.viewport = {0.5f, 0.5f, 0.5f, 0.5f};
    FrameCamera& fc2 = frame.cameras.emplace_back();
    fc2.view = inset.view();
    fc2.projection = inset.projection();
    fc2.viewport = inset.viewport;
    fc2.clear = ClearMode::SolidColor;
    fc2.clearColor = {1, 1, 0, 1};
    fc2.layerMask = 2;
    const glm::vec3 boxAt(-1.5f, -0.6f, 6), frontAt(-1.2f, 1.2f, 6), backAt(1.5f, -0.6f, 6);
    const glm::vec3 layer2At(0.5f, -2.2f, 9);
    frame.addDraw(*box, red, glm::translate(glm::mat4(1), boxAt));
    frame.addDraw(quad, blue, glm::translate(glm::mat4(1), frontAt));
    frame.addDraw(quad, green,  // turned away from the camera: culled
                  glm::rotate(glm::translate(glm::mat4(1), backAt), glm::radians(180.0f),
                              glm::vec3(0, 1, 0)));
    frame.addDraw(*box, magenta, glm::translate(glm::mat4(1), layer2At), 2);
    frame.addGuiBox({0, 0, 12, 12}, {1, 1, 1, 1});

    device->draw(frame, w, h);
    std::vector<std::uint8_t> px;
    int rw = 0, rh = 0;
    ASSERT_TRUE(device->readPixels(px, rw, rh));
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    const glm::u8vec4 clear(51, 51, 51, 255);
    int differing = 0;
    for (std::size_t i = 0; i < px.size(); i += 4)
        differing += glm::u8vec3(px[i], px[i + 1], px[i + 2]) != glm::u8vec3(clear);
    EXPECT_GT(differing, w * h / 50) << "the frame is blank";

    const auto rgb = [&](glm::vec3 world) {
        return glm::u8vec3(at(px, w, glm::vec2(cam.worldToScreen(world))));
    };
    EXPECT_EQ(rgb(boxAt), glm::u8vec3(255, 0, 0));
    EXPECT_EQ(rgb(frontAt), glm::u8vec3(0, 0, 255));
    EXPECT_EQ(rgb(backAt), glm::u8vec3(clear));
    // Layer 2 shows in the inset camera only, which cleared only its own quarter.
    const glm::vec3 insetHit = inset.worldToScreen(layer2At);
    EXPECT_EQ(glm::u8vec3(at(px, w, glm::vec2(insetHit))), glm::u8vec3(255, 0, 255));
    EXPECT_EQ(glm::u8vec3(at(px, w, {w - 2, h - 2})), glm::u8vec3(255, 255, 0));
    EXPECT_EQ(glm::u8vec3(at(px, w, {w / 2 - 2, h / 2 - 2})), glm::u8vec3(clear));
    const glm::vec3 mainHit = cam.worldToScreen(layer2At);
    ASSERT_LT(mainHit.y, h / 2.0f);  // outside the inset
    EXPECT_EQ(glm::u8vec3(at(px, w, glm::vec2(mainHit))), glm::u8vec3(clear));
    // GUI rects are top-left origin; read-back rows are bottom first.
    EXPECT_EQ(glm::u8vec3(at(px, w, {3, h - 4})), glm::u8vec3(255));
    EXPECT_EQ(glm::u8vec3(at(px, w, {3, 3})), glm::u8vec3(clear));

    const std::string shot = ::testing::TempDir() + "ir_gl_device.png";
    ASSERT_TRUE(device->saveScreenshot(shot));
    auto saved = Texture::load(shot);
    std::remove(shot.c_str());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width(), w);
    EXPECT_EQ(glm::u8vec3(saved->pixel(3, h - 4)), glm::u8vec3(255));

    // A destroyed mesh's GPU copy is freed, and drawing goes on without it.
    const std::size_t cached = device->cachedMeshCount();
    frame.items.erase(frame.items.begin());
    frame.items.pop_back();
    box.reset();
    EXPECT_EQ(device->cachedMeshCount(), cached - 1);
    device->draw(frame, w, h);
    ASSERT_TRUE(device->readPixels(px, rw, rh));
    EXPECT_EQ(rgb(boxAt), glm::u8vec3(clear));
    EXPECT_EQ(rgb(frontAt), glm::u8vec3(0, 0, 255));
}

}  // namespace
}  // namespace ir
