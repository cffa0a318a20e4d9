// Any bytes as a scene file and as a template file. The loader either refuses them, naming
// FILE:LINE:COLUMN, or builds them; a built scene is activated, runs a few frames with every
// headless module in place and is turned into a render frame once. Anything else (a crash, a
// sanitizer report, a leak, an input that runs past -timeout) is a finding.
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/backends/null/NullAudioDevice.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderHooks.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneLoader.h"
#include "platform/runtime/World.h"
#include "platform/tween/TweenSystem.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSceneName = "fuzz.yaml";
constexpr const char* kTemplate = "fuzz/input";  // the input again, as resources/fuzz/input.yaml
constexpr int kFrames = 5;

std::string contentRoot;
std::string templateFile;

void removeContent() {
    std::error_code ec;
    fs::remove_all(contentRoot, ec);
}

// Templates larger than this stay out: every input has a world of its own, which parses each
// template it uses again, and a road patch of 200 KB would take seconds of every run.
constexpr std::uintmax_t kMaxTemplateBytes = 16 * 1024;

// A content folder of our own: the game's templates and assets are reachable (linked, never
// written), and resources/fuzz/ takes the input.
void makeContent() {
    const fs::path base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
    std::string pattern = (base / "ironroad-fuzz-scene-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    contentRoot = pattern;
    const fs::path root = contentRoot;
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "resources" / "fuzz");
    const fs::path resources = fs::path(IRONROAD_SOURCE_DIR) / "resources";
    for (const auto& entry : fs::recursive_directory_iterator(resources)) {
        const fs::path to = root / "resources" / fs::relative(entry.path(), resources);
        if (entry.is_directory())
            fs::create_directories(to);
        else if (entry.path().extension() != ".yaml" || entry.file_size() <= kMaxTemplateBytes)
            fs::create_symlink(entry.path(), to);
    }
    templateFile = (root / "resources" / kTemplate).string() + ".yaml";
    std::atexit(removeContent);
}

// "FILE:LINE:COLUMN: message" with a line of 1 or more.
bool namesPlaceIn(std::string_view error, std::string_view file) {
    if (error.substr(0, file.size()) != file || error.size() <= file.size()) return false;
    std::size_t i = file.size();
    for (int part = 0; part < 2; ++part) {
        if (i >= error.size() || error[i] != ':') return false;
        const std::size_t start = ++i;
        while (i < error.size() && std::isdigit(static_cast<unsigned char>(error[i]))) ++i;
        if (i == start || (part == 0 && error.substr(start, i - start) == "0")) return false;
    }
    return error.substr(i, 2) == ": " && error.size() > i + 2;
}

// A refusal names the place in the file at fault: the one loaded, or the template it uses.
bool namesItsPlace(std::string_view error, std::string_view file) {
    return namesPlaceIn(error, file) || namesPlaceIn(error, templateFile);
}

[[noreturn]] void refusedWithoutPlace(const std::string& error, std::string_view file) {
    std::fprintf(stderr, "refusal does not start with %.*s:LINE:COLUMN: %s\n",
                 static_cast<int>(file.size()), file.data(), error.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    makeContent();
    ir::installRenderHooks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(templateFile, std::ios::binary | std::ios::trunc);
        out << text;
    }
    ir::LogCapture quiet;
    ir::World world(ir::WorldConfig{contentRoot, 7, 0.02f});
    ir::InputSystem input(world);
    // Bullet's pools cost milliseconds to set up: only inputs that name a body or collider pay.
    std::unique_ptr<ir::PhysicsWorld> physics;
    if (text.find("Collider") != std::string::npos || text.find("Rigidbody") != std::string::npos)
        physics = ir::makePhysicsSubsystem(world);
    ir::TweenSystem tweens;
    world.addSubsystem(&tweens);
    ir::AudioSystem audio(world, std::make_unique<ir::NullAudioDevice>());
    ir::RenderSystem render;
    world.addSubsystem(&render);

    ir::SceneLoader loader(world);
    std::vector<ir::SceneObject*> roots;
    std::string error;
    if (loader.buildSceneText(text, kSceneName, roots, &error))
        loader.activateScene(roots);
    else if (!namesItsPlace(error, kSceneName))
        refusedWithoutPlace(error, kSceneName);

    error.clear();
    if (!ir::SceneLoader(world).instantiate(kTemplate, nullptr, nullptr, nullptr, &error) &&
        !namesItsPlace(error, templateFile))
        refusedWithoutPlace(error, templateFile);

    for (int i = 0; i < kFrames && world.fatalError().empty(); ++i) world.step();
    ir::RenderFrame frame;
    render.build(frame, 1.0f);
    return 0;
}
