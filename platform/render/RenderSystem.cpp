#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <limits>

#include "platform/render/Camera.h"
#include "platform/render/Gui.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

namespace {
// Brings `size` bytes at `p` towards the cache ahead of use. Forced inline: a prefetch has no
// effect the compiler can see, so a call of a function made only of them is dropped as dead.
[[gnu::always_inline]] inline void prefetch(const void* p, std::size_t size) {
    const char* c = static_cast<const char*>(p);
    for (std::size_t at = 0; at < size; at += 64) __builtin_prefetch(c + at);
}

// Loops over renderers, which lie apart in memory and have been pushed out of the cache by
// everything else a frame does, ask for the renderer this many places on and, once that has
// arrived, for its object: they do not wait on each renderer in turn.
constexpr std::size_t kAhead = 8;

[[gnu::always_inline]] inline void prefetchAhead(const Renderer* const* list, std::size_t i,
                                                 std::size_t count) {
    if (i + kAhead < count) prefetch(list[i + kAhead], sizeof(Renderer) + 64);
    if (i + kAhead / 2 < count) prefetch(&list[i + kAhead / 2]->object(), sizeof(SceneObject));
}

// The world bounding sphere of a local one under `world`: the same figures whether the pose is
// at rest (gathered once) or blended (placed at each build).
void placeSphere(const Mat4& world, glm::vec3& centre, float& radius) {
    centre = glm::vec3(world * glm::vec4(centre, 1.0f));
    const float scale =
        std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                  glm::length(glm::vec3(world[2]))});
    radius *= scale;
}
}  // namespace

void RenderSystem::guiBegin(World&) {
    Gui::beginFrame();
}

void RenderSystem::frameEnd(World&) {
    gather(true);
    for (Camera* c : Camera::allCameras()) c->pose_.advance(c->object());
    followsFrames_ = true;
}

void RenderSystem::gather(bool advancePoses) const {
    // One pass: each renderer is read while its pose is still in the cache.
    const std::vector<Renderer*>& live = Renderer::liveRenderers();
    entries_.resize(live.size());
    for (std::size_t i = 0; i < live.size(); ++i) {
        prefetchAhead(live.data(), i, live.size());
        if (advancePoses) live[i]->pose_.advance(live[i]->object());
        entries_[i] = entryOf(*live[i]);
    }
    gatheredAt_ = Renderer::liveChanges();
    gathered_ = true;
}

RenderSystem::Entry RenderSystem::entryOf(const Renderer& r) {
    Entry e;
    e.renderer = &r;
    e.layerBit = 1u << (r.object().layer() & 31);
    e.fogHides = false;
    const Bounds local = r.localBounds();
    if (local.empty()) {
        e.kind = Entry::Kind::Unbounded;
        return e;
    }
    const Material* m = r.drawnMaterial();
    e.fogHides =
        m && !m->isTransparent() && m->shader().fog && m->shader().blend == BlendMode::Opaque;
    e.centre = local.center();
    e.radius = glm::length(local.extents());
    if (r.pose_.still()) {
        e.kind = Entry::Kind::AtRest;
        placeSphere(r.pose_.at(1.0f), e.centre, e.radius);
    } else {
        e.kind = Entry::Kind::Moving;
    }
    return e;
}

bool RenderSystem::seen(glm::vec3 centre, float radius, std::uint32_t layerBit,
                        bool fogHides) const {
    for (const Frustum& f : frustums_)
        if ((f.layers & layerBit) && f.contains(centre, radius) &&
            (!fogHides || glm::length(centre - f.eye) - radius < f.fogHides))
            return true;
    return false;
}

