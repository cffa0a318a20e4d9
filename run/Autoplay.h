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
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/input/InputSource.h"
#include "platform/runtime/Handle.h"

namespace ir {

class World;

class Autoplay : public InputSource {
  public:
    static constexpr float kLookAhead = 80;   // units ahead of the vehicle
    static constexpr int kRefreshFrames = 5;  // frames between collections of obstacles
    static constexpr float kMaxTilt = 0.6f;   // below the strong-tilt threshold of 0.7
    static constexpr float kTiltRate = 6;     // tilt change per second of frame time
    static constexpr float kDefaultHalfWidth = 1.5f;

    // `inner` (a window's input, say) still delivers keys and touches; its tilt is replaced.
    explicit Autoplay(World& world, std::unique_ptr<InputSource> inner = nullptr);
    ~Autoplay() override;

    void poll(std::int64_t frame, InputFrame& out) override;

    float tilt() const { return tilt_; }
    float targetX() const { return targetX_; }

  private:
    struct Obstacle {
        ObjectRef object;
        // Extent relative to the object's position, taken when collected (objects move along
        // the road; their shape does not change).
        float minX, maxX, minZ, maxZ;
    };
    // What stands within the look-ahead, in world x, with how far ahead its near edge is.
    struct Near {
        float minX, maxX, ahead;
    };
    void collect();
    void gatherNear(float carZ);
    float chooseTarget(float carX, float carZ, float halfWidth);
    // Units until something near blocks the band [lo, hi] of x within `range` (range: clear).
    float clearAhead(float lo, float hi, float range) const;

    World& world_;
    std::unique_ptr<InputSource> inner_;
    ObjectRef vehicle_;
    float vehicleHalfWidth_ = kDefaultHalfWidth;
    std::vector<Obstacle> obstacles_;
    std::vector<Near> near_;
    std::int64_t collectedAt_ = -1;
    bool hasTarget_ = false;
    float targetX_ = 0;
    float tilt_ = 0;
};

}  // namespace ir
