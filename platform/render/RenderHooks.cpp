/*
 * Fills two function slots of Tween: one reads an alpha through a single renderer found under an
 * object, the other writes it to all the renderers found, leaving the rest of each main colour as
 * it was.
 */
#include "platform/render/RenderHooks.h"

#include "platform/render/Renderer.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tween.h"

namespace ir {

void installRenderHooks() {
    Tween::getAlpha = [](SceneObject& o) -> std::optional<float> {
        const Renderer* r = o.getComponentInChildren<Renderer>();
        // Reading goes through drawnMaterial(), so asking for an alpha makes no copy, as
        // material() would.
        if (!r || !r->drawnMaterial()) return std::nullopt;
        return r->drawnMaterial()->mainColor().a;
    };
    // Fades change each renderer's own copy of its material, never the shared one.
    Tween::setAlpha = [](SceneObject& o, float alpha) {
        bool any = false;
        for (Renderer* r : o.getComponentsInChildren<Renderer>()) {
            Material* m = r->material();
            if (!m) continue;
            glm::vec4 c = m->mainColor();
            c.a = alpha;
            m->setMainColor(c);
            any = true;
        }
        return any;
    };
}

}  // namespace ir
