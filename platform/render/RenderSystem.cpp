#include "platform/render/RenderSystem.h"

#include "platform/render/Camera.h"
#include "platform/render/Gui.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

void RenderSystem::guiBegin(World&) { Gui::beginFrame(); }

void RenderSystem::frameEnd(World&) {
    for (Renderer* r : Renderer::liveRenderers()) r->pose_.advance(r->object());
    for (Camera* c : Camera::allCameras()) c->pose_.advance(c->object());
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
    for (const Renderer* r : Renderer::liveRenderers()) r->submit(frame, r->pose_.at(alpha));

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
