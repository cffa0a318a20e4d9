/*
 * Draws a button and, when it is pressed, copies three colours set at start into the material of
 * its object's renderer.
 */
#include "run/test.h"

#include "platform/render/Gui.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

IR_COMPONENT(test) {}

void test::onStart() {
    effectColor = {0.098f, 0.098f, 0.098f, 1};
    effectSpecColor = {0.196f, 0.196f, 0.196f, 1};
    effectEmissionColor = {0, 0, 0, 1};
}

void test::onGui() {
    if (!Gui::button({0, 0, 100, 100}, "Change")) return;
    Renderer* r = object().getComponent<Renderer>();
    Material* m = r ? r->material() : nullptr;
    // Without a renderer or a material the press does nothing.
    if (!m) return;
    m->setColor("_Color", effectColor.vec());
    m->setColor("_SpecColor", effectSpecColor.vec());
    m->setColor("_Emission", effectEmissionColor.vec());
}

}  // namespace ir
