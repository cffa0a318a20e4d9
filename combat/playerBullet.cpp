/*
 * Ends a projectile at its first solid contact that is not with an obstacle. onCreate sets up
 * detection and looks up the camera, onCollisionBegin filters the contact and places the
 * explosion, and Kill does the removal, including the end of the camera shot. The killed_ flag
 * ties these together, because contacts can still be delivered after the projectile has been given
 * up.
 */
#include "combat/playerBullet.h"

#include <string>

#include "combat/ProjectileSupport.h"
#include "core/GameObjectPool.h"
#include "core/RunState.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

// The parameter only selects this overload by its type; its value is not used. The table is built
// on the first call and lives on, so the returned reference stays valid.
const std::array<std::pair<const char*, int>, 8>& enumNames(playerBullet::bulletType) {
    using T = playerBullet::bulletType;
    static const std::array<std::pair<const char*, int>, 8> names = {{
        {"player_bullet", static_cast<int>(T::player_bullet)},
        {"player_grenade", static_cast<int>(T::player_grenade)},
        {"player_rocket", static_cast<int>(T::player_rocket)},
        {"player_missile", static_cast<int>(T::player_missile)},
        {"enemy_bullet", static_cast<int>(T::enemy_bullet)},
        {"enemy_grenade", static_cast<int>(T::enemy_grenade)},
        {"enemy_rocket", static_cast<int>(T::enemy_rocket)},
        {"enemy_missile", static_cast<int>(T::enemy_missile)},
    }};
    return names;
}

// Searches by number: 2 gives "player_rocket", and a value outside the table, such as 9, gives
// "unknown".
const char* playerBullet::nameOf(bulletType type) {
    for (const auto& [name, value] : enumNames(bulletType{}))
        if (value == static_cast<int>(type)) return name;
    return "unknown";
}

IR_COMPONENT(playerBullet) {
    c.field("bullettype", &playerBullet::bullettype);
    c.field("objCreateTrack", &playerBullet::objCreateTrack);
    c.field("camAni", &playerBullet::camAni);
    c.op("Kill", &playerBullet::Kill);
    c.op("stopCam", &playerBullet::stopCam);
}

namespace {
const Vec3 kCamShotEndVelocity{0, -50, -1500};
}  // namespace

void playerBullet::onCreate() {
    projectile::useContinuousDetection(object());
    objCreateTrack = world().find("scriptObject");
    if (SceneObject* cam = world().find("camAni")) camAni = cam->getComponent<Camera>();
}

GameObjectPool* playerBullet::smallExpPool() const {
    return RunState::current().smallExplosions;
}

void playerBullet::onCollisionBegin(const Collision& collision) {
    if (killed_) return;
    // The check comes first so that the text is not put together when debug output is off.
    if (log::debugWanted()) log::debug(std::string("Collision Enter = ") + nameOf(bullettype));
    SceneObject* hit = collision.object;
    // Obstacles and enemy vehicles count hits through their own triggers.
    if (hit && hit->root()->compareTag("tagObstacles")) return;
    // Without a pool the explosion is left out, but the projectile is still removed.
    if (GameObjectPool* pool = smallExpPool())
        pool->SpawnRandom(projectile::firstContactPoint(collision, object()), Quat{1, 0, 0, 0});
    Kill();
}

void playerBullet::Kill() {
    if (killed_) return;
    // Set before the clean-up, so a repeated call by name or from another contact finds it and
    // returns.
    killed_ = true;
    projectile::stopTrail(object());
    object().setRotation(Quat{1, 0, 0, 0});
    if (auto* body = object().getComponent<Rigidbody>()) body->setVelocity(Vec3{0});
    stopCam();
    world().destroy(&object());
}

// Also registered as an operation, so it can end the camera shot without removing the projectile.
void playerBullet::stopCam() {
    // The time scale is left alone: only the player's resume ends a pause, and an impact in the
    // physics step that paused the run for a save-me would otherwise resume it.
    if (Camera* cam = camAni.get()) cam->setEnabled(false);
    if (auto* body = object().getComponent<Rigidbody>()) body->setVelocity(kCamShotEndVelocity);
}

}  // namespace ir
