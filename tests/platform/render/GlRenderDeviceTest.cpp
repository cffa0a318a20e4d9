// Needs an X display (CI runs the tests under xvfb-run); skipped without one.
#include "platform/backends/gl/GlRenderDevice.h"
#include "platform/backends/sdl/Window.h"
#include "platform/render/Shapes.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/component_wise.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace ir {
namespace {

glm::u8vec4 at(const std::vector<std::uint8_t>& px, int w, glm::vec2 p) {
    const std::size_t i = (static_cast<std::size_t>(p.y) * w + static_cast<std::size_t>(p.x)) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

// A hidden window and its device; `ok` false (with the reason reported) when GL is missing.
struct GlTarget {
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderDevice> device;
    int w = 0, h = 0;

    explicit GlTarget(int width, int height) {
        WindowOptions opts;
        opts.width = width;
        opts.height = height;
        opts.hidden = true;
        opts.vsync = false;
        window = Window::create(opts);
        if (!window) return;
        device = GlRenderDevice::create();
        w = window->drawableWidth();
        h = window->drawableHeight();
    }
};

// A camera of `view` that clears to a solid colour, added to `frame`.
FrameCamera& addCamera(RenderFrame& frame, const CameraView& view) {
    FrameCamera& fc = frame.cameras.emplace_back();
    fc.view = view.view();
    fc.projection = view.projection();
    fc.clear = ClearMode::SolidColor;
    return fc;
}

#define IR_REQUIRE_GL(target)                                                                   \
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: run under xvfb-run for GL tests"; \
    ASSERT_TRUE((target).window) << "DISPLAY is set but no GL 3.3 window could be made";        \
    ASSERT_TRUE((target).device)

TEST(GlRenderDevice, DrawsCamerasLayersFacesAndTheGuiWhereTheConventionsSay) {
    GlTarget target(160, 120);
    IR_REQUIRE_GL(target);
    auto& device = target.device;
    const int w = target.w, h = target.h;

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
    FrameCamera& fc = addCamera(frame, cam);
    fc.clearColor = {0.2f, 0.2f, 0.2f, 1};
    fc.layerMask = 1;
    // A second camera in the upper-right quarter that sees only layer 2.
    CameraView inset = cam;
    inset.viewport = {0.5f, 0.5f, 0.5f, 0.5f};
    FrameCamera& fc2 = addCamera(frame, inset);
    fc2.viewport = inset.viewport;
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

// Below the horizon a fogged sky is its horizon colour but for the sun's halo, so the device
// shades only the rows that may differ: the picture stays that of shading every row.
TEST(GlRenderDevice, TheSkyKeepsItsHaloAndGradientWhereItShadesOnlySomeRows) {
    GlTarget target(160, 120);
    IR_REQUIRE_GL(target);
    const int w = target.w, h = target.h;
    struct Case {
        const char* what;
        float pitchDown;  // degrees
        glm::vec3 toSun;
        bool haloBelow;  // the bottom row is lit by the halo
        bool drawn;
    };
    const Case cases[] = {
        {"level, sun behind and high", 0, {0, 0.7f, -0.7f}, false, true},
        {"level, sun ahead and low", 0, {0, 0.17f, 1}, true, true},
        {"straight down, sun behind", 90, {0, 0.7f, -0.7f}, false, false},
    };
    const glm::vec3 fog(0.6f, 0.7f, 0.8f);
    const glm::u8vec3 fog8(153, 179, 204);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraView cam;
        cam.cameraWorld = glm::rotate(glm::mat4(1), glm::radians(c.pitchDown), glm::vec3(1, 0, 0));
        cam.screenSize = {static_cast<float>(w), static_cast<float>(h)};
        RenderFrame frame;
        addCamera(frame, cam).clear = ClearMode::Skybox;
        Environment& env = frame.environment;
        env.fog.enabled = true;
        env.fog.color = fog;
        env.haloStrength = 1;
        env.light.color = glm::vec3(1);
        env.light.direction = -glm::normalize(c.toSun);
        env.skyTop = {0.2f, 0.3f, 0.9f};
        target.device->draw(frame, w, h);
        EXPECT_EQ(target.device->stats().drawCalls, c.drawn ? 1 : 0);
        std::vector<std::uint8_t> px;
        int rw = 0, rh = 0;
        ASSERT_TRUE(target.device->readPixels(px, rw, rh));
        const auto rgb = [&](int x, int y) { return glm::ivec3(glm::u8vec3(at(px, w, {x, y}))); };
        const glm::ivec3 bottom = rgb(w / 2, 0);
        if (c.haloBelow) {
            EXPECT_GT(bottom.r, fog8.r + 2) << "the halo below the horizon is missing";
        } else {
            EXPECT_LE(glm::compMax(glm::abs(bottom - glm::ivec3(fog8))), 1);
            EXPECT_LE(glm::compMax(glm::abs(rgb(0, h / 2 - 3) - glm::ivec3(fog8))), 1);
        }
        if (c.drawn) {
            EXPECT_LT(rgb(w / 2, h - 1).r, fog8.r - 20) << "no gradient to the top";
        }
    }
}

// Each material is drawn by a program built for what it uses (texture or not, which fog, which
// blend of two colours, fog per pixel or per vertex by where the surface lies in the fog): the
// colour on screen is the same as one program doing it all.
TEST(GlRenderDevice, EveryMaterialVariantShadesItsOwnTextureAndFog) {
    GlTarget target(96, 96);
    IR_REQUIRE_GL(target);
    auto& device = target.device;
    const int w = target.w, h = target.h;

    const glm::vec3 fogColor(0.1f, 0.2f, 0.9f);
    const glm::vec4 surface(0.8f, 0.6f, 0.2f, 1);
    struct Case {
        const char* shader;
        bool textured;
        bool fogOn;
        FogMode mode;
        float distance;  // of the quad's middle; the fog runs from 10 to 30 (density 0.05)
        float width = 1, height = 1;
        float yaw = 0;  // degrees about the vertical: a turned quad has a near and a far side
    };
    const Case cases[] = {
        {"Unlit/Color", false, false, FogMode::Linear, 20},
        {"Unlit/Color", false, true, FogMode::Linear, 20},
        {"Unlit/Texture", true, true, FogMode::Linear, 20},
        {"Unlit/Texture", true, true, FogMode::Exponential, 20},
        {"Unlit/Texture", true, true, FogMode::ExponentialSquared, 20},
        {"Unlit/Texture", true, false, FogMode::Linear, 20},
        // Lit and linear: nearer than the fog, inside its ramp (small and large), then turned
        // across its start and across its end, where the fog clamps partway along the quad.
        {"Standard", false, true, FogMode::Linear, 5},
        {"Standard", true, true, FogMode::Linear, 15},
        {"Standard", true, true, FogMode::Linear, 20, 12, 12},
        {"Standard", true, true, FogMode::Linear, 12, 16, 1, 75},
        {"Standard", false, true, FogMode::Linear, 26, 16, 1, 75},
        {"Standard", true, true, FogMode::Exponential, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shader) + (c.fogOn ? " fog mode " : " no fog ") +
                     std::to_string(static_cast<int>(c.mode)) + " at " +
                     std::to_string(c.distance) + " yaw " + std::to_string(c.yaw));
        Mesh quad;
        shapes::quad(quad, c.width, c.height);
        Material m("m", c.shader);
        if (c.textured) {
            m.setColor("_Color", {1, 1, 1, 1});
            m.setTexture("_MainTex", Texture::solid(surface));
        } else {
            m.setColor("_Color", surface);
        }
        CameraView cam;
        cam.screenSize = {static_cast<float>(w), static_cast<float>(h)};
        RenderFrame frame;
        addCamera(frame, cam);
        frame.environment.fog = {c.fogOn, c.mode, fogColor, 10, 30, 0.05f};
        // Lit surfaces show their own colour: ambient white, no sun.
        frame.environment.ambient = glm::vec3(1);
        frame.environment.light.enabled = false;
        const glm::mat4 world =
            glm::rotate(glm::translate(glm::mat4(1), glm::vec3(0, 0, c.distance)),
                        glm::radians(c.yaw), glm::vec3(0, 1, 0));
        frame.addDraw(quad, m, world);
        device->draw(frame, w, h);
        std::vector<std::uint8_t> px;
        int rw = 0, rh = 0;
        ASSERT_TRUE(device->readPixels(px, rw, rh));
        // The middle pixel lies halfway along the quad's diagonal, and fog is reckoned from the
        // distances at the vertices: it sees the mean of two opposite corners' distances.
        const glm::vec3 corner(c.width / 2, c.height / 2, 0);
        const float d = (glm::length(glm::vec3(world * glm::vec4(corner, 1))) +
                         glm::length(glm::vec3(world * glm::vec4(-corner, 1)))) /
                        2;
        const float fogFactor = !c.fogOn                    ? 1.0f
                                : c.mode == FogMode::Linear ? std::clamp((30 - d) / 20, 0.0f, 1.0f)
                                : c.mode == FogMode::Exponential
                                    ? std::exp(-0.05f * d)
                                    : std::exp(-std::pow(0.05f * d, 2.0f));
        const glm::vec3 want = glm::mix(fogColor, glm::vec3(surface), fogFactor) * 255.0f;
        // The four pixels around the middle: a turned quad's fog changes fast across pixels.
        glm::vec3 got(0);
        for (int k = 0; k < 4; ++k)
            got += glm::vec3(at(px, w, {w / 2 - k % 2, h / 2 - k / 2})) / 4.0f;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 3.0f) << "channel " << k;
    }
}

