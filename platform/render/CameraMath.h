#pragma once
// Camera conventions and the maps between the world and the screen.
//
// World: x right, y up, z forward (left-handed as seen on screen). A camera looks along its
// local +z with local +y up. OpenGL looks along -z, so the view matrix is
// diag(1, 1, -1, 1) * inverse(cameraWorld); projections are the usual OpenGL ones.
// Screen points are pixels with the origin at the bottom left of the whole screen; a camera draws
// into its viewport, a rectangle in normalised [0, 1] screen units (also bottom-left origin).
#include <glm/glm.hpp>

namespace ir {

struct Viewport {
    float x = 0, y = 0, width = 1, height = 1;
    bool operator==(const Viewport&) const = default;
};

struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};  // unit length
    glm::vec3 at(float distance) const { return origin + direction * distance; }
};

glm::mat4 viewMatrix(const glm::mat4& cameraWorld);
// fovY: vertical field of view in degrees; aspect = width / height.
glm::mat4 perspectiveProjection(float fovYDegrees, float aspect, float nearClip, float farClip);
// size: half the vertical extent in world units.
glm::mat4 orthographicProjection(float size, float aspect, float nearClip, float farClip);

// One camera on one screen: everything needed to map points between world and screen.
// cameraWorld is expected to be rigid (rotation and translation only).
struct CameraView {
    glm::mat4 cameraWorld{1.0f};
    bool orthographic = false;
    float fieldOfView = 60.0f;      // vertical, degrees (perspective)
    float orthographicSize = 5.0f;  // half the vertical extent, world units (orthographic)
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float aspect = 0.0f;  // width / height; 0 = that of the viewport in pixels
    Viewport viewport;
    glm::vec2 screenSize{1280, 720};  // pixels

    float effectiveAspect() const;
    // The viewport in pixels: x, y (bottom left), width, height.
    glm::vec4 pixelRect() const;
    glm::vec3 position() const { return glm::vec3(cameraWorld[3]); }
    glm::vec3 forward() const;
    glm::mat4 view() const { return viewMatrix(cameraWorld); }
    glm::mat4 projection() const;

    // (x, y) in screen pixels and z = distance in front of the camera along its view axis
    // (negative behind it; x and y are then mirrored, as the projection does).
    glm::vec3 worldToScreen(glm::vec3 world) const;
    // The world point at screen pixel (x, y) and view-axis distance z; inverse of worldToScreen.
    glm::vec3 screenToWorld(glm::vec3 screen) const;
    // Viewport-normalised variants: (0, 0) bottom left of the viewport, (1, 1) top right.
    glm::vec3 worldToViewport(glm::vec3 world) const;
    glm::vec3 viewportToWorld(glm::vec3 viewportPoint) const;
    // From the near plane through screen pixel (x, y).
    Ray screenPointToRay(glm::vec2 screen) const;
};

}  // namespace ir
