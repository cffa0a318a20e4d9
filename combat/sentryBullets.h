#pragma once
// A turret's self-propelled bullet: pushed once along world -z at its start; whatever it hits
// leaves play, except the ground, the road and the player vehicle, and the player vehicle is
// slowed to 50.
#include "combat/ProjectileSupport.h"

namespace ir {

struct Collision;

class sentryBullets : public LauncherRound {
  public:
    void onStart();
    void onCollisionBegin(const Collision& collision);
};

}  // namespace ir
