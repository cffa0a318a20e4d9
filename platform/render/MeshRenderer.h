#pragma once
// Draws a mesh with a material. Meshes named the same way in files are shared, so many objects
// of one mesh and material draw as one instanced batch.
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace ir {

class MeshRenderer : public Renderer {
  public:
    std::shared_ptr<Mesh> mesh;
    bool useColor = false;  // draw with `color` instead of the material's main colour
    Color color;

    Bounds localBounds() const override { return mesh ? mesh->bounds() : Bounds(); }
    void submit(RenderFrame& frame, const Mat4& world) const override;
};

}  // namespace ir
