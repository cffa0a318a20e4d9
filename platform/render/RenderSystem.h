#pragma once
// Turns the scene into a RenderFrame for the device: cameras in depth order, every live
// renderer, the light, ambient and fog of the scene's RenderSettings, and the recorded GUI.
// Poses are blended between the last two game frames. It reads the world and changes nothing.
#include "platform/render/RenderFrame.h"
#include "platform/runtime/World.h"

namespace ir {

class RenderSystem : public Subsystem {
  public:
    void guiBegin(World&) override;
    void frameEnd(World&) override;  // remembers this game frame's poses

    // alpha: 0 draws the previous game frame, 1 the latest.
    void build(RenderFrame& frame, float alpha) const;

  private:
    // A camera's view volume as six planes (normals pointing inside), the layers it draws, and
    // where its fog hides everything: past `fogHides` from `eye` a fogged opaque surface is the
    // fog colour alone, whatever its own (infinite when the camera has no linear fog).
    struct Frustum {
        glm::vec4 planes[6];
        std::uint32_t layers;
        glm::vec3 eye;
        float fogHides;
        bool contains(glm::vec3 centre, float radius) const;
    };
    static Frustum frustumOf(const FrameCamera& camera, const Fog& fog);
    mutable std::vector<Frustum> frustums_;  // scratch, reused every frame
};

}  // namespace ir
