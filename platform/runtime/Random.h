#pragma once
// Seeded pseudo-random generators. Every draw of a run comes from generators derived from one
// run seed, so a seed replays the same run. Integer ranges exclude the upper bound; float ranges
// include both bounds.
#include <cstdint>

#include "platform/runtime/Math.h"

namespace ir {

class Rng {
  public:
    explicit Rng(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    std::uint32_t next();
    // [lo, hi); lo when hi <= lo.
    int range(int lo, int hi);
    // [lo, hi], both bounds reachable.
    float range(float lo, float hi);
    float value() { return range(0.0f, 1.0f); }
    Vec3 insideUnitSphere();
    Vec2 insideUnitCircle();
    Vec3 onUnitSphere();

  private:
    std::uint64_t state_[2];
};

// Mixes a seed and a stream number into an independent seed.
std::uint64_t deriveSeed(std::uint64_t seed, std::uint64_t stream);

// The current world's main generator (a fresh fixed-seed one when no world runs).
namespace Random {
int range(int lo, int hi);
float range(float lo, float hi);
float value();
Vec3 insideUnitSphere();
}  // namespace Random

}  // namespace ir
