#pragma once
// The base of everything drawn in the world: an enabled flag (the component's), a shared
// material or a per-renderer copy of it, and world bounds. Subclasses add what they draw.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/PoseHistory.h"
#include "platform/render/RenderFrame.h"
#include "platform/runtime/Component.h"

namespace ir {

class Renderer : public Component {
    IR_COMPONENT_ACCESS(Renderer);

  public:
    // The material shared with every renderer that names the same one.
    const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
    void setSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy ("name (Instance)"), made on first use; changing it touches no
    // other renderer. Null when there is no material at all.
    Material* material();
    void setMaterial(std::shared_ptr<Material> m);  // used as this renderer's own
    // What is drawn now: the copy when one was made, else the shared material.
    const Material* drawnMaterial() const {
        return instance_ ? instance_.get() : sharedMaterial_.get();
    }

    // The axis-aligned world box around what this renderer draws.
    Bounds bounds() const;
    virtual Bounds localBounds() const { return {}; }
    // Adds what this renderer draws to `frame` at the given world pose.
    virtual void submit(RenderFrame& frame, const Mat4& world) const;

    void onActivated();
    void onDeactivated();

    static const std::vector<Renderer*>& liveRenderers();
    // Counts every time a renderer became live or stopped being: lists made from
    // liveRenderers() are stale when it moved.
    static std::uint64_t liveChanges();

  protected:
    std::shared_ptr<Material> sharedMaterial_;

  private:
    friend class RenderSystem;
    std::shared_ptr<Material> instance_;
    PoseHistory pose_;
};

}  // namespace ir
