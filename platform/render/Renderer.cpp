/*
 * Keeps the list of live renderers with a count of its changes, and decides which material a
 * renderer draws: its own copy if one exists, else the shared one.
 */
#include "platform/render/Renderer.h"

#include "platform/render/Assets.h"
#include "platform/runtime/LiveList.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

IR_COMPONENT(Renderer) {
    c.field("material", &Renderer::sharedMaterial_);
}

namespace {
std::uint64_t g_liveChanges = 0;
}  // namespace

const std::vector<Renderer*>& Renderer::liveRenderers() {
    return LiveList<Renderer>::all();
}

std::uint64_t Renderer::liveChanges() {
    return g_liveChanges;
}

void Renderer::onActivated() {
    LiveList<Renderer>::add(this);
    // One renderer leaving and another joining keeps the list's length, but moves this count by
    // two, so RenderSystem still gathers anew.
    ++g_liveChanges;
    pose_.snap(object());
}

void Renderer::onDeactivated() {
    LiveList<Renderer>::remove(this);
    ++g_liveChanges;
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    sharedMaterial_ = std::move(m);
    // drawnMaterial() prefers the copy, so a kept one would hide the new shared material.
    instance_.reset();
}

Material* Renderer::material() {
    if (!instance_ && sharedMaterial_)
        instance_ = std::make_shared<Material>(sharedMaterial_->copyAsInstance());
    return instance_.get();
}

void Renderer::setMaterial(std::shared_ptr<Material> m) {
    instance_ = std::move(m);
}

Bounds Renderer::bounds() const {
    return localBounds().transformed(object().localToWorld());
}

void Renderer::submit(RenderFrame&, const Mat4&) const {}

}  // namespace ir
