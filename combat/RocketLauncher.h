#pragma once
// A small launcher with its own reload time and ammunition, fired by the named message "Fire"
// (turrets send it while aimed). Each launch creates the projectile at "shoot_point" and keeps it
// from hitting the launcher's own vehicle or turret.
#include "platform/runtime/Component.h"
#include "platform/runtime/FieldCodec.h"
#include "platform/runtime/Handle.h"

namespace ir {

class RocketLauncher : public Component {
  public:
    ResourcePath projectile;  // a template with a rigid body
    float reloadTime = 0.5f;  // seconds between two launches
    float ammoCount = 100;    // launches left, never refilled
    float lastShot = -10;     // game-clock seconds of the last launch
    ObjectRef trSpawnPoint;   // "shoot_point": below the launcher first, else in the scene

    void onStart();
    void Fire();

  private:
    bool warnedNoSpawn_ = false;
};

}  // namespace ir
