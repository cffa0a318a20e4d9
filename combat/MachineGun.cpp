#include "combat/MachineGun.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "combat/Grenade.h"
#include "combat/policecar.h"
#include "core/HitReport.h"
#include "core/RunState.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace ir {

const std::array<std::pair<const char*, int>, 6>& enumNames(GunType) {
    static const std::array<std::pair<const char*, int>, 6> names = {{
        {"machinegun", static_cast<int>(GunType::machinegun)},
        {"turretgun", static_cast<int>(GunType::turretgun)},
        {"sentrygun", static_cast<int>(GunType::sentrygun)},
        {"grenadelauncher", static_cast<int>(GunType::grenadelauncher)},
        {"rocketlauncher", static_cast<int>(GunType::rocketlauncher)},
        {"missilelauncher", static_cast<int>(GunType::missilelauncher)},
    }};
    return names;
}

IR_COMPONENT(MachineGun) {
    c.field("fireRate", &MachineGun::fireRate);
    c.field("muzzleFlash", &MachineGun::muzzleFlash);
    c.field("bulletsLeft", &MachineGun::bulletsLeft);
    c.field("nextFireTime", &MachineGun::nextFireTime);
    c.field("m_LastFrameShot", &MachineGun::m_LastFrameShot);
    c.field("roundsPerShot", &MachineGun::roundsPerShot);
    c.field("lagBetweenShots", &MachineGun::lagBetweenShots);
    c.field("ejectPoint", &MachineGun::ejectPoint);
    c.field("bulletShell", &MachineGun::bulletShell).pooled(4);
    c.field("bullet", &MachineGun::bullet).pooled(6);
    c.field("PrimaryShootPoint", &MachineGun::PrimaryShootPoint);
    c.field("SecondaryShootPoint", &MachineGun::SecondaryShootPoint);
    c.field("isPlayerBullet", &MachineGun::isPlayerBullet);
    c.field("guntype", &MachineGun::guntype);
    c.field("WaitBetweenBullets", &MachineGun::WaitBetweenBullets);
    c.field("vBulletPosition", &MachineGun::vBulletPosition);
    c.field("pauseFiring", &MachineGun::pauseFiring);
    c.field("objGamePlayUI", &MachineGun::objGamePlayUI);
    c.field("trSpoint", &MachineGun::trSpoint);
    c.field("hitParticles", &MachineGun::hitParticles);
    c.op("Fire_Primary", &MachineGun::Fire_Primary);
    c.op("Fire_Secondary", &MachineGun::Fire_Secondary);
    c.op("Fire", &MachineGun::Fire);
    c.op("StartFiring", &MachineGun::StartFiring);
    c.op("StopFiring", &MachineGun::StopFiring);
    c.op("PauseFiring", &MachineGun::PauseFiring);
    c.op("ResumeFiring", &MachineGun::ResumeFiring);
    c.op("AddBullets", &MachineGun::AddBullets);
    c.op("Weapon_Fire", &MachineGun::Weapon_Fire);
}

namespace {
constexpr int kEnemyRefill = 20;
constexpr float kPlayerLeadIn = 2.5f;    // ahead of the muzzle, before the round is created
constexpr float kPlayerSpacing = 15.5f;  // further ahead after it: 18 units per round in all
constexpr float kEnemyStep = 2.5f;       // behind the muzzle, before and after: 5 per round
const Vec3 kPlayerRoundVelocity{0, -8, -500};
constexpr float kEnemyPush = 10000;  // N over one physics step
// An enemy round must be on screen this long before it can reach the player (half a second to
// see it and steer, and a tenth for it to come into sight), whatever the player's speed: below
// the fastest speed the player can be hurt at, that one is assumed.
constexpr float kSeenBeforeHit = 0.6f;
constexpr float kFastestDanger = 80;
constexpr float kBurstLag = 0.2f;
// Beyond this many spacing steps the clock is caught up in one jump (same result, no long loop).
constexpr float kMaxSpacingSteps = 1000;

const Name& fireOp() {
    static const Name n("Fire_Primary");
    return n;
}
const Name& updateCounterMsg() {
    static const Name n("UpdateBulletCounter");
    return n;
}
}  // namespace

const char* MachineGun::projectileName(GunType type, bool player) {
    switch (type) {
        case GunType::machinegun:
        case GunType::turretgun:
        case GunType::sentrygun:
            return player ? "playerbullet" : "enemybullet";
        case GunType::grenadelauncher:
            return player ? "playergrenade" : "enemygrenade";
        case GunType::rocketlauncher:
            return player ? "playerrocket" : "enemyrocket";
        case GunType::missilelauncher:
            return player ? "playermissile" : "enemymissile";
    }
    // A gun type read from a file as a bare number outside the table.
    return player ? "playerbullet" : "enemybullet";
}

void MachineGun::onActivated() {
    if (!rngReady_) {
        rng_ = world().makeRng();
        rngReady_ = true;
    }
    if (!isPlayerBullet) bulletsLeft = kEnemyRefill;
}

