#pragma once
// A rocket: where it lands it slows the player vehicle to 50, explodes at road height and hands
// the view back to the main camera (unless it is tagged "tagBullet").
#include "platform/runtime/Component.h"
#include "platform/runtime/FieldCodec.h"

namespace ir {

struct Collision;

class Rocket : public Component {
  public:
    ResourcePath explosion;

    void onCreate();
    void onCollisionBegin(const Collision& collision);
    void Kill();

  private:
    bool killed_ = false;
};

}  // namespace ir
