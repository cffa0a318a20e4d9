/*
 * Maps points between world, viewport and screen for one camera. Going out, a point passes through
 * the view and projection matrices to viewport fractions, then pixelRect scales those to pixels.
 * Coming back, the steps are undone with the view's half extents instead of an inverted
 * projection, so the clip planes do not affect the result. Both directions share effectiveAspect
 * and pixelRect, which keeps them inverses of each other.
 */
#include "platform/render/CameraMath.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace ir {

glm::mat4 viewMatrix(const glm::mat4& cameraWorld) {
    // The flip must come after the inverse, since it acts on camera-space z: a point 5 units ahead
    // ends at z = -5, where OpenGL expects it.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(cameraWorld);
}

glm::mat4 perspectiveProjection(float fovYDegrees, float aspect, float nearClip, float farClip) {
    return glm::perspective(glm::radians(fovYDegrees), aspect, nearClip, farClip);
}

glm::mat4 orthographicProjection(float size, float aspect, float nearClip, float farClip) {
    return glm::ortho(-size * aspect, size * aspect, -size, size, nearClip, farClip);
}

float CameraView::effectiveAspect() const {
    if (aspect > 0) return aspect;
    const glm::vec4 r = pixelRect();
    // A viewport of zero height falls back to a square ratio instead of dividing by zero.
    return r.w > 0 ? r.z / r.w : 1.0f;
}

glm::vec4 CameraView::pixelRect() const {
    return {viewport.x * screenSize.x, viewport.y * screenSize.y, viewport.width * screenSize.x,
            viewport.height * screenSize.y};
}

glm::vec3 CameraView::forward() const {
    return glm::normalize(glm::vec3(cameraWorld[2]));
}

glm::mat4 CameraView::projection() const {
    return orthographic
               ? orthographicProjection(orthographicSize, effectiveAspect(), nearClip, farClip)
               : perspectiveProjection(fieldOfView, effectiveAspect(), nearClip, farClip);
}

glm::vec3 CameraView::worldToViewport(glm::vec3 world) const {
    const glm::vec4 eye = view() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projection() * eye;
    // Orthographic clip w is 1; perspective w is the view depth (mirrors points behind).
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    // Eye z is negative in front of the camera, so negating it gives the distance viewportToWorld
    // takes back as p.z.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -eye.z};
}

glm::vec3 CameraView::viewportToWorld(glm::vec3 p) const {
    const glm::vec2 ndc(p.x * 2.0f - 1.0f, p.y * 2.0f - 1.0f);
    const float a = effectiveAspect();
    glm::vec2 half;  // half extents of the view at distance p.z
    if (orthographic) {
        half = {orthographicSize * a, orthographicSize};
    } else {
        const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
        // The perspective view widens with distance: at 90 degrees and aspect 1, t is 1, so at
        // distance 10 the half width is 10 and viewport x = 0.75 lands 5 units right of the axis.
        half = glm::vec2(t * a, t) * p.z;
    }
    const glm::vec4 local(ndc.x * half.x, ndc.y * half.y, p.z, 1.0f);
    return glm::vec3(cameraWorld * local);
}

glm::vec3 CameraView::worldToScreen(glm::vec3 world) const {
    const glm::vec3 v = worldToViewport(world);
    const glm::vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

glm::vec3 CameraView::screenToWorld(glm::vec3 s) const {
    const glm::vec4 r = pixelRect();
    // A viewport without width or height divides by 1, so the result stays finite.
    const glm::vec2 v((s.x - r.x) / (r.z > 0 ? r.z : 1.0f), (s.y - r.y) / (r.w > 0 ? r.w : 1.0f));
    return viewportToWorld({v.x, v.y, s.z});
}

Ray CameraView::screenPointToRay(glm::vec2 screen) const {
    const glm::vec3 nearPoint = screenToWorld({screen, nearClip});
    if (orthographic) return {nearPoint, forward()};
    // A second point one unit deeper gives the perspective direction without depending on farClip.
    // Orthographic rays are all parallel to forward, so they return before this.
    const glm::vec3 farPoint = screenToWorld({screen, nearClip + 1.0f});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

}  // namespace ir
