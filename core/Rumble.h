#pragma once
// What the player feels through a game controller: hits on the vehicle and explosions near it.
// Nothing while the rumble option is off.
#include "platform/runtime/Math.h"

namespace ir {

class World;

constexpr float kHitRumbleSeconds = 0.25f;
constexpr float kExplosionRumbleSeconds = 0.4f;
constexpr float kExplosionFeltWithin = 30;  // units from the player vehicle

// A hit that took `damage` life points: harder for more.
void rumbleHit(int damage);
// An explosion at `at`: the closer to the player vehicle ("playertruck") the stronger, nothing
// beyond kExplosionFeltWithin or without a player vehicle.
void rumbleExplosion(const World& world, Vec3 at);

}  // namespace ir