// A blended surface faded out to nothing is not drawn at all (a hidden full-screen flash costs
// software GL a blend of every pixel), unless it still writes depth or adds light.
TEST(GlRenderDevice, AFadedOutBlendedSurfaceIsSkippedUnlessItWritesDepthOrAdds) {
    GlTarget target(64, 64);
    IR_REQUIRE_GL(target);
    auto& device = target.device;
    Mesh quad;
    shapes::quad(quad, 4, 4);
    struct Case {
        const char* shader;
        float alpha;
        int draws;
    };
    const Case cases[] = {
        {"2D/UnlitAlpha Opacity", 0, 0},   {"2D/UnlitAlpha Opacity", 0.01f, 1},
        {"Unlit/Transparent", 0, 0},       {"Transparent/Diffuse", 0, 0},
        {"2D/Zbuf/UnlitAlphaMulti", 0, 1},  // still writes depth
        {"Particles/Additive", 0, 1},       // adds its colour whatever the alpha
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shader) + " alpha " + std::to_string(c.alpha));
        Material m("m", c.shader);
        m.setColor(m.shader().mainColor, {1, 0, 0, c.alpha});
        CameraView cam;
        RenderFrame frame;
        FrameCamera& fc = frame.cameras.emplace_back();
        fc.view = cam.view();
        fc.projection = cam.projection();
        device->draw(frame, 64, 64);
        const int empty = device->stats().drawCalls;
        frame.addDraw(quad, m, glm::translate(glm::mat4(1), glm::vec3(0, 0, 8)));
        device->draw(frame, 64, 64);
        EXPECT_EQ(device->stats().drawCalls - empty, c.draws);
    }
}

