/*
 * Looks up the wheels by name once, at creation, and turns those it found on every frame. Each
 * button passes its index to paint, which takes the material at that place in matColor and gives
 * it to the first child's renderer.
 */
#include "run/RotateModel.h"

#include "platform/input/Input.h"
#include "platform/render/Assets.h"
#include "platform/render/Gui.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(RotateModel) {
    c.field("matColor", &RotateModel::matColor);
    c.field("wheelSpeed", &RotateModel::wheelSpeed);
}

void RotateModel::onCreate() {
    // Found even when they come later in the scene than the viewer.
    World& w = world();
    goWheelFL = w.findIncludingInactive("FL");
    goWheelFR = w.findIncludingInactive("FR");
    goWheelRL = w.findIncludingInactive("RL");
    goWheelRR = w.findIncludingInactive("RR");
}

void RotateModel::onFrame() {
    for (const ObjectRef* wheel : {&goWheelFL, &goWheelFR, &goWheelRL, &goWheelRR})
        if (SceneObject* w = wheel->get()) w->rotate(Vec3{0, 0, -1}, wheelSpeed, Space::Self);
}

void RotateModel::onGui() {
    static const char* const kLabels[] = {"Red", "Yellow", "Blue"};
    // The buttons form a column on the right edge, with tops at 0, 110 and 220, leaving 10 units
    // between them.
    const float x = static_cast<float>(Input::screenWidth()) - 100;
    for (std::size_t i = 0; i < 3; ++i)
        if (Gui::button({x, 110.0f * static_cast<float>(i), 100, 100}, kLabels[i])) paint(i);
}

void RotateModel::paint(std::size_t index) {
    // The list is filled from outside, so it may be shorter than the three buttons or hold an
    // empty entry; the model then keeps its material.
    if (index >= matColor.size() || !matColor[index]) {
        log::error("RotateModel on \"" + object().name() + "\": no material " +
                   std::to_string(index) + " in matColor");
        return;
    }
    SceneObject* model = object().child(0);
    Renderer* r = model ? model->getComponent<Renderer>() : nullptr;
    if (r) r->setSharedMaterial(matColor[index]);
}

}  // namespace ir
