#pragma once
// An enemy vehicle (or any armed obstacle built the same way): counts the hits it takes by
// projectile kind, detonates a moment after the fatal one, stops its guns, throws its wreck up
// spinning or breaks into its loose parts, hurts the player when rammed, and makes itself whole
// again when it is deactivated so the pool can hand it out once more.
//
// Expects on its object: a trigger collider (projectiles and the player vehicle arrive as trigger
// contacts), a Rigidbody, optionally a sound source and a RotateObject (off while intact). Its
// renderers and those below it darken on detonation when `changeColorAfterCrash` is set.
#include <string>
#include <vector>

#include "combat/Wreck.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/FieldCodec.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"

namespace ir {

class Collider;

class policecar : public Component {
  public:
    static constexpr float kCameraShotSeconds = 1.2f;
    static constexpr float kRamExplosionAhead = 2.5f;  // towards -z, where the player meets it
    static constexpr float kExplosionRise = 2;
    static constexpr Color kWreckColor{0.22f, 0.22f, 0.22f, 1};

    int enemyResistance = 3;  // in hits of a player bullet
    int countResistance = 0;  // left in this activation; may go below 0
    Vec3 actualPosition{0};
    Quat actualRotation{1, 0, 0, 0};
    Color effectColor;
    Color actualColor;  // the first saved renderer's colour at activation
    bool hasAdjascent = false;
    float DetonationDelay = 0.2f;  // seconds; 0 for the rest of its life once rammed
    ResourcePath explosion;        // its presence enables the detonation explosion
    ResourcePath collisionExplosion;
    ObjectRef obj3DArrow;
    std::vector<ObjectRef> cameraShot;
    bool ObjectDetonated = false;
    bool changeColorAfterCrash = true;
    float forceVolume = 4000;  // N over one physics step, upwards
    ObjectRef enemyExp;
    std::vector<ObjectRef> weaponList;
    int cameraNo = 0;

    // Enemy vehicles and turrets destroyed since the player vehicle was created (the run state).
    static int destroyedThisRun();
    // For other destructible enemies (parked tanks) that count as destroyed.
    static void countDestroyed();

    void onLoaded();
    void onActivated();
    void onDeactivated();
    void onPhysicsStep();
    void onTriggerBegin(Collider& other);

    void DetonateObject();
    void ResetObject();
    void FireBullet();
    void ChangeCameraShot();
    void StopCameraShot();

  private:
    void ram(SceneObject& other);
    void detonate();

    std::vector<wreck::SavedColor> colors_;
};

}  // namespace ir