// A round prop draws its coarser versions where it is small on screen, and nothing where it is
// smaller than a pixel; up close, or seen by an orthographic camera, it draws in full.
TEST(GlRenderDevice, ARoundPropSmallOnScreenDrawsItsCoarserVersionOrNothing) {
    GlTarget target(160, 120);
    IR_REQUIRE_GL(target);
    auto& device = target.device;
    Mesh fine;
    shapes::sphere(fine, 0.5f, 5, 8, shapes::Shading::Flat);
    auto coarse = std::make_shared<Mesh>(), coarsest = std::make_shared<Mesh>();
    shapes::sphere(*coarse, 0.5f, 3, 5, shapes::Shading::Flat);
    shapes::sphere(*coarsest, 0.5f, 2, 4, shapes::Shading::Flat);
    coarse->setCoarser(coarsest);
    fine.setCoarser(coarse);
    Material m("m", "Diffuse");
    struct Case {
        float distance;
        bool orthographic;
        std::size_t triangles;
    };
    // The bounds' radius is 0.87; one unit at distance one spans 104 pixels of the 120.
    const Case cases[] = {
        {4, false, fine.triangleCount()},         // ~22 pixels
        {8, false, coarse->triangleCount()},      // ~11 pixels
        {20, false, coarsest->triangleCount()},   // ~4.5 pixels
        {150, false, coarsest->triangleCount()},  // ~0.6 pixels
        {400, false, 0},                          // ~0.2 pixels
        {400, true, fine.triangleCount()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("distance " + std::to_string(c.distance) +
                     (c.orthographic ? " orthographic" : ""));
        CameraView cam;
        cam.farClip = 1000;
        cam.aspect = 160.0f / 120.0f;
        cam.orthographic = c.orthographic;
        RenderFrame frame;
        addCamera(frame, cam).orthographic = c.orthographic;
        frame.addDraw(fine, m, glm::translate(glm::mat4(1), glm::vec3(0, 0, c.distance)));
        device->draw(frame, 160, 120);
        EXPECT_EQ(device->stats().triangles, static_cast<int>(c.triangles));
    }
}

// Particles the camera cannot see are not handed to GL; one whose quad reaches into the view is,
// though its centre lies outside.
TEST(GlRenderDevice, ParticlesOutsideTheViewAreLeftOutAndTheRestDrawn) {
    GlTarget target(64, 64);
    IR_REQUIRE_GL(target);
    auto& device = target.device;
    Material m("m", "Particles/Alpha Blended");
    m.setColor(m.shader().mainColor, {0.5f, 0.5f, 0.5f, 0.5f});  // the tint counts double
    CameraView cam;  // at the origin, looking down +z, 60 degrees: 5.77 each side at z 10
    cam.aspect = 1;
    RenderFrame frame;
    addCamera(frame, cam).clearColor = {0, 0, 0, 1};
    frame.beginParticles(m);
    frame.addParticle({0, 0, 10}, 1, {1, 0, 0, 1});     // in the middle: drawn
    frame.addParticle({0, 0, -10}, 1, {0, 1, 0, 1});    // behind the camera
    frame.addParticle({40, 0, 10}, 1, {0, 1, 0, 1});    // far to the side
    frame.addParticle({6.5f, 0, 10}, 2, {0, 0, 1, 1});  // centre off screen, its edge on it
    device->draw(frame, 64, 64);
    EXPECT_EQ(device->stats().instances, 2);
    std::vector<std::uint8_t> px;
    int rw = 0, rh = 0;
    ASSERT_TRUE(device->readPixels(px, rw, rh));
    const glm::u8vec4 middle = at(px, 64, {32, 32});
    EXPECT_GT(middle.r, 200);
    EXPECT_LT(middle.g, 10);
}

}  // namespace
}  // namespace ir
