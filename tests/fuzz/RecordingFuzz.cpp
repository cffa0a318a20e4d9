// Any bytes as a run recording (--replay FILE) and as a kept best run (the ghost's file). Half
// the inputs get a correct checksum first, so that the readers past the framing are reached
// too. A refusal is one line and changes nothing; a recording that is read plays, a frame at a
// time, into the input system of a world.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/input/InputSystem.h"
#include "platform/input/Recording.h"
#include "platform/runtime/Bytes.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"
#include "run/GhostPath.h"

namespace {

constexpr std::int64_t kPlayedFrames = 64;

[[noreturn]] void broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

void checkRefusal(const std::string& error) {
    if (error.empty() || error.find('\n') != std::string::npos)
        broken("a refusal that is not one line", error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size > ir::bytes::kFrameOverhead && (data[size - 1] & 1)) {
        const std::uint32_t crc = ir::bytes::crc32(std::string_view(bytes).substr(0, size - 4));
        for (int i = 0; i < 4; ++i) bytes[size - 4 + i] = static_cast<char>(crc >> (8 * i));
    }

    ir::GhostPath ghost;
    ghost.distance = -1;
    if (const std::string e = ir::decodeGhostPath(bytes, ghost); !e.empty()) {
        checkRefusal(e);
        if (ghost.distance != -1) broken("a refused best run changed the output", e);
    } else {
        ir::GhostSample pose;
        for (std::int64_t s = 0; ghost.poseAt(s, pose) && s < 100000; s += 7)
            if (!std::isfinite(pose.position.x) || !std::isfinite(pose.position.y) ||
                !std::isfinite(pose.position.z) || !std::isfinite(pose.yaw))
                broken("a pose that is not finite", std::to_string(s));
    }

    ir::Recording rec;
    rec.scene = "untouched";
    if (const std::string e = ir::decodeRecording(bytes, rec); !e.empty()) {
        checkRefusal(e);
        if (rec.scene != "untouched") broken("a refused recording changed the output", e);
        return 0;
    }
    for (std::size_t i = 1; i < rec.frames.size(); ++i)
        if (rec.frames[i].frame <= rec.frames[i - 1].frame)
            broken("frames out of order", std::to_string(rec.frames[i].frame));
    if (!rec.frames.empty() && rec.frames.back().frame >= rec.frameCount)
        broken("a frame past the count", std::to_string(rec.frames.back().frame));
    // What the game writes of what it read reads back as the same.
    const std::string again = ir::encodeRecording(rec);
    ir::Recording back;
    if (const std::string e = ir::decodeRecording(again, back); !e.empty())
        broken("its own writing refused", e);
    if (ir::encodeRecording(back) != again) broken("read back differently", rec.scene);

    ir::LogCapture quiet;
    ir::World world(ir::WorldConfig{".", rec.seed, rec.frameSeconds});
    ir::InputSystem input(world, std::make_unique<ir::ReplaySource>(std::move(rec.frames)));
    for (std::int64_t f = 0; f < kPlayedFrames; ++f) world.step();
    return 0;
}
