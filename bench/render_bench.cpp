// Cost of drawing one game-like frame with the GL device under a 1280x720 window, vsync off:
// a fogged road, ~300 boxes and cylinders in 6 materials, 50 blended quads, a 3D text, a
// particle batch and a GUI texture + text. Counters: ms per frame and draw calls per frame.
// Compare with /work/shared/tools/glfloor/measure.sh (clear floor and a plain 300-box program).
// BM_BuildGamePlayFrame (headless, no window needed): RenderSystem::build of the GamePlay scene
// under the seed-7 autoplay, one game frame stepped (untimed) before each build as in a window
// run. Counters: items per frame, live renderers, allocations per build; the frame's digest goes to
// stderr, so two builds of the code can be checked to hand the device the same items, bit for bit.
// cold:1 also sweeps the caches (untimed) before each build, as a window's software rasteriser
// does between two builds: that is where reading scattered renderers costs.
//   build/dev/render_bench --benchmark_filter=Build
//   xvfb-run -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 build/render_bench
//   --screenshot=FILE  also writes the last frame as a PNG (of the last variant run)
//   IR_SKIP=particles,panes,objects,ground,road,text,gui,guitex,guibox,guitext leaves parts out,
//   for cost breakdowns.
#include "bench/AllocationCounter.h"
#include "bench/HeadlessGame.h"
#include "platform/backends/gl/GlRenderDevice.h"
#include "platform/backends/sdl/Window.h"
#include "platform/render/CameraMath.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shapes.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::string g_screenshot;

struct Scene {
    ir::Mesh road, ground, box, cylinder, quad;
    std::shared_ptr<ir::Texture> roadTex, spark, icon;
    std::vector<std::unique_ptr<ir::Material>> solids;
    ir::Material roadMat{"road", "Standard"}, groundMat{"ground", "Diffuse"};
    ir::Material glass{"glass", "Transparent/Diffuse"};
    ir::Material fire{"fire", "Particles/Additive"};
    std::shared_ptr<ir::Font> font;

    struct Object {
        const ir::Mesh* mesh;
        const ir::Material* material;
        glm::mat4 world;
    };
    std::vector<Object> objects;
    std::vector<Object> panes;
    std::vector<glm::vec4> paneColors;
    std::vector<glm::vec3> sparks;

    Scene() {
        ir::shapes::roadStrip(road, 12, 400, 40);
        ir::shapes::plane(ground, 800, 800, 8);
        ir::shapes::box(box);
        ir::shapes::cylinder(cylinder, 0.5f, 1.0f, 8);
        ir::shapes::quad(quad);

        // Asphalt with a dashed centre line and solid edge lines.
        roadTex = ir::Texture::noise(128, 7, {0.22f, 0.22f, 0.24f, 1}, {0.36f, 0.36f, 0.38f, 1});
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const bool edge = x < 4 || x >= 124;
                const bool centre = x >= 62 && x < 66 && (y / 16) % 2 == 0;
                if (edge || centre) roadTex->setPixel(x, y, {230, 230, 220, 255});
            }
        roadMat.setTexture("_MainTex", roadTex);
        groundMat.setColor("_Color", {0.36f, 0.55f, 0.28f, 1});

        const glm::vec4 palette[6] = {{0.8f, 0.2f, 0.15f, 1},  {0.9f, 0.7f, 0.2f, 1},
                                      {0.25f, 0.5f, 0.85f, 1}, {0.6f, 0.6f, 0.62f, 1},
                                      {0.3f, 0.7f, 0.35f, 1},  {0.55f, 0.35f, 0.2f, 1}};
        for (int i = 0; i < 6; ++i) {
            auto m = std::make_unique<ir::Material>("solid" + std::to_string(i), "Standard");
            m->setColor("_Color", palette[i]);
            solids.push_back(std::move(m));
        }

        std::mt19937 rng(12345);
        std::uniform_real_distribution<float> u01(0, 1);
        const auto r = [&](float a, float b) { return a + (b - a) * u01(rng); };
        for (int i = 0; i < 300; ++i) {
            const bool cyl = i % 3 == 0;
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            const glm::vec3 s =
                cyl ? glm::vec3(r(0.8f, 2.5f), r(2, 9), 0) : glm::vec3(r(1, 5), r(1, 7), r(1, 5));
            const glm::vec3 size = cyl ? glm::vec3(s.x, s.y, s.x) : s;
            const glm::vec3 p(side * r(9, 60), size.y * 0.5f, r(-20, 300));
            glm::mat4 m = glm::translate(glm::mat4(1), p);
            m = glm::rotate(m, r(0, 6.28f), glm::vec3(0, 1, 0));
            m = glm::scale(m, size);
            objects.push_back({cyl ? &cylinder : &box, solids[i % 6].get(), m});
        }
        for (int i = 0; i < 50; ++i) {
            const glm::vec3 p(r(-14, 14), r(1.5f, 6), r(5, 150));
            glm::mat4 m = glm::translate(glm::mat4(1), p);
            m = glm::rotate(m, r(-0.6f, 0.6f), glm::vec3(0, 1, 0));
            m = glm::scale(m, glm::vec3(r(2, 5), r(1.5f, 4), 1));
            panes.push_back({&quad, &glass, m});
            paneColors.push_back({r(0.3f, 1), r(0.3f, 1), r(0.3f, 1), r(0.25f, 0.6f)});
        }
        glass.setCullMode(ir::CullMode::Off);

