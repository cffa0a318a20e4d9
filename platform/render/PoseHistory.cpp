#include "platform/render/PoseHistory.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/runtime/SceneObject.h"

namespace ir {

namespace {
// A jump farther than this in one game frame is a teleport (road blocks leapfrog thousands of
// units), drawn at once rather than swept across the screen.
constexpr float kTeleport = 40.0f;
}  // namespace

PoseHistory::Pose PoseHistory::read(const SceneObject& o) {
    return {o.position(), o.rotation(), o.lossyScale()};
}

Mat4 PoseHistory::compose(const Pose& p) {
    return glm::translate(Mat4(1.0f), p.position) * glm::mat4_cast(p.rotation) *
           glm::scale(Mat4(1.0f), p.scale);
}

void PoseHistory::settle() {
    still_ = compose(current_);
    isStill_ = true;
}

void PoseHistory::snap(const SceneObject& o) {
    current_ = previous_ = read(o);
    version_ = o.placementVersion();
    valid_ = true;
    settle();
}

void PoseHistory::advance(const SceneObject& o) {
    if (!valid_) {
        snap(o);
        return;
    }
    previous_ = current_;
    if (o.placementVersion() == version_) {  // unmoved: no matrix work
        if (!isStill_) settle();
        return;
    }
    version_ = o.placementVersion();
    current_ = read(o);
    isStill_ = false;
    if (glm::length(current_.position - previous_.position) > kTeleport) {
        previous_ = current_;
        settle();
    }
}

Mat4 PoseHistory::at(float alpha) const {
    if (isStill_) return still_;
    Vec3 p = glm::mix(previous_.position, current_.position, alpha);
    Quat q = glm::slerp(previous_.rotation, current_.rotation, alpha);
    Vec3 s = glm::mix(previous_.scale, current_.scale, alpha);
    return compose({p, q, s});
}

}  // namespace ir
