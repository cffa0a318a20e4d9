#pragma once
// What hurt the player, told so that a death can be judged: what hit, who fired it and from
// where, how long it had been on screen, and whether a lane change begun when it first showed
// would have taken the vehicle out of its way. The vehicle keeps the report of every hit and of
// every life lost in the run state; the fight marks what it fires with a `Threat`.
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace ir {

class Camera;
class SceneObject;
class World;

// A lane change as a player makes it: the lanes lie this far apart, and a player holding the
// tilt at 0.6 of full (18 degrees of yaw at 30 per unit) reaches it after the tilt's ease-in.
struct LaneChange {
    static constexpr float kWidth = 4;
    static constexpr float kYawDegrees = 18;
    static constexpr float kEaseIn = 0.1f;  // seconds before the vehicle turns fully
    // Sideways distance covered `seconds` after the change began, at forward speed `speed`.
    static float shift(float speed, float seconds);
};

// The camera tagged "MainCamera" of `world` (cameras of every world share one list).
Camera* mainCameraOf(const World& world);

// Drawn where the main camera shows it: inside the view, clear of fog, and at least 1.5 pixels
// across on a screen 720 pixels high.
bool drawnVisibly(const SceneObject& object, const Camera& camera);

// On an enemy round or rocket from the moment it is fired: who fired it, from where, and when
// it was first drawn on screen (checked after every frame until it is).
class Threat : public Component {
  public:
    std::string source;  // the enemy that fired it
    Vec3 origin{0};      // where it was fired from
    float firedAt = 0;   // game clock
    float seenAt = -1;   // game clock of the first frame it was drawn visibly; -1: not yet
    Vec3 velocity{0};    // as of the last frame: a contact changes it before it is reported

    // Marks a round just fired from `from` (kept on a pooled round: each firing starts afresh).
    void fired(const std::string& from, Vec3 at);
    void onActivated();
    void onDeactivated();
    void onDestroy();

    void onLateFrame();
    bool seen() const { return seenAt >= 0; }
};

// The threats in play in `world` (active), in the order they came.
const std::vector<Threat*>& threatsInPlay(World& world);

struct HitReport {
    std::string what;       // the projectile's name, or the enemy that rammed
    std::string from;       // the enemy that fired it
    Vec3 offset{0};         // where it came from, relative to the player at the hit
    float visibleFor = -1;  // seconds on screen before the hit; -1: never seen
    bool laneChangeAvoids = false;
    float time = -1;  // game clock of the hit; -1: no hit yet
    int damage = 0;

    bool empty() const { return time < 0; }
    // One line for the log.
    std::string text() const;
    // A JSON object for the trace; null when empty.
    std::string json() const;
};

// The report of `round` (an enemy's, marked with a Threat) reaching `player`, which drives
// forward at `speed`; and of an enemy vehicle ramming it.
HitReport describeHit(const SceneObject& round, const SceneObject& player, float speed, int damage);
HitReport describeRam(const SceneObject& enemy, const SceneObject& player, float speed);

// Whether a lane change either way (within the road) begun `seconds` before a round reached the
// player would have kept them apart. The round's path is a straight line with `roundVelocity`;
// `roundAt` and `playerAt` are where both were at the hit, the half widths their extents.
bool laneChangeAvoids(Vec3 roundAt, Vec3 roundVelocity, float roundHalfWidth, Vec3 playerAt,
                      float playerHalfWidth, float speed, float seconds);

}  // namespace ir