        // A soft round sprite for the particles.
        spark = std::make_shared<ir::Texture>(32, 32, glm::vec4(1, 1, 1, 0));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const float d = glm::length(glm::vec2(x - 15.5f, y - 15.5f)) / 16.0f;
                const float a = glm::clamp(1.0f - d, 0.0f, 1.0f);
                spark->setPixel(x, y, ir::Texture::toBytes({1, 1, 1, a * a}));
            }
        spark->setMipmaps(false);
        fire.setTexture("_MainTex", spark);
        fire.setColor("_TintColor", {1.0f, 0.55f, 0.2f, 0.5f});
        for (int i = 0; i < 120; ++i) sparks.push_back({r(-1.2f, 1.2f), r(0, 3), r(-1.2f, 1.2f)});

        icon = ir::Texture::checker(64, 4, {1, 0.85f, 0.2f, 1}, {0.2f, 0.2f, 0.2f, 1});
        font = ir::Font::load(ir::Font::kBoldPath);
    }

    void fill(ir::RenderFrame& f, int frame, int width, int height, bool sky) const {
        static const std::string skip = std::getenv("IR_SKIP") ? std::getenv("IR_SKIP") : "";
        const auto off = [&](const char* what) { return skip.find(what) != std::string::npos; };
        f.clear();
        ir::Environment& env = f.environment;
        env.fog.enabled = true;
        env.fog.color = {0.66f, 0.74f, 0.84f};
        env.fog.start = 25;
        env.fog.end = 220;
        env.light.direction = glm::normalize(glm::vec3(-0.4f, -1.0f, 0.6f));

        ir::CameraView cam;
        const float z = -10.0f + static_cast<float>(frame % 600) * 0.1f;
        cam.cameraWorld = glm::translate(glm::mat4(1), glm::vec3(0, 5.5f, z)) *
                          glm::mat4_cast(glm::angleAxis(glm::radians(12.0f), glm::vec3(1, 0, 0)));
        cam.fieldOfView = 60;
        cam.nearClip = 0.3f;
        cam.farClip = 400;
        cam.screenSize = {static_cast<float>(width), static_cast<float>(height)};
        ir::FrameCamera& fc = f.cameras.emplace_back();
        fc.view = cam.view();
        fc.projection = cam.projection();
        // Fog colour as the clear colour, as a fogged road scene would (the sky variant draws
        // the gradient sky in the pixels left uncovered).
        fc.clear = sky ? ir::ClearMode::Skybox : ir::ClearMode::SolidColor;
        fc.clearColor = glm::vec4(env.fog.color, 1);

        if (!off("ground"))
            f.addDraw(ground, groundMat, glm::translate(glm::mat4(1), glm::vec3(0, -0.02f, 150)));
        if (!off("road"))
            f.addDraw(road, roadMat, glm::translate(glm::mat4(1), glm::vec3(0, 0, 180)));
        if (!off("objects"))
            for (const Object& o : objects) f.addDraw(*o.mesh, *o.material, o.world);
        for (std::size_t i = 0; i < panes.size() && !off("panes"); ++i) {
            ir::DrawItem& d = f.addDraw(*panes[i].mesh, *panes[i].material, panes[i].world);
            d.hasColor = true;
            d.color = paneColors[i];
        }

        if (font && !off("text")) {
            ir::TextStyle sign;
            sign.size = 3.0f;
            sign.anchor = ir::TextAnchor::LowerCenter;
            sign.alignment = ir::TextAlignment::Center;
            f.addText(*font, "IRONROAD\n1000 m", glm::translate(glm::mat4(1), glm::vec3(0, 8, 60)),
                      sign, {1, 0.95f, 0.3f, 1});
        }

        if (!off("particles")) f.beginParticles(fire);
        const glm::vec3 origin(3, 0.5f, z + 16);
        for (std::size_t i = 0; i < sparks.size() && !off("particles"); ++i) {
            const float t = static_cast<float>((frame + static_cast<int>(i) * 7) % 60) / 60.0f;
            const glm::vec3 p =
                origin + sparks[i] * glm::vec3(1 + t, 1, 1 + t) + glm::vec3(0, t * 3, 0);
            f.addParticle(p, 0.4f + t * 0.8f, {1, 1, 1, 1 - t});
        }

        if (off("gui")) return;
        if (!off("guitex")) f.addGuiTexture(*icon, {20, 20, 64, 64});
        if (!off("guibox")) f.addGuiBox({100, 20, 260, 64}, {0, 0, 0, 0.45f}, {1, 1, 1, 0.8f}, 2);
        if (font && !off("guitext")) {
            ir::TextStyle hud;
            hud.size = 32;
            hud.anchor = ir::TextAnchor::MiddleLeft;
            f.addGuiText(*font, "Cash: 12345", {116, 20, 240, 64}, hud, {1, 1, 1, 1});
        }
    }
};

