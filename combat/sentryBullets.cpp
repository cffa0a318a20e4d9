/*
 * Pushes a round once towards -z at its start and ends it at its first collision. That hit slows
 * the player, sets off the explosion and rumble when one is configured, switches the struck object
 * off unless its name is exempt, and calls Kill() last. The killed() test turns away contacts of a
 * round already ended.
 */
#include "combat/sentryBullets.h"

#include "combat/ProjectileSupport.h"
#include "core/Rumble.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(sentryBullets) {
    c.field("explosion", &sentryBullets::explosion).pooled(2);
    c.op("Kill", &sentryBullets::Kill);
}

namespace {
constexpr int kPushMin = 5000, kPushEnd = 7000;  // N over one physics step, upper bound excluded
}  // namespace

void sentryBullets::onStart() {
    // The upper bound is excluded, so the push is at most 6999.
    const float push = static_cast<float>(world().rng().range(kPushMin, kPushEnd));
    if (auto* body = object().getComponent<Rigidbody>())
        body->addForce(Vec3{0, 0, -push}, ForceMode::Force);
}

void sentryBullets::onCollisionBegin(const Collision& collision) {
    if (killed()) return;
    slowThePlayer();
    // Without contact points the explosion appears at the round's own position, unrotated.
    const ContactPoint* contact = collision.contacts.empty() ? nullptr : &collision.contacts[0];
    if (!explosion.empty()) {
        const Vec3 at = contact ? contact->point : object().position();
        const Quat turn = contact ? projectile::upAlong(contact->normal) : Quat{1, 0, 0, 0};
        world().instantiate(explosion.path, at, turn);
        rumbleExplosion(world(), at);
    }
    if (SceneObject* hit = collision.object) {
        const std::string& n = hit->name();
        if (n != "ground" && n != "road" && n != "playertruck") hit->setActive(false);
    }
    Kill();
}

}  // namespace ir
