#pragma once
// The one weapon component: every gun of the player vehicle, the enemy vehicles and the turrets.
// Fires bursts of projectiles created from its template, named by gun type and owner (the names
// are how every target recognises what hit it), counts its rounds, keeps bursts apart on the game
// clock, flashes its muzzle on the frame of each round and ejects shells.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/Armament.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/FieldCodec.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Routine.h"

namespace ir {

class policecar;

class ParticleSystem;
class Renderer;

enum class GunType : int {
    machinegun = 0,
    turretgun = 1,
    sentrygun = 2,
    grenadelauncher = 3,
    rocketlauncher = 4,
    missilelauncher = 5,
};
const std::array<std::pair<const char*, int>, 6>& enumNames(GunType);

class MachineGun : public Component, public Armament {
  public:
    // The projectile's object name for this kind of gun and owner.
    static const char* projectileName(GunType type, bool isPlayerBullet);
    // From StartFiring to the first burst of automatic fire.
    static constexpr float kAutoFireDelay = 0.15f;

    float fireRate = 0.05f;        // seconds between bursts on the game clock
    Ref<Renderer> muzzleFlash;     // optional: shown only on the frame of a round
    int bulletsLeft = 0;           // never negative after a round
    float nextFireTime = 0;        // game-clock seconds
    float m_LastFrameShot = -1;    // frame number of the last round
    int roundsPerShot = 0;         // set at start for the three gun types
    float lagBetweenShots = 0.5f;  // seconds after each round of a burst
    ObjectRef ejectPoint;          // optional: no shells without it
    ResourcePath bulletShell;      // optional
    ResourcePath bullet;           // the projectile template
    ObjectRef PrimaryShootPoint;
    ObjectRef SecondaryShootPoint;
    bool isPlayerBullet = true;
    GunType guntype = GunType::machinegun;
    float WaitBetweenBullets = 1.0f;  // interval of automatic fire
    Vec3 vBulletPosition{0};          // where the next round is created
    bool pauseFiring = false;
    ObjectRef objGamePlayUI;  // "scriptObject"
    ObjectRef trSpoint;       // muzzle chosen by the last Fire_Primary/Fire_Secondary
    Ref<ParticleSystem> hitParticles;

    void onActivated();
    // Put away (deactivated, pooled, destroyed): automatic fire ends with it, so nothing of one
    // round of the pool fires in the next.
    void onLoaded();
    void onDeactivated();
    void onStart();
    void onLateFrame();

    void Fire_Primary();
    void Fire_Secondary();
    void Fire();
    void StartFiring();
    void StopFiring();
    void PauseFiring() { pauseFiring = true; }
    void ResumeFiring() { pauseFiring = false; }
    void AddBullets(int bullets);

    // Game-clock time of the next burst of automatic fire; infinity while none is ordered.
    float nextAutoFireAt() const;

    int roundsLeft() const override { return bulletsLeft; }
    void takeHudCount(int rounds) override;

  private:
    IR_COMPONENT_ACCESS(MachineGun);
    // Fire_Primary, Fire_Secondary and Fire: a burst from that muzzle (null: the primary one).
    void fireFrom(ObjectRef muzzle);
    Routine Weapon_Fire();
    // False when an enemy gun holds the round back (see enemyHoldsFire).
    bool fireOneRound();
    // An enemy gun fires no round its target could not see coming in time (too close for a
    // round of `roundSpeed`), and none once its own enemy is doomed.
    bool enemyHoldsFire(float roundSpeed) const;
    static float launchSpeed(const SceneObject& round);
    void ejectShell();
    void chooseMuzzleIfNone();
    // The enemy this gun belongs to, as a hit report names it.
    const std::string& shooterName() const;
    Rng rng_;
    bool rngReady_ = false;
    Ref<policecar> owner_;  // the enemy an enemy gun belongs to
    float roundSpeed_ = 0;  // of an enemy gun's rounds, learnt from the first one
    // Game-clock times of the first burst of each automatic fire started and not stopped.
    std::vector<float> autoFireFrom_;
    bool warnedNoMuzzle_ = false;
    bool warnedNoBody_ = false;
};

}  // namespace ir
