/*
 * Small operations on one object's body, collider, sound and colours, for obstacles that break and
 * are later reused. Components are looked up at each call, and a missing one makes the step do
 * nothing. The colour functions work as a sequence: reserveColors makes room, saveColors records
 * the current state, paint overwrites it and restore brings it back, with the caller owning the
 * list in between.
 */
#include "combat/Wreck.h"

#include "core/RotateObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/runtime/SceneObject.h"

namespace ir::wreck {

namespace {
constexpr const char* kColor = "_Color";

Color fromVec(glm::vec4 v) {
    return {v.r, v.g, v.b, v.a};
}
}  // namespace

void holdStill(SceneObject& o) {
    Rigidbody* body = o.getComponent<Rigidbody>();
    if (!body) return;
    body->setVelocity({0, 0, 0});
    body->setAngularVelocity({0, 0, 0});
    // Clearing the velocities alone would not hold the body, as gravity or a contact could move it
    // again; the constraints stay until release.
    body->constraints = RigidbodyConstraints::FreezeAll;
}

void release(SceneObject& o) {
    if (Rigidbody* body = o.getComponent<Rigidbody>())
        body->constraints = RigidbodyConstraints::None;
}

void push(SceneObject& o, Vec3 force) {
    if (Rigidbody* body = o.getComponent<Rigidbody>()) body->addForce(force, ForceMode::Force);
}

void spin(SceneObject& o, bool on) {
    if (RotateObject* r = o.getComponent<RotateObject>()) r->setEnabled(on);
}

void setCollider(SceneObject& o, bool on) {
    if (Collider* c = o.getComponent<Collider>()) c->setEnabled(on);
}

void playSound(SceneObject& o) {
    if (AudioSource* s = o.getComponent<AudioSource>(); s && s->isActiveAndEnabled()) s->play();
}

// Writes `out` only when it returns true, so callers must test the result first.
bool mainColor(const Renderer& r, Color& out) {
    if (auto* mesh = dynamic_cast<const MeshRenderer*>(&r); mesh && mesh->useColor) {
        out = mesh->color;
        return true;
    }
    const Material* m = r.drawnMaterial();
    if (!m || !m->hasProperty(kColor)) return false;
    out = fromVec(m->color(kColor));
    return true;
}

// Chooses between own colour and material by the same test as mainColor, so a saved colour goes
// back to the place it was read from.
void setMainColor(Renderer& r, Color color) {
    if (auto* mesh = dynamic_cast<MeshRenderer*>(&r); mesh && mesh->useColor) {
        mesh->color = color;
        return;
    }
    if (Material* m = r.material()) m->setColor(kColor, color.vec());
}

void saveColors(SceneObject& o, std::vector<SavedColor>& out) {
    out.clear();
    o.visitComponents<Renderer>(true, [&out](Renderer* r) {
        Color c;
        if (!dynamic_cast<ParticleSystem*>(r) && mainColor(*r, c)) out.push_back({r, c});
        return true;
    });
}

// Counts renderers without asking whether they have a colour, so the result is an upper limit:
// five renderers of which two have none reserve five places and later fill three.
void reserveColors(SceneObject& o, std::vector<SavedColor>& out) {
    std::size_t n = 0;
    o.visitComponents<Renderer>(true, [&n](Renderer* r) {
        n += dynamic_cast<ParticleSystem*>(r) ? 0 : 1;
        return true;
    });
    out.reserve(n);
}

void paint(const std::vector<SavedColor>& saved, Color color) {
    for (const SavedColor& s : saved)
        if (Renderer* r = s.renderer.get()) setMainColor(*r, color);
}

void restore(const std::vector<SavedColor>& saved) {
    for (const SavedColor& s : saved)
        if (Renderer* r = s.renderer.get()) setMainColor(*r, s.color);
}

}  // namespace ir::wreck
