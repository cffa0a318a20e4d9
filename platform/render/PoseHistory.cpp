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

void PoseHistory::snap(const SceneObject& o) {
    current_ = previous_ = read(o);
    version_ = o.placementVersion();
    valid_ = true;
}

void PoseHistory::advance(const SceneObject& o) {
    if (!valid_) {
        snap(o);
        return;
    }
    previous_ = current_;
    if (o.placementVersion() == version_) return;  // unmoved: no matrix work
    version_ = o.placementVersion();
    current_ = read(o);
    if (glm::length(current_.position - previous_.position) > kTeleport) previous_ = current_;
}

Mat4 PoseHistory::at(float alpha) const {
    Vec3 p = glm::mix(previous_.position, current_.position, alpha);
    Quat q = glm::slerp(previous_.rotation, current_.rotation, alpha);
    Vec3 s = glm::mix(previous_.scale, current_.scale, alpha);
    return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(q) * glm::scale(Mat4(1.0f), s);
}

}  // namespace ir
