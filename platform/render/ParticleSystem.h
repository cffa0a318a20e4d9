#pragma once
// A particle emitter drawn as camera-facing quads: fire, smoke, sparks, rain, snow and water
// splashes come as presets; every value can also be set by hand, and a value set by hand wins
// over the preset's (a value equal to the component's default counts as not set). Particles live
// in world space (they stay behind a moving emitter) and move on scaled time, so they freeze
// with the game.
#include <memory>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/runtime/Random.h"

namespace ir {

enum class ParticlePreset { None, Fire, Smoke, Sparks, Rain, Snow, Splash };

class ParticleSystem : public Renderer {
  public:
    ParticlePreset preset = ParticlePreset::None;
    bool emitting = true;  // emission on/off
    float rate = 20.0f;    // particles per second
    int maxParticles = 200;
    Vec2 lifetime{1.0f, 1.5f};         // seconds, min..max
    Vec2 speed{1.0f, 2.0f};            // world units per second, min..max
    Vec3 direction{0, 1, 0};           // in the emitter's own axes
    float spread = 15.0f;              // degrees around the direction
    Vec3 shapeSize{0.2f, 0.2f, 0.2f};  // box the particles start in, emitter axes
    float startSize = 0.5f, endSize = 1.0f;
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
    float gravity = 0.0f;    // multiple of 9.81 down
    float drag = 0.0f;       // velocity lost per second, 0..1
    float rateScale = 1.0f;  // applied on top of a preset
    float sizeScale = 1.0f;
    // Particles thrown at once each time the system becomes active (explosions). A system that
    // goes inactive drops its particles, so a pooled effect comes back clean.
    int burst = 0;

    bool emissionEnabled() const { return emitting; }
    void setEmissionEnabled(bool on) { emitting = on; }
    void Play() { emitting = true; }
    void Stop() { emitting = false; }
    void Clear() { particles_.clear(); }
    void Emit(int count);
    int particleCount() const { return static_cast<int>(particles_.size()); }

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;
    ~ParticleSystem() override;

    void onLoaded();
    void onCreate();
    void onActivated();
    void onDeactivated();
    void onFrame();
    Bounds localBounds() const override;
    void submit(RenderFrame& frame, const Mat4& world) const override;

  private:
    struct P {
        Vec3 position, velocity;
        float age, life, sizeJitter;
    };
    void applyPreset();
    // The preset, the material and room for maxParticles, once: when loaded, or when created
    // for a system added in play.
    void prepare();
    void spawnOne();

    std::vector<P> particles_;
    Rng rng_{1};
    float pending_ = 0;
    bool prepared_ = false;
};

std::span<const std::pair<const char*, int>> enumNames(ParticlePreset);

}  // namespace ir
