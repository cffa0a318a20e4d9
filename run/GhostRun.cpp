/*
 * Start takes the vehicle's position as the run's origin, copies its meshes and loads the stored
 * path of the same vehicle index. Counted physics steps are the common clock: onPhysicsStep
 * advances it, and onLateFrame uses it both to append samples to path_ and to look up the ghost's
 * pose in best_. submit then draws the parts while showing_ is set. The first late frame that sees
 * game over stamps the distance on path_ and passes it to keepIfBest.
 */
#include "run/GhostRun.h"

#include <map>

#include "core/Options.h"
#include "core/RunState.h"
#include "core/VehicleChoice.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/UserData.h"

namespace ir {

IR_COMPONENT(GhostRun) {
    c.inherit<Renderer>();
}

namespace {
// Pale blue, so the ghost reads as not the player even where it overlaps the vehicle.
constexpr Vec4 kTint{0.55f, 0.8f, 1.0f, 1.0f};

// Heading in (-180, 180], so that samples either side of straight ahead blend through 0.
GhostSample poseOf(const SceneObject& vehicle, Vec3 start) {
    // A yaw of 350 becomes -10 while 10 stays 10, so halfway between them is 0; unwrapped, it
    // would be 180.
    const float yaw = vehicle.eulerAngles().y;
    return {vehicle.position() - start, yaw > 180 ? yaw - 360 : yaw};
}
}  // namespace

void GhostRun::onStart() {
    RunState& run = RunState::current();
    SceneObject* vehicle = run.playerVehicle.get();
    // Without a vehicle, vehicle_ stays empty, and no step is counted, no sample taken and no
    // ghost shown.
    if (!vehicle) return;
    vehicle_ = vehicle;
    start_ = vehicle->position();
    path_.vehicle = selectedTank();
    // The sample for step 0, so index n in samples belongs to step n * sampleSteps.
    path_.samples.push_back(poseOf(*vehicle, start_));
    takeParts(*vehicle);

    const std::string& folder = userDataFolder();
    if (folder.empty()) return;
    bool found = false;
    GhostPath best;
    const std::string error = loadGhostPath(ghostFile(folder, path_.vehicle), best, found);
    if (!error.empty())
        log::error("Best run not used: " + error);
    else if (found && best.vehicle == path_.vehicle) {
        best_ = std::move(best);
        log::debug("Ghost of the best run of vehicle " + std::to_string(path_.vehicle) + ": " +
                   std::to_string(best_.samples.size()) + " samples");
    }
}

// Translucent copies of what the vehicle draws, placed as they are now relative to it.
void GhostRun::takeParts(SceneObject& vehicle) {
    // Takes world placement into the vehicle's space; submit multiplies by the ghost's transform
    // to get back out.
    const Mat4 toVehicle = glm::inverse(vehicle.localToWorld());
    std::map<const Material*, std::shared_ptr<Material>> copies;
    for (MeshRenderer* r : vehicle.getComponentsInChildren<MeshRenderer>()) {
        const Material* source = r->drawnMaterial();
        if (!r->mesh || !source || !r->isActiveAndEnabled()) continue;
        // One copy per material, except where the renderer colours it itself.
        std::shared_ptr<Material> copy = r->useColor ? nullptr : copies[source];
        // Empty for a renderer with its own colour, and also the first time a shared material is
        // met, since the map lookup then creates an empty entry.
        if (!copy) {
            Material m = source->copyAsInstance();
            const Vec4 base = r->useColor ? r->color.vec() : m.mainColor();
            m.setShader("Transparent/Diffuse");
            // The base alpha is dropped: a grey of 0.5 becomes 0.275, 0.4, 0.5 with alpha
            // kOpacity.
            m.setMainColor({base.r * kTint.r, base.g * kTint.g, base.b * kTint.b, kOpacity});
            copy = std::make_shared<Material>(std::move(m));
            if (!r->useColor) copies[source] = copy;
        }
        const Mat4 local = toVehicle * r->object().localToWorld();
        // The part holds a bare mesh pointer, so meshes_ must keep its owner too. The mask keeps
        // the shift within 32 bits.
        parts_.push_back({r->mesh.get(), copy, local, 1u << (r->object().layer() & 31)});
        meshes_.push_back(r->mesh);
        partsBounds_.encapsulate(r->mesh->bounds().transformed(local));
    }
}

void GhostRun::onPhysicsStep() {
    const RunState& run = RunState::current();
    // Paused time is not counted, so a pause leaves no gap in the path and holds the ghost still.
    if (!vehicle_.get() || run.isGameOver || run.blnPause) return;
    ++steps_;
}

void GhostRun::onLateFrame() {
    const RunState& run = RunState::current();
    const SceneObject* vehicle = vehicle_.get();
    // Catches up when several steps passed since the last frame. With sampleSteps at 5, step 12
    // needs indices 0 to 2, so samples are added until there are three.
    if (vehicle && !over_)
        while (static_cast<std::int64_t>(path_.samples.size()) <= steps_ / path_.sampleSteps)
            path_.samples.push_back(poseOf(*vehicle, start_));
    if (run.isGameOver && !over_ && vehicle) {
        over_ = true;
        path_.distance = run.runDistance;
        keepIfBest();
    }

    GhostSample pose;
    showing_ = vehicle && !best_.samples.empty() && !run.isStartingScenario &&
               optionOn(Option::ghost) && best_.poseAt(steps_, pose);
    if (showing_)
        object().setPositionAndRotation(start_ + pose.position, quatFromEuler({0, pose.yaw, 0}));
}

void GhostRun::keepIfBest() {
    const std::string& folder = userDataFolder();
    if (folder.empty()) return;
    // Measured against the file as it is now: another copy of the game may have kept a better one.
    GhostPath stored;
    bool found = false;
    const std::string path = ghostFile(folder, path_.vehicle);
    const std::string error = loadGhostPath(path, stored, found);
    // A tie keeps the stored path. A path that could not be loaded does not stop the save.
    if (error.empty() && found && stored.distance >= path_.distance) return;
    if (const std::string e = saveGhostPath(path, path_); !e.empty())
        log::error("Best run not kept: " + e);
    else
        log::plain("Best run kept for vehicle " + std::to_string(path_.vehicle) + ": " + path);
}

void GhostRun::submit(RenderFrame& frame, const Mat4& world) const {
    if (!showing_) return;
    for (const Part& p : parts_) frame.addDraw(*p.mesh, *p.material, world * p.local, p.layerBit);
}

}  // namespace ir
