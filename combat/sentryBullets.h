#pragma once
// A turret's self-propelled bullet: pushed once along world -z at its start; whatever it hits
// leaves play, except the ground, the road and the player vehicle, and the player vehicle is
// slowed to 50.
#include "platform/runtime/Component.h"
#include "platform/runtime/FieldCodec.h"

namespace ir {

struct Collision;

class sentryBullets : public Component {
  public:
    ResourcePath explosion;

    void onCreate();
    void onStart();
    void onCollisionBegin(const Collision& collision);
    void Kill();

  private:
    bool killed_ = false;
};

}  // namespace ir
