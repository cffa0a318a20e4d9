/*
 * Takes the player's vehicle from creation to explosion. onCreate resets the run's state and
 * onStart finds the scene's objects and begins the intro, which ends by handing over to the main
 * camera and the driving speed. From then on onFrame steers, and onPhysicsStep drives and holds
 * the vehicle on the road. Contacts become damage or pickups and reach the HUD as messages. One
 * state, stromstatus, decides whether damage counts; blinkAndStorm steps it through running,
 * blinking, finished, FOV and deactive. KillPlayer sets dying_, which shuts out further contacts,
 * damage and storm power.
 */
#include "run/carscript.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Controls.h"
#include "core/Options.h"
#include "core/Rumble.h"
#include "core/SceneLookup.h"
#include "core/SettingsKeys.h"
#include "core/StoredCounters.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/services/App.h"
#include "platform/settings/Settings.h"
#include "platform/tween/Tween.h"
#include "run/ObjectLookAt.h"
#include "run/lightflicker.h"
#include "run/resetobjects.h"

namespace ir {

namespace {

// Scene objects of the sound table, by slot.
constexpr const char* kSoundObjects[carscript::kSoundSlots] = {
    nullptr,  // the music slot: one of three, drawn at start
    "sounds/snd_btnclick",
    "sounds/snd_collect_coin",
    "sounds/snd_collect_ammo",
    "sounds/snd_collect_nitro",
    "sounds/snd_military_alarm",
    "sounds/snd_military_attack",
    "sounds/snd_military_baseunderattack",
    "sounds/snd_military_CoverMe",
    "sounds/snd_military_enemydown",
    "sounds/snd_military_enemyspotted",
    "sounds/snd_military_fire",
    "sounds/snd_military_getready",
    "sounds/snd_military_GoGoGo",
    "sounds/snd_military_ineedbackup",
    "sounds/snd_military_letsmove",
    "sounds/snd_military_moveout",
    "sounds/snd_military_reloading",
};

// The same angles as Smoothfollow's kAngles, so the view does not turn when the main camera takes
// over.
constexpr Vec3 kIntroCameraAngles{18, 180, 0};
// Frame steps of 0.02 s add up to a hair under a whole number of seconds; this absorbs that, so
// the storm runs exactly 600 frames and the blink 150.
constexpr float kTimeEpsilon = 1e-4f;

// Goes down the whole tree because a child that is itself switched off stays off when only its
// parent is switched on.
void activateWithChildren(SceneObject& o) {
    o.setActive(true);
    for (SceneObject* child : o.children()) activateWithChildren(*child);
}

}  // namespace

// invoke is given only a name, so the strings for WaitCall, StartBGMusic and StopCameraShot must
// match those used below.
IR_COMPONENT(carscript) {
    c.field("cameraShot", &carscript::cameraShot);
    c.field("listOfWeapons", &carscript::listOfWeapons);
    c.field("tornadoEffect", &carscript::tornadoEffect);
    c.field("playerExplosion", &carscript::playerExplosion);
    c.op("StartingScenario", &carscript::StartingScenario);
    c.op("StartBGMusic", &carscript::StartBGMusic);
    c.op("StopBGMusic", &carscript::StopBGMusic);
    c.op("StartCameraShaking", &carscript::StartCameraShaking);
    c.op("StopCameraShaking", &carscript::StopCameraShaking);
    c.op("CameraShake", &carscript::CameraShake);
    c.op("ChangeCameraShot", &carscript::ChangeCameraShot);
    c.op("StopCameraShot", &carscript::StopCameraShot);
    c.op("Start_Machinegun", &carscript::Start_Machinegun);
    c.op("Start_Machinegun_Primary", &carscript::Start_Machinegun_Primary);
    c.op("Start_Machinegun_Seconday", &carscript::Start_Machinegun_Seconday);
    c.op("WaitCall", &carscript::WaitCall);
    c.op("DecreasePlayerLife", &carscript::DecreasePlayerLife);
    c.op("addPoints", &carscript::addPoints);
    c.op("startNOSPower", &carscript::startNOSPower);
    c.op("SaveMeBlink", &carscript::SaveMeBlink);
    c.op("KillPlayer", &carscript::KillPlayer);
    c.op("DetonatePlayer", &carscript::DetonatePlayer);
    c.op("StopBlinking", &carscript::StopBlinking);
}

// onFrame reads these anew each frame, so a changed option acts at once.
carscript::Steering carscript::Steering::stored() {
    return {option(Option::steerSensitivity), option(Option::steerDeadZone),
            option(Option::tiltCalibration), optionOn(Option::invertSteering)};
}

// Dividing by the length gives the sideways share of the acceleration, whatever its strength: x
// 0.6 with calibration 0.1 and length 1 gives 0.5. A reading of zero length gives 0 instead of a
// division by zero.
float carscript::tiltX(float calibration) {
    const Vec3 a = Input::acceleration();
    const float length = glm::length(a);
    return length > 1e-6f ? (a.x - calibration) / length : 0.0f;
}

// The range beyond the dead zone is stretched back to start at 0, so steering does not jump at its
// edge: with a dead zone of 0.2, a tilt of 0.2 gives 0 and 0.6 gives 0.4 / 0.8 = 0.5. The dead
// zone must stay below 1. Sensitivity comes next, then the limit, and inversion last.
float carscript::steering(float tilt, const Steering& o) {
    float s = tilt;
    if (o.deadZone > 0) {
        const float beyond = std::fabs(s) - o.deadZone;
        s = beyond > 0 ? std::copysign(beyond / (1 - o.deadZone), s) : 0.0f;
    }
    s = std::clamp(s * o.sensitivity, -kStrongTilt, kStrongTilt);
    return o.invert ? -s : s;
}

// Null when the slot's object was not found at start; playSlot and StopBGMusic then do nothing.
AudioSource* carscript::sound(sounds slot) const {
    return arrSounds[static_cast<std::size_t>(slot)].get();
}

void carscript::playSlot(sounds slot) {
    if (AudioSource* s = sound(slot)) s->play();
}

// --- creation and start ---

void carscript::onCreate() {
    RunState& state = run();
    // Registered at creation so that GhostRun::onStart can find the vehicle.
    state.playerVehicle = &object();
    state.destroyedThisRun = 0;  // a new vehicle is a new run
    state.cashThisRun = 0;
    state.pickupsPlaced = 0;
    state.pickupsTaken = 0;
    state.recordKept = false;
    state.shieldSecondsLeft = 0;
    App::setSleepTimeout(SleepTimeout::NeverSleep);
    run().stromstatus = StromStatus::deactive;
    counters::add(keys::totalfights, 1);
    run().isTruckCrashed = false;
    // Holds back the storm power and the ghost until StartingScenario clears it.
    run().isStartingScenario = true;

    // The named camera is read first: it stands in for the scene's main camera when that one's
    // object has not been switched on yet (the vehicle may be created before it).
    Camera* named = nullptr;
    if (SceneObject* cam = findNamed(world(), "Main Camera")) named = cam->getComponent<Camera>();
    Camera* main = Camera::main();
    mainCamera = main ? main : named;
    // Stays off while the intro camera is in use; StartingScenario switches it on.
    if (Camera* m = mainCamera.get()) m->setEnabled(false);

    run().runDistance = 0;
    if (SceneObject* power = findNamed(world(), "power1")) {
        goStromPower = power;
        power->setActive(false);
    }
    // blinkAndStorm changes the field of view on this camera, while the intro's handover and the
    // shaking use mainCamera.
    camMain = named;
}

void carscript::onStart() {
    App::setSleepTimeout(SleepTimeout::NeverSleep);
    static const Name kIntro("StartingScenario");
    startRoutine(StartingScenario(), kIntro);
    objGamePlayUI = findNamed(world(), "scriptObject");
    objLight = findNamed(world(), "Directional_light");
    static const Name kWaitCall("WaitCall");
    invoke(kWaitCall, 0.25f);

    // The upper bound is exclusive, so this draws 1, 2 or 3.
    const int music = Random::range(1, 4);
    for (int slot = 0; slot < kSoundSlots; ++slot) {
        // The table's entry for slot 0 is null and must not be made into a string, so that slot
        // takes the drawn track's name.
        const std::string path =
            slot == 0 ? "sounds/snd_bg" + std::to_string(music) : kSoundObjects[slot];
        SceneObject* o = findNamed(world(), path);
        arrSounds[static_cast<std::size_t>(slot)] = o ? o->getComponent<AudioSource>() : nullptr;
    }
    static const Name kMusic("StartBGMusic");
    invoke(kMusic, 1.0f);

    // Only the intro's speed; the end of StartingScenario replaces it with kDriveSpeed.
    run().carInitialSpeed = kStartSpeed;
    run().carMaxSpeed = kMaxSpeed;
    run().carPowerSpeed = kPowerSpeed;
    carTransform = &object();
    roadBoundary = kRoadBoundary;
    carTurnAngle = kTurnGain;

    // Only renderers that are on now are listed, because StopBlinking switches on what is in the
    // list and would otherwise reveal parts meant to stay hidden.
    carRenderers.clear();
    for (Renderer* r : object().getComponentsInChildren<Renderer>())
        if (r->enabled()) carRenderers.emplace_back(r);

    run().stromstatus = StromStatus::deactive;
    // The first frame measures its distance from here, not from a default position.
    lastPosition = object().position();
    run().blnPause = false;

    weaponPrimary_ = findNamed(world(), "Weapon_Primary");
    weaponSecondary_ = findNamed(world(), "Weapon_Secondary");
}

// The intro: the intro camera watches the start, then flies behind the vehicle and hands over
// to the main camera. 4.2 s of scaled time in all.
Routine carscript::StartingScenario() {
    // Held as handles and tested again after each wait, since the objects may be gone by then.
    ObjectRef introCam = findNamed(world(), "startingscenario_cam");
    Ref<ObjectLookAt> lookAt;
    if (introCam) lookAt = introCam->getComponent<ObjectLookAt>();
    co_await wait(0.2f);

    if (SceneObject* fx = findNamed(world(), "startingscenario/BasicExplosion"))
        activateWithChildren(*fx);
    playSlot(sounds::military_alarm);
    playSlot(sounds::military_GoGoGo);
    co_await wait(1.2f);

    playSlot(sounds::military_getready);
    co_await wait(1.8f);

    const TweenOptions flight{.time = 0.5f, .easing = Ease::linear, .space = Space::World};
    // Left on, it would keep turning the camera towards its target in each physics step, against
    // the rotation tween.
    if (ObjectLookAt* look = lookAt.get()) look->setEnabled(false);
    if (SceneObject* cam = introCam.get()) {
        Tween::moveTo(*cam, Vec3{0, 7, cam->position().z}, flight);
        Tween::rotateTo(*cam, kIntroCameraAngles, flight);
    }
    // As long as the flight, so the first move is over before the second starts on the same
    // camera.
    co_await wait(0.5f);

    // The goal is fixed from the vehicle's position at this moment and does not follow it during
    // the flight.
    if (SceneObject* cam = introCam.get())
        Tween::moveTo(*cam, TweenGoal::z(object().position().z - 10), flight);
    co_await wait(0.5f);

    if (Camera* main = mainCamera.get()) {
        if (SceneObject* cam = introCam.get()) main->object().setPosition(cam->position());
        setCameraEnabled(introCam, false);
        main->setEnabled(true);
    } else {
        setCameraEnabled(introCam, false);
    }
    // Reached with or without a main camera, so the run always leaves the intro state and gets its
    // driving speed.
    run().isStartingScenario = false;
    run().carInitialSpeed = kDriveSpeed;
}

// --- every frame ---

void carscript::onFrame() {
    // Distance, steering and the storm and blink timers all stand still while paused or over.
    if (run().isGameOver || run().blnPause) return;
    SceneObject& car = object();

    Vec3 p = car.position();
    run().runDistance += std::fabs(std::trunc(glm::distance(p, lastPosition)) - 0.8f);
    lastPosition = p;

    // The gain is the degrees of yaw for a steering value of 1. Exactly on the edge still counts
    // as on the road.
    turnAngle = (p.x > roadBoundary || p.x < -roadBoundary) ? kOffRoadGain : carTurnAngle;

    const Steering options = Steering::stored();
    const float nx = tiltX(options.calibration);
    // This only turns the vehicle; onPhysicsStep moves it along its own axis, and that makes the
    // yaw a sideways movement.
    car.setEulerAngles({0, steering(nx, options) * turnAngle, 0});
    // Tests the calibrated tilt, before dead zone, sensitivity and inversion, so those options do
    // not move this limit of 0.7.
    if (nx * 100 >= 70 || nx * 100 <= -70) {
        // A strongly tilted device drives straight, and the next frame steers with gain 0.
        car.setEulerAngles({0, 0, 0});
        carTurnAngle = 0;
    } else {
        carTurnAngle = kTurnGain;
    }

    if (actionHeld(Action::steerLeft)) {
        p = car.position();
        car.setPosition({kKeyLaneX, p.y, p.z});
    }
    // Handled after the left key, so with both held the right lane wins.
    if (actionHeld(Action::steerRight)) {
        p = car.position();
        car.setPosition({-kKeyLaneX, p.y, p.z});
    }

    if (isCameraShaking)
        if (Camera* main = mainCamera.get()) CameraShake(&main->object());

    blinkAndStorm(Time::deltaTime());
}

void carscript::onPhysicsStep() {
    if (run().isGameOver || run().blnPause) return;
    SceneObject& car = object();
    // carInitialSpeed is the speed in use now: the intro, the drive and the storm power each write
    // it.
    translation = Time::fixedDeltaTime() * run().carInitialSpeed;
    // Forward is the vehicle's own negative z.
    car.translate({0, 0, -translation}, Space::Self);
    Vec3 p = car.position();
    // A yawed vehicle also drifts sideways, so x is brought back to the edge within the same step;
    // y and z are kept.
    if (p.x > roadBoundary) car.setPosition({roadBoundary, p.y, p.z});
    p = car.position();
    if (p.x < -roadBoundary) car.setPosition({-roadBoundary, p.y, p.z});
}

void carscript::onDestroy() {
    RunState& state = run();
    // Clears only its own entry: a newer vehicle may already have registered itself in onCreate.
    if (state.playerVehicle.get() == &object()) state.playerVehicle = ObjectRef();
}

// --- named operations ---

void carscript::StartBGMusic() {
    playSlot(sounds::bg);
}

void carscript::StopBGMusic() {
    if (AudioSource* s = sound(sounds::bg)) s->stop();
}

void carscript::CameraShake(SceneObject* objCam) {
    if (!objCam) return;
    // The shake is taken around the present position. Smoothfollow places the camera afresh each
    // frame, so the offsets do not add up.
    const Vec3 p = objCam->position();
    const float x = Random::range(p.x - kShake, p.x + kShake);
    const float y = Random::range(p.y - kShake, p.y + kShake);
    const float z = Random::range(p.z - kShake, p.z + kShake);
    // Drawn even with the shake off, so the option leaves every later draw of the run as it was.
    if (optionOn(Option::screenShake)) objCam->setPosition({x, y, z});
}

void carscript::ChangeCameraShot() {
    if (cameraShot.empty()) return;
    setCameraEnabled(
        cameraShot[static_cast<std::size_t>(Random::range(0, static_cast<int>(cameraShot.size())))],
        true);
}

void carscript::StopCameraShot() {
    // Switches off the whole list, so the shot drawn by ChangeCameraShot need not be remembered.
    for (const ObjectRef& shot : cameraShot) setCameraEnabled(shot, false);
}

void carscript::Start_Machinegun() {
    static const Name kFire("Fire");
    object().sendMessage(kFire);
}

void carscript::Start_Machinegun_Primary() {
    static const Name kFire("Fire_Primary");
    if (SceneObject* w = weaponPrimary_.get()) w->sendMessage(kFire);
}

void carscript::Start_Machinegun_Seconday() {
    static const Name kFire("Fire_Secondary");
    if (SceneObject* w = weaponSecondary_.get()) w->sendMessage(kFire);
}

void carscript::WaitCall() {
    if (SceneObject* fx = playerExplosion.get()) fx->setActive(true);
}

// --- contacts ---

int carscript::damageOf(std::string_view projectileName) {
    // Names must match exactly. The 0 for other names tells onCollisionBegin that the object is no
    // projectile.
    if (projectileName == "enemybullet") return 1;
    if (projectileName == "enemygrenade") return 2;
    if (projectileName == "enemyrocket") return 3;
    if (projectileName == "enemymissile") return 5;
    return 0;
}

void carscript::onCollisionBegin(const Collision& collision) {
    if (run().isGameOver || dying_ || !collision.object) return;
    const int damage = damageOf(collision.object->name());
    if (damage == 0) return;
    // A projectile takes nothing once life is gone; named damage still does (see below).
    if (run().cntPlayerLife > 0) {
        // Written before the damage is applied, because DecreasePlayerLife copies this report if
        // the hit ends the life.
        run().lastDamage = describeHit(*collision.object, object(), run().carInitialSpeed, damage);
        DecreasePlayerLife(damage);
    }
}

void carscript::onTriggerBegin(Collider& other) {
    if (run().isGameOver || dying_) return;
    SceneObject& o = other.object();
    // Collected already by another contact of this physics step.
    if (!o.activeInHierarchy()) return;
    const std::string& name = o.name();
    static const Name kChangeDifficulty("ChangeDifficulty");
    if (name == "weaponrange") {
        // The + 1 lets the last voice be drawn too. The voices must stay next to each other in the
        // enum, as a number in the range is cast straight to a slot.
        playSlot(
            static_cast<sounds>(Random::range(static_cast<int>(sounds::military_attack),
                                              static_cast<int>(sounds::military_reloading) + 1)));
    } else if (name == "lowdiff(Clone)") {
        // The level sent is not the one in the trigger's name: low sends mid, mid sends high and
        // high sends low.
        sendToHud(kChangeDifficulty, "mid");
    } else if (name == "middiff(Clone)") {
        sendToHud(kChangeDifficulty, "high");
    } else if (name == "highdiff(Clone)") {
        sendToHud(kChangeDifficulty, "low");
    }

    if (o.compareTag("tagCash")) {
        ++run().pickupsTaken;
        putAwayPickup(o);
        playSlot(sounds::coincollect);
        addPoints();
        return;
    }
    if (!o.compareTag("tagAmmos")) return;
    ++run().pickupsTaken;
    playSlot(sounds::ammocollect);
    putAwayPickup(o);
    static const Name kAddBullets("AddBullets");
    static const Name kRight("BulletCounterRight");
    static const Name kLeft("BulletCounterLeft");
    // Side 0 is the primary weapon with the right counter, side 1 the secondary with the left.
    std::size_t side = 0;
    int rounds = 0;
    if (name == "ammo_bullet_MG(Clone)" || name == "ammo_bullet_TG(Clone)" ||
        name == "ammo_bullet_SG(Clone)") {
        side = 0;
        rounds = 10;
    } else if (name == "ammo_grenade(Clone)") {
        side = 1;
        rounds = 10;
    } else if (name == "ammo_missile(Clone)" || name == "ammo_rocket(Clone)") {
        side = 1;
        rounds = 5;
    } else {
        // Ammo of another name has been counted, heard and put away by now, but gives no rounds.
        return;
    }
    SceneObject* weapon = weaponObject(side);
    if (!weapon) {
        log::error(std::string("carscript: no ") + (side == 0 ? "primary" : "secondary") +
                   " weapon for \"" + name + "\"");
        return;
    }
    // The rounds go to the weapon before the HUD is told; the HUD message names only the side and
    // carries no number.
    weapon->sendMessage(kAddBullets, rounds);
    sendToHud(side == 0 ? kRight : kLeft);
}

void carscript::putAwayPickup(SceneObject& pickup) {
    if (auto* recycler = pickup.getComponent<resetobjects>())
        recycler->putAway();
    else
        pickup.setActive(false);
}

SceneObject* carscript::weaponObject(std::size_t index) const {
    // A live entry in the list comes first, and the named scene object stands in when the entry is
    // absent or gone. Every index but 0 falls back to the secondary weapon.
    if (index < listOfWeapons.size())
        if (SceneObject* w = listOfWeapons[index].get()) return w;
    return (index == 0 ? weaponPrimary_ : weaponSecondary_).get();
}

void carscript::sendToHud(Name message, const Value& arg) {
    SceneObject* hud = objGamePlayUI.get();
    if (!hud) {
        log::error(std::string("carscript: no \"scriptObject\" to send \"") +
                   std::string(message.str()) + "\" to");
        return;
    }
    hud->sendMessage(message, arg);
}

// --- damage, cash and the storm power ---

void carscript::DecreasePlayerLife(int damage) {
    // Only these two states protect; in finished and FOV, which follow them, hits count again.
    if (run().stromstatus == StromStatus::running || run().stromstatus == StromStatus::blinking)
        return;
    // Subtracting a negative amount would add life.
    if (damage < 0) {
        log::error("carscript: DecreasePlayerLife with negative damage " + std::to_string(damage));
        return;
    }
    // One end of life per death: once the HUD has been told life is gone, more hits (a ramming
    // in the same physics step, say) would offer a second save-me or kill the vehicle twice.
    // A save-me refills life, and hits count again.
    if (dying_ || (lifeEndReported_ && run().cntPlayerLife <= 0)) return;
    // Life may go below zero: 2 left and a hit of 5 gives -3, which is why the tests use <= 0.
    run().cntPlayerLife -= damage;
    rumbleHit(damage);
    // Worked out again on each hit that counts, so the first hit after a refill clears the flag if
    // life is left.
    lifeEndReported_ = run().cntPlayerLife <= 0;
    if (lifeEndReported_) {
        // What did it, for whoever asks why: told by the contact or the ramming just before.
        HitReport& hit = run().lastDamage;
        // A report with another time stamp belongs to an earlier hit, so the cause of this one is
        // recorded as unknown.
        if (hit.time != Time::time())
            hit = HitReport{"unknown", "", Vec3{0}, -1, false, Time::time(), damage};
        run().lastHit = hit;
        ++run().livesLost;
        log::debug("Life lost: " + hit.text());
    }
    static const Name kLifebarMinus("LifebarMinus");
    sendToHud(kLifebarMinus, damage);
}

void carscript::addPoints() {
    // The stored total and this run's total grow by the same amount and must be changed together.
    counters::add(keys::totalcash, cashValueIncrement);
    run().cashThisRun += cashValueIncrement;
}

void carscript::setFlicker(bool enabled) {
    if (SceneObject* light = objLight.get())
        if (lightflicker* flicker = light->getComponent<lightflicker>())
            flicker->setEnabled(enabled);
}

void carscript::startNOSPower() {
    startStormPower();
}

bool carscript::startStormPower() {
    // A second start would save the power speed as the speed to return to, and the vehicle would
    // keep it after the storm. Starting during a blink is allowed.
    if (run().stromstatus == StromStatus::running) return false;
    // The intro drives at its own speed and hands over to the driving speed at its end, which
    // would overwrite the power's speed and later restore the intro's.
    if (run().isStartingScenario || run().isGameOver || dying_) return false;
    setFlicker(true);
    playSlot(sounds::nitro);
    run().stromstatus = StromStatus::running;
    if (SceneObject* power = goStromPower.get()) power->setActive(true);
    if (SceneObject* tornado = tornadoEffect.get()) tornado->setActive(true);
    // Saved before it is overwritten; blinkAndStorm restores it when the storm ends.
    tempCarSpeed = run().carInitialSpeed;
    run().carInitialSpeed = run().carPowerSpeed;
    ++run().stormPowerStarts;
    // Publishes the time at once instead of waiting for the next frame's blinkAndStorm.
    updateShieldSeconds();
    return true;
}

void carscript::SaveMeBlink() {
    // The blink's timer is not reset here, so a call during a blink does not lengthen it.
    isBlinking = true;
    run().stromstatus = StromStatus::blinking;
    updateShieldSeconds();
}

void carscript::updateShieldSeconds() {
    // Counts only the current state: 3 s into a 12 s storm gives 9, without the blink that
    // follows. In the other states it is 0.
    float left = 0;
    if (run().stromstatus == StromStatus::running)
        left = fStromPowerEndTimer - fStromPowerStartTimer;
    else if (run().stromstatus == StromStatus::blinking)
        left = BlinkingEndTime - BlinkingStartTime;
    run().shieldSecondsLeft = std::fmax(0.0f, left);
}

void carscript::StopBlinking() {
    // muzzle_flash is passed over here and in the blink, so neither changes whether it shows.
    for (const Ref<Renderer>& ref : carRenderers)
        if (Renderer* r = ref.get())
            if (r->object().name() != "muzzle_flash") r->setEnabled(true);
}

void carscript::blinkAndStorm(float frameSeconds) {
    // The storm state is switched on what it was when this step began, so the state the end of
    // the blink leaves ("finished") is seen for one whole frame.
    const StromStatus state = run().stromstatus;

    if (isBlinking) {
        flickerReset += frameSeconds;
        // Each period starts hidden and ends visible. With a period of 0.4 and 0.1 of it hidden,
        // for example, 0.85 leaves a remainder of 0.05 and the vehicle is hidden.
        const bool visible = std::fmod(flickerReset, kBlinkPeriod) >= kBlinkHidden;
        for (const Ref<Renderer>& ref : carRenderers)
            if (Renderer* r = ref.get())
                if (r->object().name() != "muzzle_flash") r->setEnabled(visible);
        BlinkingStartTime += frameSeconds;
    }
    // The timer moves only while blinking, so this fires once per blink. StopBlinking is needed
    // because the blink may end in a hidden phase.
    if (BlinkingStartTime >= BlinkingEndTime - kTimeEpsilon) {
        flickerReset = 0;
        BlinkingStartTime = 0;
        isBlinking = false;
        StopBlinking();
        // If the storm power was started during the blink, the state is running by now and must
        // stay so.
        if (run().stromstatus == StromStatus::blinking) run().stromstatus = StromStatus::finished;
    }

    Camera* cam = camMain.get();
    switch (state) {
        case StromStatus::FOV:
            if (cam) cam->fieldOfView -= 1;
            // Ends the narrowing, one degree a frame, at the normal view. Without a camera it ends
            // at once, or the state would never leave FOV.
            if (!cam || cam->fieldOfView <= kNormalFov) run().stromstatus = StromStatus::deactive;
            break;
        case StromStatus::finished:
            run().stromstatus = StromStatus::FOV;
            break;
        case StromStatus::running:
            isCameraShaking = true;
            // The test comes before the step, so the view can end up to one degree beyond the
            // limit.
            if (cam && cam->fieldOfView <= kStormWideFov) cam->fieldOfView += 1;
            fStromPowerStartTimer += frameSeconds;
            break;
        default:
            break;
    }

    // The storm passes straight into a blink, so the vehicle stays protected between the two. This
    // comes after the blink's own step, so the new blink is first timed in the next frame.
    if (fStromPowerStartTimer >= fStromPowerEndTimer - kTimeEpsilon) {
        isBlinking = true;
        isCameraShaking = false;
        setFlicker(false);
        if (SceneObject* power = goStromPower.get()) power->setActive(false);
        if (SceneObject* tornado = tornadoEffect.get()) tornado->setActive(false);
        fStromPowerStartTimer = 0;
        run().stromstatus = StromStatus::blinking;
        run().carInitialSpeed = tempCarSpeed;
    }
    updateShieldSeconds();
}

// --- death ---

void carscript::KillPlayer() {
    if (dying_) return;
    // Set before the routine starts, so another call cannot begin a second explosion.
    dying_ = true;
    static const Name kDetonate("DetonatePlayer");
    startRoutine(DetonatePlayer(), kDetonate);
}

Routine carscript::DetonatePlayer() {
    StopBGMusic();
    ChangeCameraShot();
    const Vec3 at = object().position();
    rumbleExplosion(world(), at);
    if (SceneObject* fx = playerExplosion.get()) {
        // The effect takes the vehicle's x and z but a fixed height.
        fx->setPosition({at.x, kExplosionY, at.z});
        fx->setActive(true);
    }
    co_await wait(1.5f);

    if (SceneObject* fx = playerExplosion.get()) fx->setActive(false);
    // Read again because the vehicle may have moved during the wait.
    const Vec3 now = object().position();
    world().instantiate("Prefabs/Effects/explosions/fireafterexplosion",
                        {now.x, kFireAfterY, now.z}, object().rotation());
    static const Name kStopShot("StopCameraShot");
    // The shot chosen above stays on for this second as well, about 2.5 s in all.
    invoke(kStopShot, 1.0f);
}

}  // namespace ir