bool RenderSystem::Frustum::contains(glm::vec3 centre, float radius) const {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

RenderSystem::Frustum RenderSystem::frustumOf(const FrameCamera& camera, const Fog& fog) {
    Frustum f;
    glm::mat4 m = glm::transpose(camera.projection * camera.view);  // rows as columns
    const glm::vec4 rows[4] = {m[0], m[1], m[2], m[3]};
    const glm::vec4 planes[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                                 rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    for (int i = 0; i < 6; ++i) f.planes[i] = planes[i] / glm::length(glm::vec3(planes[i]));
    f.layers = camera.layerMask;
    f.eye = glm::vec3(glm::inverse(camera.view)[3]);
    // Only linear fog reaches exactly the fog colour (the exponential ones never quite do), and
    // orthographic cameras draw none.
    const bool hides = fog.enabled && fog.mode == FogMode::Linear && !camera.orthographic;
    f.fogHides = hides ? fog.end : std::numeric_limits<float>::infinity();
    return f;
}

void RenderSystem::build(RenderFrame& frame, float alpha) const {
    frame.clear();
    Environment& env = frame.environment;
    env = Environment();
    if (const RenderSettings* s = RenderSettings::current()) s->apply(env);
    if (const Light* l = Light::current()) {
        env.light.direction = l->object().forward();
        env.light.color = {l->color.r, l->color.g, l->color.b};
        env.light.intensity = l->intensity;
        env.light.enabled = true;
    } else {
        env.light.enabled = false;
    }

    for (const Camera* c : Camera::allCameras()) {
        CameraView v = c->view();
        Mat4 pose = c->pose_.at(alpha);
        v.cameraWorld = pose;
        FrameCamera& fc = frame.cameras.emplace_back();
        fc.view = v.view();
        fc.projection = v.projection();
        fc.viewport = v.viewport;
        fc.clear = c->clearFlags;
        fc.clearColor = c->backgroundColor.vec();
        fc.layerMask = static_cast<std::uint32_t>(c->cullingMask);
        fc.orthographic = c->orthographic;
    }
    // Only what some camera can see is handed to the device: a road of thousands of objects
    // draws only the stretch ahead.
    // Past the end of linear fog an opaque fogged surface is only fog colour, and the fog
    // distance the device interpolates between vertices is never below the nearest point of the
    // bounding sphere: such renderers would change no pixel but the sky's behind them, and a
    // road block's far half (most of GamePlay's scenery) lies out there.
    frustums_.clear();
    for (const FrameCamera& fc : frame.cameras) frustums_.push_back(frustumOf(fc, env.fog));
    if (!followsFrames_ || !gathered_ || gatheredAt_ != Renderer::liveChanges()) gather(false);
    // First what may be drawn from the entries alone, then only those renderers are read.
    candidates_.clear();
    candidateRenderers_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.kind != Entry::Kind::AtRest || seen(e.centre, e.radius, e.layerBit, e.fogHides)) {
            candidates_.push_back(static_cast<std::uint32_t>(i));
            candidateRenderers_.push_back(e.renderer);
        }
    }
    for (std::size_t k = 0; k < candidates_.size(); ++k) {
        prefetchAhead(candidateRenderers_.data(), k, candidates_.size());
        const Entry& e = entries_[candidates_[k]];
        const Renderer* r = e.renderer;
        const Mat4 world = r->pose_.at(alpha);
        if (e.kind == Entry::Kind::Moving) {
            glm::vec3 centre = e.centre;
            float radius = e.radius;
            placeSphere(world, centre, radius);
            if (!seen(centre, radius, e.layerBit, e.fogHides)) continue;
        }
        r->submit(frame, world);
    }

    const RenderFrame& gui = Gui::recorded();
    for (const GuiItem& g : gui.gui) {
        switch (g.kind) {
            case GuiKind::Texture:
                frame.addGuiTexture(*g.texture, g.rect, g.color, g.uv, g.depth);
                break;
            case GuiKind::Box:
                frame.addGuiBox(g.rect, g.color, g.borderColor, g.borderWidth, g.depth);
                break;
            case GuiKind::Text:
                frame.addGuiText(*g.font, gui.text(g.textOffset, g.textLength), g.rect, g.style,
                                 g.color, g.depth);
                break;
        }
    }
}

}  // namespace ir
