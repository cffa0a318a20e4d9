#pragma once
// The ghost of the best run: a translucent copy of the player's vehicle driving the path of that
// vehicle's best run beside the player, and the keeper of each run's path.
//
// Every run's path is recorded (GhostPath: position and heading every 0.1 s of the run's game
// time). At game over, a run longer than the vehicle's best becomes its best run, kept in the
// user's data folder. With the "ghost" option on and a best run kept, the ghost shows from the
// end of the intro until its path ends: at each moment where the best run was after as much
// game time, so the gap between the two is the gap in distance.
//
// Replaying a path, not re-simulating a second world: a second world would double the frame's
// cost and would need the best run's whole recording and seed. The ghost is drawn only, from the
// vehicle's meshes with translucent copies of their materials: it has no collider, fires
// nothing, sends nothing and draws no random number, and its object exists whether it shows or
// not, so a run with the ghost on is the same run (the same trace) as with it off.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Renderer.h"
#include "run/GhostPath.h"

namespace ir {

class Mesh;

class GhostRun : public Renderer {
  public:
    static constexpr float kOpacity = 0.4f;

    void onStart();
    void onPhysicsStep();
    void onLateFrame();

    Bounds localBounds() const override { return showing_ ? partsBounds_ : Bounds(); }
    void submit(RenderFrame& frame, const Mat4& world) const override;

    bool showing() const { return showing_; }
    const GhostPath& path() const { return path_; }  // this run's so far
    const GhostPath& best() const { return best_; }  // empty without a best run
    std::int64_t steps() const { return steps_; }
    Vec3 start() const { return start_; }  // where the vehicle started this run

  private:
    struct Part {
        const Mesh* mesh;
        std::shared_ptr<Material> material;
        Mat4 local;  // relative to the vehicle
        std::uint32_t layerBit;
    };
    void takeParts(SceneObject& vehicle);
    void keepIfBest();

    ObjectRef vehicle_;
    Vec3 start_{0, 0, 0};
    std::int64_t steps_ = 0;
    GhostPath path_, best_;
    bool over_ = false;
    bool showing_ = false;
    std::vector<Part> parts_;
    std::vector<std::shared_ptr<Mesh>> meshes_;  // held while the ghost draws them
    Bounds partsBounds_;
};

}  // namespace ir