void MachineGun::onDeactivated() {
    // Switching the component off alone keeps it firing, as delayed calls do.
    if (!object().activeInHierarchy() || object().destroyed()) StopFiring();
}

void MachineGun::onStart() {
    objGamePlayUI = world().find("scriptObject");
    if (!isPlayerBullet) owner_ = object().getComponentInParent<policecar>();

    for (SceneObject* child : object().children()) {
        if (auto* ps = child->getComponentInChildren<ParticleSystem>(true)) {
            hitParticles = ps;
            ps->setEmissionEnabled(false);
            break;
        }
    }

    switch (guntype) {
        case GunType::machinegun:
            roundsPerShot = 1;
            break;
        case GunType::turretgun:
            roundsPerShot = 2;
            break;
        case GunType::sentrygun:
            roundsPerShot = 4;
            break;
        default:
            return;
    }
    lagBetweenShots = kBurstLag;
}

void MachineGun::onLateFrame() {
    if (RunState::current().isGameOver || RunState::current().blnPause) return;
    Renderer* flash = muzzleFlash.get();
    if (!flash) return;
    if (m_LastFrameShot == static_cast<float>(world().frameCount())) {
        flash->object().setLocalRotation(angleAxis(rng_.range(0.0f, 360.0f), {0, 0, 1}));
        flash->setEnabled(true);
        if (auto* sound = object().getComponent<AudioSource>();
            sound && sound->isActiveAndEnabled())
            sound->play();
    } else {
        flash->setEnabled(false);
    }
}

// --- named operations ---

void MachineGun::Fire_Primary() {
    log::debug("sent message to fire left");
    fireFrom(PrimaryShootPoint);
}

void MachineGun::Fire_Secondary() {
    fireFrom(SecondaryShootPoint);
}

void MachineGun::Fire() {
    fireFrom(trSpoint);
}

void MachineGun::fireFrom(ObjectRef muzzle) {
    // Only automatic fire reaches a weapon out of play (messages need an active object): one
    // switched off before it was put away saw no deactivation, so its fire ends here.
    if (!object().activeInHierarchy()) {
        StopFiring();
        return;
    }
    trSpoint = muzzle;
    // The muzzle's position is read with every order, "Fire" too: kept as the last round left
    // it, a turret firing every frame would create its rounds further away with each one.
    if (SceneObject* at = trSpoint.get())
        vBulletPosition = at->position();
    else
        chooseMuzzleIfNone();
    startRoutine(Weapon_Fire());
}

// With no muzzle chosen yet the primary one is taken; a weapon without any fires from itself.
void MachineGun::chooseMuzzleIfNone() {
    if (SceneObject* primary = PrimaryShootPoint.get()) {
        trSpoint = primary;
        vBulletPosition = primary->position();
        return;
    }
    if (!warnedNoMuzzle_) {
        warnedNoMuzzle_ = true;
        log::error("MachineGun on \"" + object().name() +
                   "\" has no shoot point: firing from the weapon itself");
    }
    trSpoint = &object();
    vBulletPosition = object().position();
}

void MachineGun::onLoaded() {
    autoFireFrom_.reserve(1);  // the first StartFiring in play; more stack up as they come
}

void MachineGun::StartFiring() {
    invokeRepeating(fireOp(), kAutoFireDelay, WaitBetweenBullets);
    autoFireFrom_.push_back(Time::time() + kAutoFireDelay);
}

void MachineGun::StopFiring() {
    cancelInvoke(fireOp());
    autoFireFrom_.clear();
}

float MachineGun::nextAutoFireAt() const {
    const float now = Time::time();
    float next = std::numeric_limits<float>::infinity();
    for (const float first : autoFireFrom_) {
        float at = first;
        if (at < now && WaitBetweenBullets > 0)
            at += std::ceil((now - at) / WaitBetweenBullets) * WaitBetweenBullets;
        if (at >= now) next = std::min(next, at);
    }
    return next;
}

void MachineGun::takeHudCount(int rounds) {
    if (isPlayerBullet) bulletsLeft = rounds;
}

void MachineGun::AddBullets(int bullets) {
    bulletsLeft += bullets;
}

// --- the burst ---

Routine MachineGun::Weapon_Fire() {
    int shotCounter = 0;
    if (bulletsLeft <= 0) {
        bulletsLeft = 0;
        co_return;
    }
    if (RunState::current().isGameOver || pauseFiring || RunState::firingHeld()) co_return;

    if (Time::time() - fireRate > nextFireTime) nextFireTime = Time::time() - Time::deltaTime();
    while (nextFireTime < Time::time()) {
        while (shotCounter < roundsPerShot) {
            if (!fireOneRound()) {
                // Held: the round would come too late to be seen, or its enemy is doomed.
                ++shotCounter;
                co_await wait(lagBetweenShots);
                continue;
            }
            ++shotCounter;
            if (--bulletsLeft <= 0) bulletsLeft = 0;
            if (SceneObject* hud = objGamePlayUI.get()) hud->sendMessage(updateCounterMsg());
            if (ejectPoint) ejectShell();
            co_await wait(lagBetweenShots);
        }
        if (fireRate <= 0) {
            // No spacing configured: the next burst may start at once.
            nextFireTime = Time::time();
            break;
        }
        const float behind = Time::time() - nextFireTime;
        if (behind > fireRate * kMaxSpacingSteps) {
            nextFireTime += std::floor(behind / fireRate) * fireRate;
            if (nextFireTime >= Time::time()) break;
        }
        nextFireTime += fireRate;
    }
}

