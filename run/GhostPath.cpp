/*
 * Interpolates a recorded run for playback and stores it on disk as a framed, checked binary.
 * saveGhostPath encodes and writes; loadGhostPath reads with a size limit and decodes. The encoder
 * and decoder must handle the same fields in the same order, since the body carries no field tags.
 * Decoding, loading and saving report failure through the returned text, where an empty string
 * means success.
 */
#include "run/GhostPath.h"

#include <cerrno>
#include <cmath>
#include <filesystem>

#include "platform/runtime/Bytes.h"
#include "platform/runtime/FileRead.h"
#include "platform/runtime/FileWrite.h"

namespace ir {

namespace {
constexpr std::string_view kMagic{"IRGHOST\x1a", 8};
constexpr int kMaxSampleSteps = 1000;
// Far past any road a run can drive, and small enough that a step between two samples, and
// the blend along it, stay finite.
constexpr float kMaxCoordinate = 1e9f;
constexpr int kMaxVehicle = 1000;
}  // namespace

bool GhostPath::poseAt(std::int64_t steps, GhostSample& out) const {
    if (steps < 0 || sampleSteps <= 0) return false;
    const std::int64_t i = steps / sampleSteps;
    // The last sample has no successor to blend with, so it is returned only at its exact step.
    // With 3 samples 5 steps apart, step 10 gives samples[2] and step 11 is past the end; a path
    // without samples fails here too.
    if (i + 1 >= static_cast<std::int64_t>(samples.size())) {
        if (i + 1 != static_cast<std::int64_t>(samples.size()) || steps % sampleSteps) return false;
        out = samples.back();
        return true;
    }
    // Step 7 at 5 steps per sample gives i = 1 and t = 0.4, so the pose lies 40% of the way from
    // samples[1] to samples[2].
    const float t = static_cast<float>(steps % sampleSteps) / static_cast<float>(sampleSteps);
    const GhostSample& a = samples[static_cast<std::size_t>(i)];
    const GhostSample& b = samples[static_cast<std::size_t>(i) + 1];
    out.position = a.position + (b.position - a.position) * t;
    out.yaw = a.yaw + (b.yaw - a.yaw) * t;
    return true;
}

std::string encodeGhostPath(const GhostPath& path) {
    bytes::Writer w;
    w.varint(static_cast<std::uint64_t>(path.vehicle));
    w.f32(path.distance);
    w.varint(static_cast<std::uint64_t>(path.sampleSteps));
    w.varint(path.samples.size());
    for (const GhostSample& s : path.samples) {
        w.f32(s.position.x);
        w.f32(s.position.y);
        w.f32(s.position.z);
        w.f32(s.yaw);
    }
    return bytes::frame(kMagic, kGhostFormat, w.data());
}

std::string decodeGhostPath(std::string_view file, GhostPath& out) {
    std::string_view body;
    std::string why;
    if (!bytes::unframe(file, kMagic, kGhostFormat, "a best run", body, why)) return why;
    bytes::Reader r(body);
    std::uint64_t vehicle, steps, count;
    // Filled locally and moved to out only at the end, so a rejected file leaves out untouched.
    GhostPath p;
    if (!r.varint(vehicle) || vehicle > kMaxVehicle || !r.f32(p.distance) ||
        !std::isfinite(p.distance) || p.distance < 0 || !r.varint(steps) || steps == 0 ||
        steps > kMaxSampleSteps)
        return "bad header (vehicle, distance or steps per sample)";
    p.vehicle = static_cast<int>(vehicle);
    p.sampleSteps = static_cast<int>(steps);
    // Each sample is four 4-byte floats, so 3 samples need exactly 48 bytes left. The cap comes
    // before the multiplication, which then cannot overflow, and both checks come before the
    // resize, so a false count never causes a huge allocation.
    if (!r.varint(count) || count == 0 || count > kMaxGhostSamples || count * 16 != r.remaining())
        return "bad count of samples";
    p.samples.resize(static_cast<std::size_t>(count));
    for (GhostSample& s : p.samples) {
        float v[4];
        for (float& f : v)
            if (!r.f32(f) || !std::isfinite(f) || std::fabs(f) > kMaxCoordinate)
                return "bad sample " + std::to_string(&s - p.samples.data());
        s.position = {v[0], v[1], v[2]};
        s.yaw = v[3];
    }
    out = std::move(p);
    return "";
}

std::string ghostFile(const std::string& folder, int vehicle) {
    return folder + "/best-run-" + std::to_string(vehicle) + ".ghost";
}

std::string loadGhostPath(const std::string& path, GhostPath& out, bool& found) {
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling link counts as found and goes on
    // to the read.
    found = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
    if (!found) return "";
    std::string data, why;
    // kMaxGhostSamples samples take 13,824,000 bytes, which leaves room for the header under this
    // limit.
    if (!readWholeFile(path, data, why, kMaxGhostBytes)) return path + ": " + why;
    if (std::string e = decodeGhostPath(data, out); !e.empty()) return path + ": " + e;
    return "";
}

std::string saveGhostPath(const std::string& path, const GhostPath& ghost) {
    std::string why;
    if (!writeFileAtomically(path, encodeGhostPath(ghost), why))
        return path + ": cannot be written: " + why;
    return "";
}

}  // namespace ir
