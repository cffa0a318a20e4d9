#pragma once
// Steps the projectile components share: how they enter the simulation, where a contact
// happened, and how they end.
#include "platform/runtime/Component.h"
#include "platform/runtime/FieldCodec.h"
#include "platform/runtime/Math.h"

namespace ir {

class SceneObject;
struct Collision;

namespace projectile {

// Every rigid body of the projectile sweeps its path, so a round of 500 units per second (10
// units per physics step) cannot pass through a thin target between two steps.
void useContinuousDetection(SceneObject& projectile);
// The first contact point, or the projectile's own position for a contact without points.
Vec3 firstContactPoint(const Collision& collision, const SceneObject& projectile);
// The first particle system among the projectile's children stops emitting.
void stopTrail(SceneObject& projectile);
// Unless the projectile is tagged "tagBullet": the camera of the active object "Camera" goes
// off and that of "Main Camera" on (a missing object or camera skips its step).
void backToMainCamera(const SceneObject& projectile);
// The end of a rocket or a sentry round: its trail stops, the view goes back to the main camera
// and the projectile is destroyed at the end of the frame.
void removeLauncherRound(SceneObject& projectile);
// A rotation turning the up axis onto `direction` (unit length).
Quat upAlong(Vec3 direction);

}  // namespace projectile

// What a rocket and a turret's round have in common: continuous collision from creation, an
// explosion template, and one end however often it is asked for (a contact, "Kill").
class LauncherRound : public Component {
  public:
    static constexpr float kHitSpeed = 50;  // the player vehicle's speed after an enemy's hit

    ResourcePath explosion;

    void onCreate();
    void Kill();

  protected:
    bool killed() const { return killed_; }
    // An enemy's round slows the player vehicle to kHitSpeed wherever it lands; the player's own
    // rounds (named "player..." by the weapon) land without slowing their shooter.
    void slowThePlayer() const;

  private:
    bool killed_ = false;
};
}  // namespace ir
