#pragma once
// The world pose of an object at the last two game frames, so a window drawing faster than the
// game steps can place it in between. Discrete state (visibility, textures) is not blended.
#include <cstdint>

#include "platform/runtime/Math.h"

namespace ir {

class SceneObject;

class PoseHistory {
  public:
    // Both poses become the current one: no blending from where it was (new, pooled, teleported).
    void snap(const SceneObject& o);
    // Called once per game frame: the current pose becomes the previous one.
    void advance(const SceneObject& o);
    // The pose `alpha` of the way from the previous game frame to the current one.
    Mat4 at(float alpha) const;
    // The same pose at every alpha (it did not move in the last game frame, or jumped).
    bool still() const { return isStill_; }

  private:
    struct Pose {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1};
    };
    static Pose read(const SceneObject& o);
    static Mat4 compose(const Pose& p);
    void settle();
    Pose previous_, current_;
    // Most of a road stands still: its matrix is made once, when it comes to rest.
    Mat4 still_{1.0f};
    bool isStill_ = false;
    std::uint32_t version_ = 0;
    bool valid_ = false;
};

}  // namespace ir
