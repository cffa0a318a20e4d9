#pragma once
// A camera on a scene object: it looks along the object's +z. Cameras draw in depth order (the
// 3D view, then the HUD's orthographic camera over it). Screen points are pixels with the origin
// at the bottom left; z is the distance in front of the camera.
#include <cstdint>
#include <vector>

#include "platform/render/CameraMath.h"
#include "platform/render/PoseHistory.h"
#include "platform/render/RenderFrame.h"
#include "platform/runtime/Component.h"

namespace ir {

class Camera : public Component {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the vertical extent, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    ClearMode clearFlags = ClearMode::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    int cullingMask = -1;   // layers drawn, one bit per layer
    Vec4 rect{0, 0, 1, 1};  // normalised viewport: x, y, width, height
    float aspect = 0.0f;    // 0: the viewport's

    // The enabled camera tagged "MainCamera", or null.
    static Camera* main();
    // Enabled cameras of active objects, in depth order.
    static const std::vector<Camera*>& allCameras();

    CameraView view() const;
    float pixelWidth() const;
    float pixelHeight() const;
    Vec3 worldToScreenPoint(Vec3 world) const { return view().worldToScreen(world); }
    Vec3 screenToWorldPoint(Vec3 screen) const { return view().screenToWorld(screen); }
    Vec3 worldToViewportPoint(Vec3 world) const { return view().worldToViewport(world); }
    Vec3 viewportToWorldPoint(Vec3 p) const { return view().viewportToWorld(p); }
    Ray screenPointToRay(Vec2 screen) const { return view().screenPointToRay(screen); }

    void onActivated();
    void onDeactivated();

  private:
    friend class RenderSystem;
    PoseHistory pose_;
};

// Enum names for scene files.
std::span<const std::pair<const char*, int>> enumNames(ClearMode);

}  // namespace ir
