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

void RenderSystem::guiBegin(World&) {
    Gui::beginFrame();
}

void RenderSystem::frameEnd(World&) {
    for (Renderer* r : Renderer::liveRenderers()) r->pose_.advance(r->object());
    for (Camera* c : Camera::allCameras()) c->pose_.advance(c->object());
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
    for (const Renderer* r : Renderer::liveRenderers()) {
        Mat4 world = r->pose_.at(alpha);
        Bounds local = r->localBounds();
        if (!local.empty()) {
            glm::vec3 centre = glm::vec3(world * glm::vec4(local.center(), 1.0f));
            float scale =
                std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                          glm::length(glm::vec3(world[2]))});
            float radius = glm::length(local.extents()) * scale;
            std::uint32_t bit = 1u << (r->object().layer() & 31);
            const Material* m = r->drawnMaterial();
            const bool fogHides = m && !m->isTransparent() && m->shader().fog &&
                                  m->shader().blend == BlendMode::Opaque;
            bool seen = false;
            for (const Frustum& f : frustums_)
                if ((f.layers & bit) && f.contains(centre, radius) &&
                    (!fogHides || glm::length(centre - f.eye) - radius < f.fogHides)) {
                    seen = true;
                    break;
                }
            if (!seen) continue;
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
