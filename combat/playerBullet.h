#pragma once
// The general projectile of the weapons: on a solid contact with anything but a part of an
// obstacle it leaves a small explosion from the track spawner's pool and removes itself, ending
// any projectile camera shot on the way.
#include <array>
#include <utility>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace ir {

class Camera;
class GameObjectPool;
struct Collision;

class playerBullet : public Component {
  public:
    enum class bulletType : int {
        player_bullet = 0,
        player_grenade = 1,
        player_rocket = 2,
        player_missile = 3,
        enemy_bullet = 4,
        enemy_grenade = 5,
        enemy_rocket = 6,
        enemy_missile = 7,
    };
    // The member name, as the contact log line shows it.
    static const char* nameOf(bulletType type);

    bulletType bullettype = bulletType::player_bullet;
    ObjectRef objCreateTrack;  // "scriptObject"
    Ref<Camera> camAni;        // the camera of "camAni", if there is one

    // The spawner's small-explosion pool; null without a spawner (or before it built its pools).
    GameObjectPool* smallExpPool() const;

    void onCreate();
    void onCollisionBegin(const Collision& collision);

    void Kill();
    void stopCam();

  private:
    bool killed_ = false;  // one explosion per projectile, however many contacts its step has
};

const std::array<std::pair<const char*, int>, 8>& enumNames(playerBullet::bulletType);

}  // namespace ir