void BM_RenderFrame(benchmark::State& state) {
    const bool sky = state.range(0) != 0;
    ir::WindowOptions opts;
    opts.width = 1280;
    opts.height = 720;
    opts.vsync = false;
    opts.resizable = false;
    auto window = ir::Window::create(opts);
    if (!window) {
        state.SkipWithError("no window (run under xvfb-run)");
        return;
    }
    auto device = ir::GlRenderDevice::create();
    if (!device) {
        state.SkipWithError("no GL device");
        return;
    }
    const int w = window->drawableWidth(), h = window->drawableHeight();
    Scene scene;
    ir::RenderFrame frame;
    int n = 0;
    for (; n < 60; ++n) {
        scene.fill(frame, n, w, h, sky);
        device->draw(frame, w, h);
        window->swap();
    }
    device->finish();
    int drawCalls = 0;
    for (auto _ : state) {
        scene.fill(frame, n++, w, h, sky);
        device->draw(frame, w, h);
        drawCalls = device->stats().drawCalls;
        window->swap();
    }
    device->finish();
    state.counters["draw_calls"] = drawCalls;
    state.counters["instances"] = device->stats().instances;
    state.counters["uploads"] = device->stats().meshUploads + device->stats().textureUploads;
    state.counters["ms_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (!g_screenshot.empty()) {
        scene.fill(frame, n, w, h, sky);
        device->draw(frame, w, h);
        device->saveScreenshot(g_screenshot);
        window->swap();
    }
}
// Argument: 0 clears to the fog colour, 1 draws the sky gradient.
BENCHMARK(BM_RenderFrame)
    ->ArgName("sky")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// FNV-1a over what the device is handed for each item: names stand for the mesh and material
// (their addresses change from run to run), the rest is taken byte for byte.
struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            h ^= static_cast<const unsigned char*>(p)[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
    void text(const std::string& s) { bytes(s.data(), s.size() + 1); }
};

std::uint64_t digestOf(const ir::RenderFrame& f) {
    Digest d;
    for (const ir::FrameCamera& c : f.cameras) {
        d.value(c.view);
        d.value(c.projection);
    }
    for (const ir::DrawItem& i : f.items) {
        d.text(i.mesh->name());
        d.text(i.material->name());
        d.value(i.world);
        d.value(i.layerBit);
        d.value(i.hasColor);
        if (i.hasColor) d.value(i.color);
    }
    for (const ir::ParticleBatch& b : f.particleBatches) d.value(b.count);
    for (const ir::TextItem& t : f.texts) d.value(t.world);
    return d.h;
}

void BM_BuildGamePlayFrame(benchmark::State& state) {
    constexpr int kWarmFrames = 900;
    ir::bench::HeadlessGame game(7, 0.02f);
    ir::RenderSystem render;
    game.world.addSubsystem(&render);
    game.load("render_bench");
    ir::App::setScreenSize(320, 180);  // the window of the measured window runs
    game.world.run(kWarmFrames);
    ir::RenderFrame frame;
    render.build(frame, 0.5f);  // grows the frame's arrays
    std::uint64_t digest = 1469598103934665603ull;
    long long items = 0, allocations = 0;
    // Larger than every cache of the machines this runs on.
    std::vector<unsigned char> sweep(state.range(0) != 0 ? 64u << 20 : 0);
    for (auto _ : state) {
        state.PauseTiming();
        game.world.step();
        std::memset(sweep.data(), static_cast<int>(items & 0xFF), sweep.size());
        benchmark::DoNotOptimize(sweep.data());
        const long long before = g_allocations.load();
        state.ResumeTiming();
        render.build(frame, 0.5f);
        state.PauseTiming();
        allocations += g_allocations.load() - before;
        items += static_cast<long long>(frame.items.size());
        digest = digest * 31 + digestOf(frame);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["items"] = static_cast<double>(items) / n;
    state.counters["renderers"] = static_cast<double>(ir::Renderer::liveRenderers().size());
    state.counters["allocs_per_build"] = static_cast<double>(allocations) / n;
    std::fprintf(stderr, "BM_BuildGamePlayFrame: %lld builds, frame digest %016llx\n",
                 static_cast<long long>(state.iterations()),
                 static_cast<unsigned long long>(digest));
}
// A fixed count, so every run builds the same frames and the digests compare.
BENCHMARK(BM_BuildGamePlayFrame)
    ->ArgName("cold")
    ->Arg(0)
    ->Iterations(1500)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildGamePlayFrame)
    ->ArgName("cold")
    ->Arg(1)
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--screenshot=", 13) == 0)
            g_screenshot = argv[i] + 13;
        else
            args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
