// Any bytes as an input script (--input FILE). The reader refuses them with "FILE:LINE: ..." and
// keeps nothing, or gives events in frame order that a scripted source then plays, a frame at a
// time, into the input system of a world.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/script/ScriptedInput.h"
#include "platform/input/InputSystem.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace {

constexpr std::string_view kFile = "fuzz.txt";
// Frames to play: events beyond are checked but not played, so a line for frame 10^15 costs
// nothing.
constexpr std::int64_t kPlayedFrames = 64;

[[noreturn]] void broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

bool startsWithLine(const std::string& error) {
    if (error.rfind(std::string(kFile) + ":", 0) != 0) return false;
    std::size_t i = kFile.size() + 1;
    const std::size_t digits = i;
    while (i < error.size() && error[i] >= '0' && error[i] <= '9') ++i;
    return i > digits && error[digits] != '0' && error.compare(i, 2, ": ") == 0 &&
           error.size() > i + 2 && error.find('\n') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<ir::ScriptedEvent> events(1);
    const std::string error = ir::parseInputScript(text, kFile, events);
    if (!error.empty()) {
        if (!startsWithLine(error)) broken("refusal without its line", error);
        if (events.size() != 1) broken("a refused script changed the output", error);
        return 0;
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        const ir::ScriptedEvent& ev = events[i];
        if (ev.frame < 0 || (i > 0 && ev.frame < events[i - 1].frame))
            broken("events out of frame order", std::to_string(ev.frame));
        if (ev.line < 1) broken("an event without its line", std::to_string(ev.line));
    }

    ir::LogCapture quiet;
    ir::World world(ir::WorldConfig{".", 1, 0.02f});
    ir::InputSystem input(world, std::make_unique<ir::ScriptedInput>(std::move(events)));
    for (std::int64_t f = 0; f < kPlayedFrames; ++f) world.step();
    return 0;
}
