#include "run/Autoplay.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Renderer.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "run/carscript.h"

namespace ir {

namespace {

// Target positions across the road, the lanes first: ties go to the earlier one.
constexpr float kCandidates[] = {-4, 0, 4, -6, -2, 2, 6};
constexpr int kLaneCount = 3;
// Sideways speed asked per unit of distance to the target: a time constant of 0.33 s, slow
// enough that the tilt's easing and one frame of input delay do not make it overshoot.
constexpr float kGain = 3;
// While crossing to a new target the vehicle sweeps the band between here and there; what
// stands in that band this close ahead would be hit on the way.
constexpr float kTransit = 24;
constexpr float kSideMargin = 0.6f;  // kept free either side of the vehicle
constexpr float kVehicleLength = 3;  // still beside the vehicle until this far behind its centre
constexpr float kSwitchMargin = 4;   // a new target must be this much clearer than the current
constexpr float kDefaultHalfLength = 2;

// The drawn extent of an object and its active descendants; walked by hand to allocate nothing.
void addRenderedBounds(const SceneObject& o, Bounds& b) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components())
        if (const auto* r = dynamic_cast<const Renderer*>(c.get()); r && r->isActiveAndEnabled())
            b.encapsulate(r->bounds());
    for (const SceneObject* child : o.children()) addRenderedBounds(*child, b);
}

Bounds renderedBounds(const SceneObject& o) {
    Bounds b;
    addRenderedBounds(o, b);
    return b;
}

}  // namespace

Autoplay::Autoplay(World& world, std::unique_ptr<InputSource> inner)
    : world_(world), inner_(std::move(inner)) {}

Autoplay::~Autoplay() = default;

void Autoplay::collect() {
    if (!vehicle_) {
        vehicle_ = world_.find("playertruck");
        hasTarget_ = false;
        if (SceneObject* car = vehicle_.get()) {
            const Bounds b = renderedBounds(*car);
            vehicleHalfWidth_ = b.empty() ? kDefaultHalfWidth : b.extents().x;
        }
    }
    obstacles_.clear();
    SceneObject* car = vehicle_.get();
    for (SceneObject* o : world_.findAllWithTag("tagObstacles")) {
        if (car && o->isChildOf(car)) continue;
        const Vec3 p = o->position();
        const Bounds b = renderedBounds(*o);
        if (b.empty())
            obstacles_.push_back({o, -kDefaultHalfWidth, kDefaultHalfWidth, -kDefaultHalfLength,
                                  kDefaultHalfLength});
        else
            obstacles_.push_back({o, b.min.x - p.x, b.max.x - p.x, b.min.z - p.z, b.max.z - p.z});
    }
}

void Autoplay::gatherNear(float carZ) {
    near_.clear();
    for (const Obstacle& ob : obstacles_) {
        const SceneObject* o = ob.object.get();
        if (!o || !o->activeInHierarchy()) continue;
        const Vec3 p = o->position();
        if (p.z + ob.minZ > carZ + kVehicleLength) continue;  // passed already
        // Ahead is smaller z: the obstacle's near edge is its largest z.
        const float ahead = std::max(0.0f, carZ - (p.z + ob.maxZ));
        if (ahead >= kLookAhead) continue;
        near_.push_back({p.x + ob.minX, p.x + ob.maxX, ahead});
    }
}

float Autoplay::clearAhead(float lo, float hi, float range) const {
    float nearest = range;
    for (const Near& n : near_)
        if (n.maxX >= lo && n.minX <= hi) nearest = std::min(nearest, n.ahead);
    return nearest;
}

float Autoplay::chooseTarget(float carX, float carZ, float halfWidth) {
    gatherNear(carZ);
    auto score = [&](float x) {
        const float lane = clearAhead(x - halfWidth, x + halfWidth, kLookAhead);
        const float path =
            clearAhead(std::min(carX, x) - halfWidth, std::max(carX, x) + halfWidth, kTransit);
        return path < kTransit ? std::min(lane, path) : lane;
    };
    if (!hasTarget_) {
        // Start from the lane the vehicle is in.
        float best = kCandidates[0];
        for (int i = 0; i < kLaneCount; ++i)
            if (std::fabs(kCandidates[i] - carX) < std::fabs(best - carX)) best = kCandidates[i];
        targetX_ = best;
        hasTarget_ = true;
    }
    const float current = score(targetX_);
    if (current >= kLookAhead) return targetX_;

    // The clearest target; among about equally clear ones the nearest, lanes on a tie.
    float bestX = targetX_;
    float bestScore = -1;
    for (float x : kCandidates) {
        const float s = score(x);
        const bool clearer = s > bestScore + 0.5f;
        const bool nearer =
            s > bestScore - 0.5f && std::fabs(x - carX) < std::fabs(bestX - carX) - 0.5f;
        if (clearer || nearer) {
            bestX = x;
            bestScore = std::max(bestScore, s);
        }
    }
    if (bestScore > current + kSwitchMargin) targetX_ = bestX;
    return targetX_;
}

void Autoplay::poll(std::int64_t frame, InputFrame& out) {
    if (inner_) inner_->poll(frame, out);
    if (collectedAt_ < 0 || frame - collectedAt_ >= kRefreshFrames || frame < collectedAt_) {
        collect();
        collectedAt_ = frame;
    }

    float want = 0;
    SceneObject* car = vehicle_.get();
    if (car && car->activeInHierarchy() && !carscript::isGameOver && !carscript::blnPause) {
        const Vec3 p = car->position();
        const float target = chooseTarget(p.x, p.z, vehicleHalfWidth_ + kSideMargin);
        const float speed = std::max(carscript::carInitialSpeed, 1.0f);
        const float reach = speed * std::sin(kMaxTilt * carscript::kTurnGain * kDegToRad);
        const float vx = glm::clamp((target - p.x) * kGain, -reach, reach);
        // Yaw θ drives the vehicle along its own -z, so its x changes at -speed · sin θ.
        const float yaw = std::asin(glm::clamp(-vx / speed, -1.0f, 1.0f)) * kRadToDeg;
        want = glm::clamp(yaw / carscript::kTurnGain, -kMaxTilt, kMaxTilt);
    }
    tilt_ = moveTowards(tilt_, want, kTiltRate * world_.unscaledDeltaTime());
    out.tilt = Vec3{tilt_, 0, -std::sqrt(std::max(0.0f, 1 - tilt_ * tilt_))};
}

}  // namespace ir
