#include <gtest/gtest.h>

#include "../runtime/RuntimeTestSupport.h"
#include "platform/render/ParticleSystem.h"

namespace ir::test {
namespace {

class ParticleSystemTest : public WorldTest {
  protected:
    ParticleSystem& system(const char* name) {
        SceneObject* o = world.find(name);
        if (!o) o = world.findIncludingInactive(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->getComponent<ParticleSystem>();
    }
};

// A file that names a preset and sets some values by hand keeps its own values: a rocket's
// smoke trail once got the preset's slow, sparse puffs whatever it asked for.
TEST_F(ParticleSystemTest, ValuesSetByHandWinOverThePresetAndScalesApplyOnTop) {
    loadText(R"(
objects:
  - name: plain
    components: [{ParticleSystem: {preset: smoke}}]
  - name: trail
    components:
      - ParticleSystem: {preset: smoke, rate: 90, lifetime: [0.5, 0.9], startColor: [1, 0, 0, 1]}
  - name: scaled
    components:
      - ParticleSystem: {preset: smoke, rate: 90, startSize: 2, rateScale: 2, sizeScale: 3}
)");
    const ParticleSystem& plain = system("plain");
    const ParticleSystem& trail = system("trail");
    const ParticleSystem& scaled = system("scaled");
    EXPECT_FLOAT_EQ(trail.rate, 90);
    EXPECT_EQ(trail.lifetime, Vec2(0.5f, 0.9f));
    EXPECT_EQ(trail.startColor.vec(), Vec4(1, 0, 0, 1));
    // What the trail did not set is the preset's.
    EXPECT_EQ(trail.endColor.vec(), plain.endColor.vec());
    EXPECT_FLOAT_EQ(trail.spread, plain.spread);
    EXPECT_NE(plain.rate, 90);
    EXPECT_NE(plain.lifetime, ParticleSystem().lifetime);
    EXPECT_FLOAT_EQ(scaled.rate, 180);
    EXPECT_FLOAT_EQ(scaled.startSize, 6);
    EXPECT_FLOAT_EQ(scaled.endSize, plain.endSize * 3);
}

// An explosion opens with its burst every time it is shown, and a pooled one comes back
// without what it showed last time.
TEST_F(ParticleSystemTest, BurstThrowsParticlesAtEachActivationAndHidingDropsThem) {
    loadText(R"(
objects:
  - name: blast
    active: false
    components:
      - ParticleSystem: {preset: fire, burst: 25, rate: 0, lifetime: [5, 5]}
)");
    ParticleSystem& ps = system("blast");
    SceneObject& o = ps.object();
    o.setActive(true);
    EXPECT_EQ(ps.particleCount(), 25);
    world.run(10);
    EXPECT_EQ(ps.particleCount(), 25) << "rate 0 emits nothing more";
    o.setActive(false);
    EXPECT_EQ(ps.particleCount(), 0);
    o.setActive(true);
    EXPECT_EQ(ps.particleCount(), 25);
}

}  // namespace
}  // namespace ir::test
