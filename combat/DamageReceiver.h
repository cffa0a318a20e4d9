#pragma once
// A generic holder of hit points: when they run out, its smoke starts and, after
// `detonationDelay`, "Detonate" goes to its object and everything below it, which darkens the
// wreck, throws it up spinning and leaves the smoke where it was.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace ir {

class ParticleSystem;

class DamageReceiver : public Component {
  public:
    static constexpr float kThrowForce = 2000;  // N over one physics step, upwards

    float hitPoints = 100;
    float detonationDelay = 0;  // seconds
    Color effectColor;
    Color effectSpecColor;
    Color effectEmissionColor;

    void ApplyDamage(float damage);
    void DelayedDetonate();
    void Detonate();

  private:
    // The first particle system below the object (not on it), inactive ones included.
    ParticleSystem* smoke() const;
};

}  // namespace ir
