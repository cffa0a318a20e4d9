#pragma once
// Meshes and textures carry an id that is never reused, so a render device can cache its GPU
// copies by id + version without mistaking a new object at a freed address for an old one.
// Devices that upload listen for releases and free their copies. Main thread only.
#include <cstdint>

namespace ir {

enum class GpuResourceKind { Mesh, Texture };

class GpuResourceListener {
  public:
    virtual void resourceReleased(GpuResourceKind kind, std::uint64_t id) = 0;

  protected:
    ~GpuResourceListener() = default;
};

namespace gpu_resources {
std::uint64_t newId();  // never 0
void addListener(GpuResourceListener* listener);
void removeListener(GpuResourceListener* listener);
void notifyReleased(GpuResourceKind kind, std::uint64_t id);
}  // namespace gpu_resources

}  // namespace ir
