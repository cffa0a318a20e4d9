#pragma once
// The path of a vehicle through one run, as the ghost drives it again: the vehicle's position
// (relative to where it started) and heading, sampled every kSampleSteps physics steps of the
// run (0.1 s of game time; a paused run takes none). A best run is kept per vehicle in the
// user's data folder as "best-run-N.ghost" (bytes::frame, magic "IRGHOST\x1a", format
// kGhostFormat; body: vehicle, distance (f32), steps per sample, sample count, then x y z yaw
// (f32) for each sample), written atomically.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Math.h"

namespace ir {

inline constexpr std::uint16_t kGhostFormat = 1;
// A day of driving at ten samples a second; 16 MB.
inline constexpr std::size_t kMaxGhostSamples = 864'000;
inline constexpr std::uint64_t kMaxGhostBytes = 16ull << 20;

struct GhostSample {
    Vec3 position{0, 0, 0};  // relative to the start of the run
    float yaw = 0;           // degrees
};

struct GhostPath {
    static constexpr int kSampleSteps = 5;
    int vehicle = 0;
    float distance = 0;  // the run's distance (RunState::runDistance) at its end
    int sampleSteps = kSampleSteps;
    std::vector<GhostSample> samples;

    // The pose after `steps` physics steps, between the two samples around it; false once the
    // path has ended.
    bool poseAt(std::int64_t steps, GhostSample& out) const;
};

std::string encodeGhostPath(const GhostPath& path);
// "" when `bytes` is a best run (then in `out`), else what is wrong with it. Safe on any bytes.
std::string decodeGhostPath(std::string_view bytes, GhostPath& out);

// "<folder>/best-run-<vehicle>.ghost"
std::string ghostFile(const std::string& folder, int vehicle);
// "" also when there is no file (then `found` is false); "PATH: what is wrong" otherwise.
std::string loadGhostPath(const std::string& path, GhostPath& out, bool& found);
std::string saveGhostPath(const std::string& path, const GhostPath& ghost);

}  // namespace ir
