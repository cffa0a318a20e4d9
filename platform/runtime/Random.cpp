/*
 * Produces repeatable random numbers: splitmix spreads a seed over the two state words, next()
 * advances them by one step, and the range and point draws are built on next(). A generator is one
 * sequence, so adding or dropping a draw shifts what follows it. The free functions draw from the
 * current world's generator.
 */
#include "platform/runtime/Random.h"

#include <cmath>

#include "platform/runtime/World.h"

namespace ir {

static std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t deriveSeed(std::uint64_t seed, std::uint64_t stream) {
    std::uint64_t x = seed ^ (stream * 0xd1b54a32d192ed03ULL);
    return splitmix(x);
}

void Rng::reseed(std::uint64_t seed) {
    std::uint64_t x = seed;
    state_[0] = splitmix(x);
    state_[1] = splitmix(x);
    // An all-zero state would yield zeros for ever.
    if (state_[0] == 0 && state_[1] == 0) state_[1] = 1;
}

// xoroshiro128+ upper bits: fast, and good enough for gameplay draws.
std::uint32_t Rng::next() {
    std::uint64_t s0 = state_[0], s1 = state_[1];
    std::uint64_t result = s0 + s1;
    s1 ^= s0;
    state_[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
    state_[1] = (s1 << 37) | (s1 >> 27);
    return static_cast<std::uint32_t>(result >> 32);
}

int Rng::range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    // Lemire's multiply-shift with rejection keeps every value equally likely.
    std::uint64_t m = static_cast<std::uint64_t>(next()) * span;
    // The high half of the product is the result and the low half decides rejection: with a span
    // of 6, a draw of 0x80000000 gives 3.
    std::uint32_t low = static_cast<std::uint32_t>(m);
    if (low < span) {
        // 2^32 leaves a remainder of 4 for a span of 6, so products whose low half is below 4 are
        // drawn again.
        std::uint32_t threshold = static_cast<std::uint32_t>((0x100000000ULL - span) % span);
        while (low < threshold) {
            m = static_cast<std::uint64_t>(next()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(lo + static_cast<std::int64_t>(m >> 32));
}

float Rng::range(float lo, float hi) {
    // 24 bits over [0, 2^24 - 1] so both ends come out exactly.
    float u = static_cast<float>(next() >> 8) / 16777215.0f;
    float v = lo + (hi - lo) * u;
    return u >= 1.0f ? hi : v;
}

Vec3 Rng::insideUnitSphere() {
    for (;;) {
        // Braces evaluate left to right, so x, y and z take their draws in a fixed order.
        Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec2 Rng::insideUnitCircle() {
    for (;;) {
        Vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Rng::onUnitSphere() {
    for (;;) {
        Vec3 p = insideUnitSphere();
        float l = glm::length(p);
        if (l > 1e-4f) return p / l;
    }
}

namespace Random {
static Rng& rng() {
    // One generator for the whole process: draws without a world continue its sequence.
    static Rng fallback(1);
    World* w = World::currentOrNull();
    return w ? w->rng() : fallback;
}
int range(int lo, int hi) {
    return rng().range(lo, hi);
}
float range(float lo, float hi) {
    return rng().range(lo, hi);
}
float value() {
    return rng().value();
}
Vec3 insideUnitSphere() {
    return rng().insideUnitSphere();
}
}  // namespace Random

}  // namespace ir
