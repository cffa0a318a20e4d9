/*
 * Shared steps for projectiles: collision setup on creation, contact lookup, aiming rotation and
 * the closing sequence. LauncherRound ties them to a component whose Kill runs that closing
 * sequence once, guarded by a flag that derived rounds can read through killed().
 */
#include "combat/ProjectileSupport.h"

#include <cmath>

#include "core/RunState.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {
namespace projectile {

void useContinuousDetection(SceneObject& projectile) {
    // A walk rather than getComponentsInChildren: no list made for every round fired.
    for (const auto& c : projectile.components())
        if (auto* body = dynamic_cast<Rigidbody*>(c.get()))
            body->collisionDetection = CollisionDetection::Continuous;
    for (SceneObject* child : projectile.children()) useContinuousDetection(*child);
}

Vec3 firstContactPoint(const Collision& collision, const SceneObject& projectile) {
    return collision.contacts.empty() ? projectile.position() : collision.contacts.front().point;
}

void stopTrail(SceneObject& projectile) {
    // Each child is searched with its descendants, and the search ends at the first system found,
    // so later ones keep emitting.
    for (SceneObject* child : projectile.children())
        if (auto* trail = child->getComponentInChildren<ParticleSystem>(true)) {
            trail->Stop();
            return;
        }
}

void backToMainCamera(const SceneObject& projectile) {
    if (projectile.compareTag("tagBullet")) return;
    World& w = projectile.world();
    if (SceneObject* shot = w.find("Camera"))
        if (auto* cam = shot->getComponent<Camera>()) cam->setEnabled(false);
    if (SceneObject* main = w.find("Main Camera"))
        if (auto* cam = main->getComponent<Camera>()) cam->setEnabled(true);
}

Quat upAlong(Vec3 direction) {
    const Vec3 up{0, 1, 0};
    const float len = glm::length(direction);
    // A near-zero vector has no direction to normalize, so the result is no rotation.
    if (len < 1e-6f) return Quat{1, 0, 0, 0};
    const Vec3 d = direction / len;
    const float cosine = glm::dot(up, d);
    // Straight down, the cross product vanishes and 1 + cosine reaches zero, leaving nothing to
    // normalize; a half turn about x is used instead.
    if (cosine < -0.9999f) return angleAxis(180, {1, 0, 0});
    // For d = (1, 0, 0) the cosine is 0 and the axis (0, 0, -1), giving a quarter turn about z
    // that takes up onto x.
    const Vec3 axis = glm::cross(up, d);
    // Half-angle form: stays exact for small angles where acos would lose precision.
    return glm::normalize(Quat{1 + cosine, axis.x, axis.y, axis.z});
}

void removeLauncherRound(SceneObject& projectile) {
    stopTrail(projectile);
    backToMainCamera(projectile);
    projectile.world().destroy(&projectile);
}

}  // namespace projectile

void LauncherRound::onCreate() {
    projectile::useContinuousDetection(object());
}

void LauncherRound::slowThePlayer() const {
    // The prefix comes from MachineGun::projectileName: "playerrocket" returns here, "enemyrocket"
    // goes on to set the speed.
    if (object().name().starts_with("player")) return;
    RunState::current().carInitialSpeed = kHitSpeed;
}

void LauncherRound::Kill() {
    if (killed_) return;
    killed_ = true;
    projectile::removeLauncherRound(object());
}

}  // namespace ir
