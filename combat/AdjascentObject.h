#pragma once
// One loose part of a multi-part obstacle or enemy vehicle: when its parent detonates it gets
// "DetonateChild" and flies off in a random direction, spinning, with a small explosion from the
// track spawner's pool; it restores itself when deactivated. Expects its own Rigidbody (frozen
// while intact) and optionally a RotateObject and a sound source.
#include "platform/runtime/Component.h"
#include "platform/runtime/FieldCodec.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"

namespace ir {

class GameObjectPool;

class AdjascentObject : public Component {
  public:
    ResourcePath explosion;    // its presence enables the part's small explosion
    Vec3 ForceDirection{0};    // drawn at each detonation
    float ForceVolume = 1000;  // N over one physics step; redrawn at each detonation
    Vec3 actualPosition{0};
    Quat actualRotation{1, 0, 0, 0};

    // The spawner's small-explosion pool, or null without a spawner on "scriptObject". Looked up
    // through the spawner each time, since the spawner builds its pools when it starts.
    GameObjectPool* smallExpPool() const;

    void onActivated();
    void onDeactivated();

    void DetonateChild();
    void ResetObject();

  private:
};

}  // namespace ir
