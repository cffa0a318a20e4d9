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

// The id and version a mesh or texture carries, as a member, so that its owner needs no copy
// members of its own. A copy is a new resource with a fresh id; assigning keeps the id and counts
// as a change, so a device uploads the new contents; the end tells the devices. Moving is
// copying: a moved-from owner would be left half empty (a texture's pixels, a mesh's bounds).
template <GpuResourceKind Kind>
class GpuIdentity {
  public:
    GpuIdentity() : id_(gpu_resources::newId()) {}
    GpuIdentity(const GpuIdentity&) : GpuIdentity() {}
    GpuIdentity& operator=(const GpuIdentity&) {
        changed();
        return *this;
    }
    GpuIdentity(GpuIdentity&&) = delete;
    GpuIdentity& operator=(GpuIdentity&&) = delete;
    ~GpuIdentity() { gpu_resources::notifyReleased(Kind, id_); }

    std::uint64_t id() const { return id_; }
    std::uint32_t version() const { return version_; }
    void changed() { ++version_; }

  private:
    std::uint64_t id_;
    std::uint32_t version_ = 1;
};

}  // namespace ir
