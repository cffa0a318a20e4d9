/*
 * Simulates particles on the CPU and hands them to the frame as one batch per system. prepare()
 * settles the settings and storage once, before particles are made; onFrame() turns rate and time
 * into whole particles, then moves, ages and removes them; submit() derives size and colour from
 * age. Per-frame emission and bursts both go through Emit(), which keeps the list within
 * maxParticles. The dot texture, the preset materials and a pool of spare particle lists are
 * shared between systems through function statics.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace ir {

// Pairs each name with its enumerator's value, from None as 0 to Splash as 6, so reordering the
// enum needs the same change here. The table is static because the returned span only points into
// it.
std::span<const std::pair<const char*, int>> enumNames(ParticlePreset) {
    static const std::array<std::pair<const char*, int>, 7> names = {{
        {"none", 0},
        {"fire", 1},
        {"smoke", 2},
        {"sparks", 3},
        {"rain", 4},
        {"snow", 5},
        {"splash", 6},
    }};
    return names;
}

IR_COMPONENT(ParticleSystem) {
    c.inherit<Renderer>();
    c.field("preset", &ParticleSystem::preset);
    c.field("emitting", &ParticleSystem::emitting);
    c.field("rate", &ParticleSystem::rate);
    c.field("maxParticles", &ParticleSystem::maxParticles);
    c.field("lifetime", &ParticleSystem::lifetime);
    c.field("speed", &ParticleSystem::speed);
    c.field("direction", &ParticleSystem::direction);
    c.field("spread", &ParticleSystem::spread);
    c.field("shapeSize", &ParticleSystem::shapeSize);
    c.field("startSize", &ParticleSystem::startSize);
    c.field("endSize", &ParticleSystem::endSize);
    c.field("startColor", &ParticleSystem::startColor);
    c.field("endColor", &ParticleSystem::endColor);
    c.field("gravity", &ParticleSystem::gravity);
    c.field("drag", &ParticleSystem::drag);
    c.field("rateScale", &ParticleSystem::rateScale);
    c.field("sizeScale", &ParticleSystem::sizeScale);
    c.field("burst", &ParticleSystem::burst);
    c.op("Play", &ParticleSystem::Play);
    c.op("Stop", &ParticleSystem::Stop);
    c.op("Emit", &ParticleSystem::Emit);
}

namespace {
// A soft round dot, white with the falloff in alpha: every particle look tints it.
std::shared_ptr<Texture> softDot() {
    static std::shared_ptr<Texture> dot = [] {
        auto t = std::make_shared<Texture>(32, 32, glm::vec4(1, 1, 1, 0));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Maps pixel centres to -1..1: x = 0 gives about -0.97 and x = 31 about 0.97,
                // which centres the dot between pixels 15 and 16.
                float dx = (static_cast<float>(x) + 0.5f) / 16.0f - 1.0f;
                float dy = (static_cast<float>(y) + 0.5f) / 16.0f - 1.0f;
                float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                // Squaring the falloff softens the rim: halfway out a is 0.5 and the stored alpha
                // is 63.
                t->setPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(a * a * 255)});
            }
        t->setName("particle dot");
        t->setWrap(TextureWrap::Clamp);
        return t;
    }();
    return dot;
}

// Keeps one material per blend kind, made on first use. Systems that take it share the same
// object, so changing it through one of them shows in the others.
std::shared_ptr<Material> presetMaterial(bool additive) {
    static std::shared_ptr<Material> mats[2];
    auto& m = mats[additive ? 1 : 0];
    if (!m) {
        m = std::make_shared<Material>(additive ? "particles additive" : "particles alpha",
                                       additive ? "Particles/Additive" : "Particles/Alpha Blended");
        m->setTexture("_MainTex", softDot());
    }
    return m;
}
}  // namespace

// Must run only once per system, because the scales at the end multiply the fields in place and a
// second run would apply them again. With no preset it returns before that point, so rateScale and
// sizeScale then change nothing.
void ParticleSystem::applyPreset() {
    if (preset == ParticlePreset::None) return;
    // A preset fills in what the file left at the component's defaults.
    static const ParticleSystem defaults;
    struct Look {
        float rate;
        Vec2 lifetime, speed;
        float spread, startSize, endSize, gravity, drag;
        Color startColor, endColor;
        Vec3 direction, shapeSize;
        int maxParticles;
        bool additive;
    };
    // Starts from the current values, so a field the chosen preset does not set is later filled
    // with itself and stays as it was, as drag does for Fire.
    Look l{rate, lifetime,   speed,    spread,    startSize, endSize,      gravity,
           drag, startColor, endColor, direction, shapeSize, maxParticles, false};
    switch (preset) {
        case ParticlePreset::None:
            return;
        case ParticlePreset::Fire:
            l.rate = 40, l.lifetime = {0.4f, 0.8f}, l.speed = {1.5f, 3.0f}, l.spread = 12;
            // Negative gravity lifts: onFrame() turns -0.2 into about 1.96 units per second
            // squared upwards.
            l.startSize = 1.0f, l.endSize = 0.3f, l.gravity = -0.2f;
            l.startColor = {1.0f, 0.75f, 0.25f, 1.0f}, l.endColor = {0.9f, 0.15f, 0.05f, 0.0f};
            l.additive = true;
            break;
        case ParticlePreset::Smoke:
            // Many soft puffs that rise on their own warmth, spread, slow down and thin out as
            // they grow paler: one big dark puff reads as a disc, not as smoke.
            l.rate = 30, l.lifetime = {1.4f, 2.4f}, l.speed = {1.2f, 3.0f}, l.spread = 40;
            l.startSize = 0.7f, l.endSize = 2.2f, l.drag = 0.7f, l.gravity = -0.12f;
            l.startColor = {0.30f, 0.28f, 0.26f, 0.55f}, l.endColor = {0.62f, 0.62f, 0.63f, 0.0f};
            l.maxParticles = 400;
            break;
        case ParticlePreset::Sparks:
            l.rate = 30, l.lifetime = {0.2f, 0.5f}, l.speed = {4.0f, 9.0f}, l.spread = 60;
            l.startSize = 0.25f, l.endSize = 0.05f, l.gravity = 1.0f;
            l.startColor = {1.0f, 0.9f, 0.5f, 1.0f}, l.endColor = {1.0f, 0.4f, 0.1f, 0.0f};
            l.additive = true;
            break;
        case ParticlePreset::Rain:
            l.rate = 400, l.lifetime = {0.8f, 1.0f}, l.speed = {30.0f, 35.0f}, l.spread = 3;
            // 400 a second living at most one second means about 400 drops alive, which the limit
            // of 600 leaves room for.
            l.direction = {0, -1, 0}, l.shapeSize = {60, 1, 120}, l.maxParticles = 600;
            l.startSize = 0.15f, l.endSize = 0.15f;
            l.startColor = {0.7f, 0.75f, 0.85f, 0.6f}, l.endColor = {0.7f, 0.75f, 0.85f, 0.6f};
            break;
        case ParticlePreset::Snow:
            l.rate = 150, l.lifetime = {4.0f, 6.0f}, l.speed = {2.0f, 3.5f}, l.spread = 20;
            // 150 a second times the longest life of 6 seconds is 900, so the limit just covers
            // steady snowfall.
            l.direction = {0, -1, 0}, l.shapeSize = {60, 1, 120}, l.maxParticles = 900;
            l.startSize = 0.35f, l.endSize = 0.3f;
            l.startColor = {1, 1, 1, 0.9f}, l.endColor = {1, 1, 1, 0.6f};
            break;
        case ParticlePreset::Splash:
            l.rate = 60, l.lifetime = {0.3f, 0.6f}, l.speed = {3.0f, 6.0f}, l.spread = 35;
            l.startSize = 0.4f, l.endSize = 0.9f, l.gravity = 1.0f;
            l.startColor = {0.75f, 0.85f, 1.0f, 0.8f}, l.endColor = {0.85f, 0.9f, 1.0f, 0.0f};
            break;
    }
    // With Fire, a rate still at the default 20 becomes 40, while a rate of 25 stays 25.
    auto fill = [](auto& field, const auto& defaultValue, const auto& presetValue) {
        if (field == defaultValue) field = presetValue;
    };
    fill(rate, defaults.rate, l.rate);
    fill(lifetime, defaults.lifetime, l.lifetime);
    fill(speed, defaults.speed, l.speed);
    fill(spread, defaults.spread, l.spread);
    fill(startSize, defaults.startSize, l.startSize);
    fill(endSize, defaults.endSize, l.endSize);
    fill(gravity, defaults.gravity, l.gravity);
    fill(drag, defaults.drag, l.drag);
    fill(startColor, defaults.startColor, l.startColor);
    fill(endColor, defaults.endColor, l.endColor);
    fill(direction, defaults.direction, l.direction);
    fill(shapeSize, defaults.shapeSize, l.shapeSize);
    fill(maxParticles, defaults.maxParticles, l.maxParticles);
    // The scales come after the fill, so they also act on values set by hand: Fire with rate 25
    // and rateScale 2 ends at 50. Scaling earlier would make a default look like a hand-set value
    // and block the preset.
    rate *= rateScale;
    startSize *= sizeScale;
    endSize *= sizeScale;
    if (!sharedMaterial_) sharedMaterial_ = presetMaterial(l.additive);
}

namespace {
// Particle lists of systems that are gone, kept for the next ones: a trail or an explosion made
// for every shot would otherwise allocate its list each time.
template <class List>
std::vector<List>& spareLists() {
    static auto* spare = new std::vector<List>;  // never destroyed: systems may outlive statics
    return *spare;
}
constexpr std::size_t kSpareLists = 128;
}  // namespace

// Gives the list's storage to the pool, where prepare() of a later system can pick it up. A list
// that never allocated is not worth keeping, and once 128 spares are waiting the storage is simply
// freed.
ParticleSystem::~ParticleSystem() {
    auto& spare = spareLists<std::vector<P>>();
    if (particles_.capacity() == 0 || spare.size() >= kSpareLists) return;
    particles_.clear();
    spare.push_back(std::move(particles_));
}

void ParticleSystem::onLoaded() {
    prepare();
}

// Takes random numbers from the world in place of the default seed of 1. The prepare() call does
// nothing if onLoaded() has already made it.
void ParticleSystem::onCreate() {
    rng_ = world().makeRng();
    prepare();
}

void ParticleSystem::prepare() {
    if (prepared_) return;
    prepared_ = true;
    applyPreset();
    if (!sharedMaterial_) sharedMaterial_ = presetMaterial(false);
    // A negative limit becomes 0 here; cast to an unsigned size it would turn into an enormous
    // reserve.
    maxParticles = std::clamp(maxParticles, 0, 20000);
    const auto wanted = static_cast<std::size_t>(maxParticles);
    // The smallest spare list that fits: a small system taking a big list would leave the next
    // big one to allocate, and the spares would fill up with big lists while allocations go on.
    auto& spare = spareLists<std::vector<P>>();
    // An index equal to the pool's size stands for no fitting list found yet.
    std::size_t best = spare.size();
    for (std::size_t i = 0; i < spare.size(); ++i)
        if (spare[i].capacity() >= wanted &&
            (best == spare.size() || spare[i].capacity() < spare[best].capacity()))
            best = i;
    if (best != spare.size()) {
        particles_ = std::move(spare[best]);
        // The last spare fills the gap so that removal needs no shifting; the check avoids moving
        // a list onto itself when the chosen one is last.
        if (best + 1 != spare.size()) spare[best] = std::move(spare.back());
        spare.pop_back();
    }
    // Does nothing when a spare was taken, since its capacity already fits.
    particles_.reserve(wanted);
}

void ParticleSystem::onActivated() {
    Renderer::onActivated();
    if (burst > 0) Emit(burst);
}

// The fraction in pending_ goes as well, so a reactivated system starts counting its emission from
// zero.
void ParticleSystem::onDeactivated() {
    Renderer::onDeactivated();
    particles_.clear();
    pending_ = 0;
}

void ParticleSystem::spawnOne() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    SceneObject& o = object();
    Vec3 local{rng_.range(-0.5f, 0.5f) * shapeSize.x, rng_.range(-0.5f, 0.5f) * shapeSize.y,
               rng_.range(-0.5f, 0.5f) * shapeSize.z};
    // A zero direction cannot be normalised, so it falls back to straight up.
    Vec3 dir = glm::length(direction) > 1e-6f ? glm::normalize(direction) : Vec3(0, 1, 0);
    // A random direction within the spread cone around `dir`.
    Vec3 side =
        std::abs(dir.y) < 0.9f ? glm::normalize(glm::cross(dir, Vec3(0, 1, 0))) : Vec3(1, 0, 0);
    // The tilt leans dir by up to spread degrees, then the turn swings the result around dir. The
    // order matters: turning first would leave dir where it is. For a nearly vertical dir the
    // cross product with up shrinks towards zero, hence the fixed x axis for side.
    Quat tilt = angleAxis(rng_.range(0.0f, spread), side);
    Quat turn = angleAxis(rng_.range(0.0f, 360.0f), dir);
    Vec3 v = o.transformDirection(turn * (tilt * dir)) * rng_.range(speed.x, speed.y);
    particles_.push_back({o.transformPoint(local), v, 0.0f, rng_.range(lifetime.x, lifetime.y),
                          rng_.range(0.8f, 1.2f)});
}

// A negative count or a full list leaves the loop nothing to do. With maxParticles 200 and 150
// alive, a request for 80 makes 50.
void ParticleSystem::Emit(int count) {
    // No further than there is room for: a count from a file or a message can be anything.
    count = std::min(count, maxParticles - static_cast<int>(particles_.size()));
    for (int i = 0; i < count; ++i) spawnOne();
}

void ParticleSystem::onFrame() {
    float dt = Time::deltaTime();
    if (dt <= 0) return;
    if (emitting) {
        // Carries the fraction between frames: rate 40 at a dt of 0.016 adds 0.64, so the first
        // frame emits none and the second reaches 1.28, emits one and keeps 0.28.
        pending_ += rate * dt;
        // The negated test also catches NaN, which fails every comparison.
        if (!(pending_ > 0)) pending_ = 0;  // a negative or overflowing rate emits nothing
        const float whole = std::floor(pending_);
        pending_ -= whole;
        // Converting a float beyond int's range is undefined, so huge values go in as a billion
        // and Emit() cuts them to the room left.
        Emit(whole < 1e9f ? static_cast<int>(whole) : 1000000000);
    }
    Vec3 g(0, -9.81f * gravity, 0);
    // Drag 0.7 at a dt of 0.1 keeps 93% of the velocity. The clamp stops a long frame from
    // reversing it.
    float keep = std::clamp(1.0f - drag * dt, 0.0f, 1.0f);
    // Particles emitted above are moved and aged in this same pass. Velocity changes first, so the
    // step uses the new one.
    for (P& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const P& p) { return p.age >= p.life; });
}

// Particles are stored in world space, so each position is brought back into the object's axes
// before it widens the box.
Bounds ParticleSystem::localBounds() const {
    Bounds b;
    Mat4 toLocal = object().worldToLocal();
    for (const P& p : particles_) b.encapsulate(Vec3(toLocal * Vec4(p.position, 1.0f)));
    return b;
}

// The world matrix goes unused because the positions are already in world space.
void ParticleSystem::submit(RenderFrame& frame, const Mat4&) const {
    const Material* m = drawnMaterial();
    if (!m || particles_.empty()) return;
    frame.beginParticles(*m, 1u << (object().layer() & 31));
    Vec4 c0 = startColor.vec(), c1 = endColor.vec();
    for (const P& p : particles_) {
        // The fallback avoids dividing by a zero life. At age 0.5 of a 2 second life t is 0.25, so
        // a size going from 0.7 to 2.2 is 1.075 before jitter.
        float t = p.life > 0 ? p.age / p.life : 1.0f;
        frame.addParticle(p.position, (startSize + (endSize - startSize) * t) * p.sizeJitter,
                          c0 + (c1 - c0) * t);
    }
}

}  // namespace ir
