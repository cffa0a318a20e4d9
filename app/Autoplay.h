#pragma once
// A built-in driver (`--autoplay`): an input source that steers the player vehicle by tilt into
// the freest lane among the obstacles and enemy vehicles ahead. It reads only the world, so a run
// with the same seed plays the same way every time.
//
// Every few frames it collects the active objects tagged "tagObstacles" with their extent across
// the road (their renderers' bounds; a default width without renderers); every frame it picks
// the target x whose way ahead stays clear longest, preferring the lanes x = -4, 0 and 4 and its
// current choice, and eases the tilt towards what brings the vehicle there. It never tilts far
// enough to count as strong tilt, which would drive straight.
//
// It sees no earlier than a player: an obstacle, enemy or pickup counts once it has been in
// sight (within its look-ahead, or drawn on screen: see drawnVisibly) for its reaction time of
// 0.25 s, and so does an enemy round (drawn on screen). A round it has seen that would meet the
// vehicle in the lane it is heading for sends it to the nearest lane the round misses, steering
// hard.
//
// It is a gunner too: it presses Space (one burst) while something it can destroy stands in line
// ahead within range, and Left Ctrl (the launcher) at armoured targets, never during the storm
// power. With its way ahead clear it moves into a lane that holds a pickup, or an enemy far
// enough ahead to shoot; with cash to spare it buys the storm power in front of an enemy.
//
// On the screens before a run it presses Enter once a second, which leads into a run.
//
// It answers the HUD's popups as a player would, pressing their buttons through the scene's
// DragObserver so the HUD's own handlers run (press on one frame, release on the next): when the
// save-me popup (the HUD's scene field goPopupSaveme, else "Popup/popup_saveme") is shown, it
// pays with "btnSaveMeOk" when the stored cash covers the price shown (tmSavemeAmount), and
// declines with "btnSaveMeCancel" otherwise. After the run is over it presses
// "btnRestartGameOver" once the game-over panel shows it; a scene without that button is
// restarted as the HUD's Restart does, so a long run keeps playing.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "app/HudPresser.h"
#include "platform/input/InputSource.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Random.h"

namespace ir {

class DragObserver;
class World;

class Autoplay : public InputSource {
  public:
    // How it plays: as a good player; not at all (no input of any kind, so a save-me offer waits
    // for ever); or as a careless player who changes lane at random, never fires, and answers
    // the popups as the good one does. The last two are what the fairness measurement compares
    // the first with.
    enum class Driving { play, none, careless };
    static constexpr float kCarelessEvery[2] = {0.8f, 2.5f};  // seconds between its lane changes

    static constexpr float kLookAhead = 80;   // units ahead of the vehicle
    static constexpr int kRefreshFrames = 5;  // frames between collections of obstacles
    static constexpr float kMaxTilt = 0.6f;   // below the strong-tilt threshold of 0.7
    static constexpr float kTiltRate = 6;     // tilt change per second of frame time
    static constexpr float kDefaultHalfWidth = 1.5f;
    static constexpr float kFireRange = 95;  // a round drops to the road beyond this
    // Something it can shoot is dodged later than other obstacles, to have time to fire at it;
    // a lane change at full speed takes about 35 units.
    static constexpr float kDodgeTargetsWithin = 40;
    static constexpr float kPrimaryEvery = 0.18f;  // seconds between bursts it orders
    static constexpr float kSecondaryEvery = 1.2f;
    static constexpr int kStormWhenCashAtLeast = 400;  // keeps the price of a save-me or two
    static constexpr float kRestartAfter = 4;          // seconds of game over before it restarts
    // A restart button that never becomes pressable is given up on after this long.
    static constexpr float kGiveUpOnButtonAfter = 3 * kRestartAfter;
    static constexpr float kPopupShownX = 0;   // the HUD's popups lie at local x 0 when shown
    static constexpr float kReaction = 0.25f;  // seconds from first sight to acting on it
    static constexpr float kDodgeGain = 8;     // sideways speed per unit while dodging a round

    // `inner` (a window's input, say) still delivers keys and touches; its tilt is replaced.
    explicit Autoplay(World& world, std::unique_ptr<InputSource> inner = nullptr,
                      Driving driving = Driving::play);
    ~Autoplay() override;

    void poll(std::int64_t frame, InputFrame& out) override;
    void rumble(float strength, float seconds) override {
        if (inner_) inner_->rumble(strength, seconds);
    }

    float tilt() const { return tilt_; }
    float targetX() const { return targetX_; }
    int burstsOrdered() const { return bursts_; }
    int launchesOrdered() const { return launches_; }
    int restarts() const { return restarts_; }
    int stormsBought() const { return storms_; }
    int saveMesPaid() const { return saveMesPaid_; }
    // Its presses and restarts, which a recording must keep besides its input.
    HudPresser& presser() { return presser_; }