bool MachineGun::enemyHoldsFire(float roundSpeed) const {
    const RunState& run = RunState::current();
    if (owner_ && owner_->ObjectDetonated) return true;
    const SceneObject* player = run.playerVehicle.get();
    if (!player || roundSpeed <= 0) return false;
    const float closing = roundSpeed + std::max(run.carInitialSpeed, kFastestDanger);
    return glm::length(player->position() - vBulletPosition) < kSeenBeforeHit * closing;
}

float MachineGun::launchSpeed(const SceneObject& round) {
    const auto* body = round.getComponentInChildren<Rigidbody>(true);
    if (!body || body->mass <= 0) return 0;
    float speed = kEnemyPush * Time::fixedDeltaTime() / body->mass;
    if (const auto* grenade = round.getComponent<Grenade>()) speed += grenade->speed + 1;
    return speed;
}

bool MachineGun::fireOneRound() {
    World& w = world();
    const char* name = projectileName(guntype, isPlayerBullet);
    SceneObject* round = nullptr;
    if (isPlayerBullet) {
        vBulletPosition.z -= kPlayerLeadIn;
        round = w.instantiate(bullet.path, vBulletPosition, angleAxis(180, {0, 1, 0}));
        if (round) {
            round->setName(name);
            if (auto* body = round->getComponent<Rigidbody>()) {
                body->freezeRotation = true;
                body->setVelocity(kPlayerRoundVelocity);
            } else if (!warnedNoBody_) {
                warnedNoBody_ = true;
                log::error("MachineGun on \"" + object().name() + "\": projectile \"" +
                           std::string(bullet.path) + "\" has no Rigidbody");
            }
        }
        vBulletPosition.z -= kPlayerSpacing;
    } else {
        if (enemyHoldsFire(roundSpeed_)) return false;
        vBulletPosition.z += kEnemyStep;
        round = w.instantiate(bullet.path, vBulletPosition, Quat{1, 0, 0, 0});
        if (round && roundSpeed_ <= 0) {
            // The first round tells how fast this gun's rounds fly.
            roundSpeed_ = launchSpeed(*round);
            if (enemyHoldsFire(roundSpeed_)) {
                w.destroyImmediate(round);
                vBulletPosition.z -= kEnemyStep;
                return false;
            }
        }
        if (round) {
            round->setName(name);
            Threat* threat = round->getComponent<Threat>();
            if (!threat) threat = round->addComponent<Threat>();
            threat->fired(shooterName(), vBulletPosition);
            if (guntype == GunType::rocketlauncher || guntype == GunType::missilelauncher)
                if (SceneObject* cam = round->find("Camera"))
                    if (auto* camera = cam->getComponent<Camera>()) camera->setEnabled(false);
            if (auto* body = round->getComponent<Rigidbody>()) body->freezeRotation = true;
            if (auto* pushed = round->getComponentInChildren<Rigidbody>(true)) {
                const SceneObject* muzzle = trSpoint ? trSpoint.get() : &object();
                pushed->addForce(-muzzle->forward() * kEnemyPush, ForceMode::Force);
            } else if (!warnedNoBody_) {
                warnedNoBody_ = true;
                log::error("MachineGun on \"" + object().name() + "\": projectile \"" +
                           std::string(bullet.path) + "\" has no Rigidbody");
            }
        }
        vBulletPosition.z += kEnemyStep;
    }
    m_LastFrameShot = static_cast<float>(w.frameCount());
    setEnabled(true);
    return true;
}

const std::string& MachineGun::shooterName() const {
    // Pooled content sits one level under its pool's container.
    const SceneObject* top = &object();
    while (top->parent() && top->parent()->parent()) top = top->parent();
    return top->name();
}

void MachineGun::ejectShell() {
    if (bulletShell.empty()) return;
    SceneObject* shell =
        world().instantiate(bulletShell.path, ejectPoint->position(), Quat{1, 0, 0, 0});
    if (!shell) return;
    const int a = rng_.range(-2, 2);
    const int b = rng_.range(-1, 2);
    const int c = rng_.range(-2, 2);
    if (auto* body = shell->getComponent<Rigidbody>())
        body->setVelocity(object().transformDirection(
            Vec3{static_cast<float>(a - 3), static_cast<float>(b + 3), static_cast<float>(1 - c)}));
}

}  // namespace ir
