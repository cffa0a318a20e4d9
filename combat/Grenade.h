#pragma once
// A grenade: flies straight along its own forward axis, explodes where it lands, tells the object
// it hit (the named message "ImHit" upwards from that collider, no receiver required, carrying
// grenadeInfo as one string "owner\ndamage") and pushes it. It removes itself after `lifetime`.
#include <array>
#include <span>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/FieldCodec.h"
#include "platform/runtime/Math.h"

namespace ir {

struct Collision;

class Grenade : public Component {
  public:
    float lifetime = 10;     // seconds after its start
    ResourcePath explosion;  // created at the point of impact
    float damage = 0;        // reported to the object hit
    float impactForce = 0;   // N·s given to the object hit
    float speed = 75;        // units per second along the forward axis
    Vec3 velocity{0};        // computed at start
    Vec3 direction{0};       // forward axis in world space, computed at start
    std::string ownersName;
    // [owner's name, damage as text], filled at the hit; fixed, so a pooled grenade's hit does
    // not allocate.
    std::array<std::string, 2> grenadeInfo;

    void onCreate();
    void onStart();
    void onCollisionBegin(const Collision& collision);

    // info[0] is the damage, info[1] the impact force; fewer values are refused with a log line.
    void SetUp(std::span<const float> info);
    void setPlayer(std::string pName);

  private:
    bool exploded_ = false;
};

}  // namespace ir