  private:
    struct Obstacle {
        ObjectRef object;
        // Extent relative to the object's position, taken when collected (objects move along
        // the road; their shape does not change).
        float minX, maxX, minZ, maxZ;
        float dodgeWithin;  // looked at from this far ahead
    };
    // What stands within the look-ahead, in world x, with how far ahead its near edge is.
    struct Near {
        float minX, maxX, ahead;
    };
    // Something to shoot or to pick up, with its extent across the road relative to its
    // object's position (a pooled enemy's body may stand in a lane away from its root).
    struct Mark {
        ObjectRef object;
        float minX, maxX;
        bool armoured;
    };
    // A round on its way, as where and when it meets the vehicle's z.
    struct Incoming {
        float x, in;
    };
    // Whether `o` has been on screen for the reaction time (noted on first sight).
    bool noticed(const SceneObject& o);
    void gatherIncoming(Vec3 car, float speed);
    // Whether heading for `x` from `carX` keeps the vehicle clear of every round it has seen.
    bool safeFromRounds(float x, float carX, float halfWidth, float speed) const;
    // The nearest candidate that is safe and clear of obstacles; NaN when none is.
    float dodge(float carX, float halfWidth, float speed) const;
    void collect();
    void gatherNear(float carZ);
    float chooseTarget(float carX, float carZ, float halfWidth);
    // Units until something near blocks the band [lo, hi] of x within `range` (range: clear).
    float clearAhead(float lo, float hi, float range) const;
    // A lane among the three to move to for a pickup or a shot; NaN when none is worth it.
    float attraction(float carX, float carZ, float halfWidth) const;
    // Presses (and on the next frame releases) the fire keys at what stands in line ahead.
    void shoot(const SceneObject& car, InputFrame& out);
    void restartWhenOver(InputFrame& out);
    void answerSaveMe();
    // Presses the button as a finger would; false when it is not there to be pressed.
    bool press(SceneObject* button);
    void releasePress();
    // The HUD's popup or panel by its scene field, else by its own name.
    SceneObject* hudObject(const char* field, const char* fallbackName) const;
    // A button under `panel` (or anywhere when not there) by name.
    SceneObject* button(SceneObject* panel, std::string_view name) const;

    // The careless driver's lane: a new one drawn at random every so often.
    float carelessTarget();

    World& world_;
    HudPresser presser_{world_};
    std::unique_ptr<InputSource> inner_;
    Driving driving_;
    Rng carelessRng_;
    float carelessNext_ = 0;
    float carelessLane_ = 0;
    ObjectRef vehicle_, gun_, launcher_;
    float vehicleHalfWidth_ = kDefaultHalfWidth;
    std::vector<Obstacle> obstacles_;
    std::vector<Near> near_;
    std::vector<Mark> targets_, pickups_;
    // Scratch of each frame's tag query: cash, ammunition, obstacles.
    std::array<std::vector<SceneObject*>, 3> tagged_;
    std::vector<Incoming> incoming_;
    // By handle: game clock of first sight. Forgotten all at once past kRemembered (long gone
    // objects); its slots are made with the driver, so noticing something new never allocates.
    class FirstSight {
      public:
        static constexpr std::size_t kRemembered = 4096;
        FirstSight();
        float* find(std::uint64_t key);
        float& add(std::uint64_t key, float clock);  // a key not held
        std::size_t size() const { return size_; }
        void clear();

      private:
        struct Slot {
            std::uint64_t key = 0;
            float clock = 0;
            bool used = false;
        };
        Slot* slot(std::uint64_t key);  // the key's, or the free one where it would go
        std::vector<Slot> slots_;       // open addressing, never more than half full
        std::size_t size_ = 0;
    };
    FirstSight firstSeen_;
    bool dodging_ = false;
    float clock_ = 0;  // unscaled seconds since the first poll
    float nextPrimary_ = 0, nextSecondary_ = 0;
    bool primaryHeld_ = false, secondaryHeld_ = false, stormHeld_ = false, menuKeyHeld_ = false;
    static constexpr double kMenuPressSeconds = 1;
    double menuPressAt_ = -1e9;
    float overFor_ = 0;
    int bursts_ = 0, launches_ = 0, restarts_ = 0, storms_ = 0, saveMesPaid_ = 0;
    bool answered_ = false;  // the save-me popup shown now was answered: wait until it goes
    std::int64_t collectedAt_ = -1;
    bool hasTarget_ = false;
    float targetX_ = 0;
    float tilt_ = 0;
};

}  // namespace ir
