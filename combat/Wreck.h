#pragma once
// Steps the destructibles share: holding a pooled body still and letting it go when it breaks,
// switching its spin and collider, and the colours of a wreck. A renderer's main colour is its
// own `color` when it draws with one (most parts share one material and colour themselves that
// way), else its material's "_Color".
#include <vector>

#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"

namespace ir {

class Renderer;
class SceneObject;

namespace wreck {

// Velocity and spin zero, every axis frozen: as a pooled object waits on the road.
void holdStill(SceneObject& o);
// Every constraint released, so a force can throw it.
void release(SceneObject& o);
// Adds `force` for one physics step to the object's own Rigidbody, if it has one.
void push(SceneObject& o, Vec3 force);
// The RotateObject on the object, if any, switched on or off.
void spin(SceneObject& o, bool on);
// The first collider on the object itself, if any, switched on or off.
void setCollider(SceneObject& o, bool on);
// Plays the object's own sound source, if it has one and it is live.
void playSound(SceneObject& o);

struct SavedColor {
    Ref<Renderer> renderer;
    Color color;
};
// Main colours of the object's renderers and those below it (particle systems aside); `out` is
// reused. Renderers with neither a colour of their own nor "_Color" are left out.
void saveColors(SceneObject& o, std::vector<SavedColor>& out);
// Room in `out` for every renderer saveColors could save, so a first activation in play does
// not allocate (called when the object is loaded).
void reserveColors(SceneObject& o, std::vector<SavedColor>& out);
// Gives each saved renderer that still exists `color`, or its saved colour back.
void paint(const std::vector<SavedColor>& saved, Color color);
void restore(const std::vector<SavedColor>& saved);

bool mainColor(const Renderer& r, Color& out);
void setMainColor(Renderer& r, Color color);

}  // namespace wreck
}  // namespace ir
