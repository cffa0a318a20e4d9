#pragma once
// OpenGL 3.3 render device. Needs a current context (sdl/Window) for its whole life.
// Meshes and textures are uploaded on first use and again when their version changes; their GPU
// copies are freed when they are destroyed. Opaque items are drawn instanced, one call per
// (shader, material, mesh); transparent items, texts and particle batches are sorted back to
// front and drawn after them; the GUI list last, in window pixels.
#include "platform/render/GpuResource.h"
#include "platform/render/RenderDevice.h"

#include <memory>

namespace ir {

class GlRenderDevice final : public RenderDevice, public GpuResourceListener {
  public:
    // Null, with an error line, when no OpenGL 3.3 context is current. Programs that fail to
    // compile are reported by name; what would use them is not drawn.
    static std::unique_ptr<GlRenderDevice> create();
    ~GlRenderDevice() override;
    GlRenderDevice(const GlRenderDevice&) = delete;
    GlRenderDevice& operator=(const GlRenderDevice&) = delete;

    void draw(const RenderFrame& frame, int widthPx, int heightPx) override;
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
    void finish() override;
    RenderStats stats() const override;

    void resourceReleased(GpuResourceKind kind, std::uint64_t id) override;

    // GPU copies currently held (tests check that destroyed resources are freed).
    std::size_t cachedMeshCount() const;
    std::size_t cachedTextureCount() const;

    struct Impl;

  private:
    GlRenderDevice();
    std::unique_ptr<Impl> impl_;
};

}  // namespace ir
