/*
 * On its first contact a rocket applies the player slowdown, creates its explosion and ends
 * through the Kill inherited from LauncherRound, whose flag makes later contacts return early.
 */
#include "combat/Rocket.h"

#include "combat/ProjectileSupport.h"
#include "core/Rumble.h"
#include "platform/physics/Collision.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(Rocket) {
    c.field("explosion", &Rocket::explosion).pooled(2);
    c.op("Kill", &Rocket::Kill);
}

namespace {
constexpr float kRoadHeight = 0.7f;
}  // namespace

void Rocket::onCollisionBegin(const Collision& collision) {
    if (killed()) return;
    slowThePlayer();
    if (!explosion.empty()) {
        const Vec3 p = projectile::firstContactPoint(collision, object());
        // Only the height is replaced: a contact at (3, 2.4, 10) explodes at (3, 0.7, 10), while
        // the rumble keeps the real point.
        world().instantiate(explosion.path, {p.x, kRoadHeight, p.z}, Quat{1, 0, 0, 0});
        rumbleExplosion(world(), p);
    }
    Kill();
}

}  // namespace ir
