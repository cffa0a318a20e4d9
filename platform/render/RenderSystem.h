#pragma once
// Turns the scene into a RenderFrame for the device: cameras in depth order, every live
// renderer, the light, ambient and fog of the scene's RenderSettings, and the recorded GUI.
// Poses are blended between the last two game frames. It reads the world and changes nothing.
// Attached to a world, it draws the renderers as the last game frame left them (layer, bounds,
// material): what culling needs is gathered at the end of each game frame into one compact list,
// so a window drawing several frames per game frame reads a few bytes per renderer, not the
// renderers themselves. A change to which renderers are live is seen at once; other changes made
// between game frames show from the next one, as poses do.
#include "platform/render/RenderFrame.h"
#include "platform/runtime/World.h"

namespace ir {

class Renderer;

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
    bool seen(glm::vec3 centre, float radius, std::uint32_t layerBit, bool fogHides) const;

    // One live renderer as culling sees it, in live-list order (the order items are handed on).
    struct Entry {
        enum class Kind : std::uint8_t {
            AtRest,     // centre and radius are the world bounding sphere
            Moving,     // centre and radius are local: placed by the blended pose when drawn
            Unbounded,  // no bounds: always handed on
        };
        const Renderer* renderer;
        glm::vec3 centre;
        float radius;
        std::uint32_t layerBit;
        Kind kind;
        bool fogHides;  // opaque and fogged: the fog can hide it completely
    };
    static Entry entryOf(const Renderer& r);
    // entries_ from the live renderers as they are now, first advancing their poses if asked.
    void gather(bool advancePoses) const;

    mutable std::vector<Frustum> frustums_;  // scratch, reused every frame
    mutable std::vector<Entry> entries_;
    mutable std::vector<std::uint32_t> candidates_;            // scratch: entries that may be drawn
    mutable std::vector<const Renderer*> candidateRenderers_;  // and their renderers
    mutable std::uint64_t gatheredAt_ = 0;  // Renderer::liveChanges() when entries_ were made
    mutable bool gathered_ = false;
    bool followsFrames_ = false;  // frameEnd has run: entries_ are kept up by the game frames
};

}  // namespace ir
