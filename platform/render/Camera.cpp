/*
 * Ties camera components to the live list and turns their fields into CameraView values.
 * Activation enters a camera in the list and deactivation takes it out; main and allCameras search
 * only that list. view gathers fields, placement and current screen size afresh on each call, and
 * the header's point conversions go through it, so they follow a moved object or resized screen at
 * once.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <array>

#include <glm/gtc/matrix_transform.hpp>
#include "platform/runtime/LiveList.h"
#include "platform/services/App.h"

#include "platform/runtime/SceneObject.h"

namespace ir {

namespace {
// A single vector serves every allCameras call, so its capacity is reused and each call overwrites
// the previous result.
std::vector<Camera*>& sortedScratch() {
    static std::vector<Camera*> s;
    return s;
}
}  // namespace

std::span<const std::pair<const char*, int>> enumNames(ClearMode) {
    static const std::array<std::pair<const char*, int>, 4> names = {{
        {"skybox", static_cast<int>(ClearMode::Skybox)},
        {"solidColor", static_cast<int>(ClearMode::SolidColor)},
        {"depthOnly", static_cast<int>(ClearMode::DepthOnly)},
        {"nothing", static_cast<int>(ClearMode::Nothing)},
    }};
    return names;
}

IR_COMPONENT(Camera) {
    c.field("fieldOfView", &Camera::fieldOfView);
    c.field("orthographic", &Camera::orthographic);
    c.field("orthographicSize", &Camera::orthographicSize);
    c.field("nearClipPlane", &Camera::nearClipPlane);
    c.field("farClipPlane", &Camera::farClipPlane);
    c.field("depth", &Camera::depth);
    c.field("clearFlags", &Camera::clearFlags);
    c.field("backgroundColor", &Camera::backgroundColor);
    c.field("cullingMask", &Camera::cullingMask);
    c.field("rect", &Camera::rect);
    c.field("aspect", &Camera::aspect);
}

void Camera::onActivated() {
    LiveList<Camera>::add(this);
    pose_.snap(object());
}

void Camera::onDeactivated() {
    LiveList<Camera>::remove(this);
}

// With several tagged cameras the first in list order wins; depth plays no part.
Camera* Camera::main() {
    for (Camera* c : LiveList<Camera>::all())
        if (c->object().compareTag("MainCamera")) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    auto& out = sortedScratch();
    // Sorting a copy leaves the live list's own order alone. Callers get a reference to this copy,
    // so they must not hold it across another call.
    out = LiveList<Camera>::all();
    // An insertion sort: stable like std::stable_sort, without its buffer (asked for every
    // frame, and cameras are few).
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j]->depth < out[j - 1]->depth; --j)
            std::swap(out[j], out[j - 1]);
    return out;
}

CameraView Camera::view() const {
    CameraView v;
    // Cameras ignore scale: only the rigid part of the placement.
    v.cameraWorld =
        glm::translate(Mat4(1.0f), object().position()) * glm::mat4_cast(object().rotation());
    v.orthographic = orthographic;
    v.fieldOfView = fieldOfView;
    v.orthographicSize = orthographicSize;
    v.nearClip = nearClipPlane;
    v.farClip = farClipPlane;
    // Zero passes through unchanged; CameraView::effectiveAspect then works the ratio out from the
    // viewport's pixels.
    v.aspect = aspect;
    v.viewport = {rect.x, rect.y, rect.z, rect.w};
    v.screenSize = {static_cast<float>(App::screenWidth()),
                    static_cast<float>(App::screenHeight())};
    return v;
}

float Camera::pixelWidth() const {
    // rect holds fractions in x, y, width, height order, so z is the width: 0.5 on a 1280 pixel
    // screen gives 640.
    return rect.z * static_cast<float>(App::screenWidth());
}
float Camera::pixelHeight() const {
    return rect.w * static_cast<float>(App::screenHeight());
}

}  // namespace ir
