#pragma once
// A rocket: where it lands it slows the player vehicle to 50, explodes at road height and hands
// the view back to the main camera (unless it is tagged "tagBullet").
#include "combat/ProjectileSupport.h"

namespace ir {

struct Collision;

class Rocket : public LauncherRound {
  public:
    void onCollisionBegin(const Collision& collision);
};

}  // namespace ir
