#pragma once
// The player vehicle: drives forward at the run's speed, steers by tilt or the arrow keys within
// the road, counts the distance and plays the intro. The run state it drives by lives in
// core/RunState.h, where the rest of the gameplay scene reads and writes it.
#include <array>
#include <string_view>
#include <vector>

#include "core/RunState.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Routine.h"

namespace ir {

class AudioSource;
class Camera;
class Collider;
struct Collision;
class Renderer;
class SceneObject;

class carscript : public Component {
  public:
    using StromStatus = ir::StromStatus;

    // Slots of the sound table; each names the scene object under "sounds/" it is taken from.
    enum class sounds : int {
        bg,
        buttonclick,
        coincollect,
        ammocollect,
        nitro,
        military_alarm,
        military_attack,
        military_baseunderattack,
        military_CoverMe,
        military_enemydown,
        military_enemyspotted,
        military_fire,
        military_getready,
        military_GoGoGo,
        military_ineedbackup,
        military_letsmove,
        military_moveout,
        military_reloading,
        length
    };
    static constexpr int kSoundSlots = static_cast<int>(sounds::length);

    static constexpr float kStartSpeed = 40;  // during the intro
    static constexpr float kDriveSpeed = RunState::kDriveSpeed;
    static constexpr float kMaxSpeed = 80;
    static constexpr float kPowerSpeed = 150;
    static constexpr float kRoadBoundary = 6.5f;
    static constexpr float kTurnGain = 30;       // degrees per unit of tilt
    static constexpr float kOffRoadGain = 10;    // while beyond the road boundary
    static constexpr float kKeyLaneX = 4;        // left arrow: +x, right arrow: -x
    static constexpr float kShake = 0.05f;       // camera jitter per axis, world units
    static constexpr float kBlinkPeriod = 0.5f;  // seconds; hidden for the first quarter
    static constexpr float kBlinkHidden = 0.125f;
    static constexpr float kStormWideFov = 100;  // widening stops once above this
    static constexpr float kNormalFov = 60;      // narrowing stops at this or below
    static constexpr float kExplosionY = 3;
    static constexpr float kFireAfterY = 1.5f;

    // --- instance data ---
    float translation = 0;   // forward distance of the last physics step
    float carTurnAngle = 0;  // steering gain for the next frame
    float turnAngle = 0;     // steering gain of this frame
    // Read and written by the contact, pickup and power-up side of the vehicle.
    float tempCarSpeed = 0;
    int cashValueIncrement = 20;
    ObjectRef carTransform;
    float roadBoundary = 0;
    bool isBlinking = false;
    float BlinkingStartTime = 0;
    float BlinkingEndTime = 3;
    float flickerReset = 0;
    std::vector<Ref<Renderer>> carRenderers;
    bool isCameraShaking = false;
    ObjectRef goStromPower;
    Ref<Camera> camMain;
    std::vector<ObjectRef> cameraShot;     // scene: cameras of the death sequence
    std::vector<ObjectRef> listOfWeapons;  // scene: primary, then secondary weapon object
    Vec3 lastPosition{0};
    ObjectRef playerExplosion;  // scene: the death explosion
    ObjectRef tornadoEffect;    // scene
    ObjectRef objGamePlayUI;
    ObjectRef objLight;
    Ref<Camera> mainCamera;
    std::array<Ref<AudioSource>, kSoundSlots> arrSounds;
    float fStromPowerStartTimer = 0;
    float fStromPowerEndTimer = 12;

    void onCreate();
    void onStart();
    void onFrame();
    void onPhysicsStep();
    void onDestroy();
    void onCollisionBegin(const Collision& collision);
    void onTriggerBegin(Collider& other);

    Routine StartingScenario();
    void StartBGMusic();
    void StopBGMusic();
    void StartCameraShaking() { isCameraShaking = true; }
    void StopCameraShaking() { isCameraShaking = false; }
    void CameraShake(SceneObject* objCam);
    void ChangeCameraShot();
    void StopCameraShot();
    void Start_Machinegun();
    void Start_Machinegun_Primary();
    void Start_Machinegun_Seconday();
    void WaitCall();

    // --- contacts, damage, pickups and power-ups ---
    // The damage a projectile of this name does to the vehicle; 0 for anything else.
    static int damageOf(std::string_view projectileName);
    // Lowers life unless the storm power or its blink protects the vehicle, then tells the HUD.
    void DecreasePlayerLife(int damage);
    void addPoints();
    // The storm button's order; the run's stromstatus is `running` afterwards exactly when the
    // power started (refused while it runs and during the intro).
    void startNOSPower();
    // The same order, telling whether the power started.
    bool startStormPower();
    void SaveMeBlink();
    void KillPlayer();
    Routine DetonatePlayer();
    void StopBlinking();

    // The slot's source, or null when the scene has none there.
    AudioSource* sound(sounds slot) const;
    // The player's steering options (core/Options.h); `stored()` reads them, a few cached
    // lookups, so the frame reads them live and a change in the pause popup counts at once.
    struct Steering {
        float sensitivity = 1, deadZone = 0, calibration = 0;
        bool invert = false;
        static Steering stored();
    };
    static constexpr float kStrongTilt = 0.7f;  // from here on the vehicle drives straight
    // The tilt's x component as steering reads it: the acceleration less the sideways tilt the
    // player calibrated as level (g), normalised by the acceleration's length.
    static float tiltX(float calibration = 0);
    // What steers for `tilt`: nothing inside the dead zone and the rest rescaled so that full
    // tilt still reaches 1, times the sensitivity, held short of the strong tilt, inverted on
    // request. The default options give back `tilt` itself.
    static float steering(float tilt, const Steering& options);

  private:
    RunState& run() const { return RunState::of(world()); }
    void playSlot(sounds slot);
    void blinkAndStorm(float frameSeconds);
    // The run state's shieldSecondsLeft for the storm state as it is now.
    void updateShieldSeconds();
    void setFlicker(bool enabled);
    // The weapon object of listOfWeapons at `index`, or the vehicle's own one of that side.
    SceneObject* weaponObject(std::size_t index) const;
    void sendToHud(Name message, const Value& arg = {});
    // A collected pickup goes back to its pool, or is destroyed when it was made for its drop.
    static void putAwayPickup(SceneObject& pickup);

    ObjectRef weaponPrimary_, weaponSecondary_;
    bool lifeEndReported_ = false;  // the HUD was told of life at 0 or below and not refilled
    bool dying_ = false;            // KillPlayer has run: the vehicle dies once
};

}  // namespace ir
