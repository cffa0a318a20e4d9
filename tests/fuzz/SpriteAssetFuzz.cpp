// Any bytes as a sprite-animation asset (resources/animations/NAME.yaml, as the sprite-sheet
// tool writes them). The reader refuses them with one error naming FILE:LINE:COLUMN, or gives
// an asset whose every event has frames.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "animation/AnimationAsset.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"
#include "tests/fuzz/FuzzFile.h"

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "fuzz_sprite_asset: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name = "resources/animations/fuzz.yaml";
    ir::fuzz::writeFile(ir::fuzz::scratchFile(name), data, size);
    ir::World world(ir::WorldConfig{ir::fuzz::scratchRoot(name), 1, 0.02f});
    ir::LogCapture log;
    ir::anim::AnimationAsset::ClearCache();
    const auto asset = ir::anim::AnimationAsset::Load("animations/fuzz");
    if (!asset) {
        if (!log.contains("fuzz.yaml:", ir::LogLevel::Error))
            broken("a refused asset must name its file and place");
        return 0;
    }
    for (int e = 0; e < asset->eventCount(); ++e)
        if ((*asset)[e].frameCount() < 1) broken("an event without frames");
    ir::anim::AnimationAsset::ClearCache();
    return 0;
}
