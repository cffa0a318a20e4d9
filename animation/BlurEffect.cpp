/*
 * Makes enlarged copies of a sprite and fades them by moving each copy's colour between two
 * parallel lists. PrepareClones fills clones, startColors and endColors together, so one index i
 * serves all three; onLateFrame then passes each live copy to follow, which matches the source's
 * frame and sets the blended colour. A fade's direction is held in two pointers to those lists,
 * and swapping them reverses it. ShowBlur, HideBlur and DestroyBlur use the component's enabled
 * state to tell whether the effect is on.
 */
#include "animation/BlurEffect.h"

#include <algorithm>
#include <string>

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace ir::anim {

IR_COMPONENT(BlurEffect) {
    c.field("BackgroundClones", &BlurEffect::BackgroundClones);
    c.field("Speed", &BlurEffect::Speed);
    c.op("ShowBlur", &BlurEffect::ShowBlur);
    c.op("HideBlur", &BlurEffect::HideBlur);
    c.op("DestroyBlur", &BlurEffect::DestroyBlur);
}

namespace {
// Copy 7 on is fully transparent already; each costs an object, a mesh and a material.
constexpr int kMaxClones = 64;

Color transparent(Color c) {
    c.a = 0;
    return c;
}
Color lerpColor(Color a, Color b, float t) {
    // The last step of a fade usually passes 1; clamping makes it land exactly on the end colour.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
}  // namespace

void BlurEffect::onStart() {
    // The copies must exist before ResetBlur, which colours them from endColors.
    PrepareClones();
    if (enabled()) ResetBlur();
}

void BlurEffect::onLateFrame() {
    const Animation2D* source = source_.get();
    if (!source || clones.empty()) return;
    elapsed += Time::deltaTime() * Speed;
    for (std::size_t i = 0; i < clones.size(); ++i)
        if (Animation2D* copy = clones[i].get()) follow(*copy, *source, i);
    // Tested after the copies are coloured, so the end colour is shown before the turn. With Speed
    // 3 and frames of 0.1 s, elapsed runs 0.3, 0.6, 0.9, 1.2; the fourth frame draws at 1, then
    // the excess 0.2 is dropped and the fade reverses.
    if (elapsed > 1) {
        elapsed = 0;
        std::swap(currentStart, currentEnd);
    }
}

void BlurEffect::onDestroy() {
    // The copies are this effect's own; they do not outlive it.
    for (const Ref<Animation2D>& c : clones)
        if (Animation2D* copy = c.get()) world().destroy(&copy->object());
}

void BlurEffect::PrepareClones() {
    if (!clones.empty()) return;
    Animation2D* source = object().getComponent<Animation2D>();
    source_ = source;
    // Leaving here keeps clones empty, so a later call tries again.
    if (!source) {
        log::error("BlurEffect on '" + object().name() + "': needs an Animation2D on its object");
        return;
    }
    int n = std::max(0, BackgroundClones);
    if (n > kMaxClones) {
        log::error("BlurEffect on '" + object().name() + "': BackgroundClones " +
                   std::to_string(n) + " is more than " + std::to_string(kMaxClones) + "; making " +
                   std::to_string(kMaxClones));
        n = kMaxClones;
    }
    clones.reserve(static_cast<std::size_t>(n));
    startColors.reserve(static_cast<std::size_t>(n));
    endColors.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Animation2D* copy = source->CloneAnimationOnly();
        const float fi = static_cast<float>(i);
        Color full{1, 1, 1, 0.7f - 0.1f * fi};
        if (MeshRenderer* r = copy->annMeshFilter.get(); r && r->sharedMaterial()) {
            // The copy gets a material of its own first; changing the shader or colour on the
            // shared one would also alter whatever else uses it.
            auto own = std::make_shared<Material>(*r->sharedMaterial());
            own->setShader(kShader);
            own->setColor("_Color", full.vec());
            r->setMaterial(std::move(own));
            const Vec4 c = r->drawnMaterial()->color("_Color");
            full = {c.r, c.g, c.b, c.a};
        } else {
            log::error("BlurEffect on '" + object().name() + "': the sprite has no material");
        }
        SceneObject& o = copy->object();
        o.translate({0, 0, 0.5f * fi}, Space::Self);
        // For i = 2 the copy is moved 1.0 along its z axis and drawn at scale 1.3.
        o.setLocalScale(Vec3(1 + 0.1f * (fi + 1)));
        copy->SetFrame();
        clones.push_back(copy);
        startColors.push_back(full);
        endColors.push_back(transparent(full));
    }
}

void BlurEffect::ResetBlur() {
    // These point at the member vectors themselves, so they stay valid when the lists are cleared
    // and filled again.
    currentStart = &endColors;
    currentEnd = &startColors;
    for (std::size_t i = 0; i < clones.size(); ++i)
        if (Animation2D* copy = clones[i].get()) setColor(*copy, endColors[i]);
}

void BlurEffect::ShowBlur() {
    // An effect that is already enabled is left alone, so calling this again does not restart a
    // running fade.
    if (enabled()) return;
    PrepareClones();  // again after DestroyBlur
    // Runs before the copies are shown, so they appear with alpha 0 and fade in instead of
    // flashing in their last colour.
    ResetBlur();
    SetVisible(true);
    setEnabled(true);
    elapsed = 0;
}

void BlurEffect::HideBlur() {
    if (!enabled()) return;
    SetVisible(false);
    setEnabled(false);
}

void BlurEffect::SetVisible(bool isVisible) {
    for (const Ref<Animation2D>& c : clones)
        if (Animation2D* copy = c.get()) isVisible ? copy->Show() : copy->Hide();
}

void BlurEffect::DestroyBlur() {
    // Switching off comes first, and it is also what lets a later ShowBlur get past its enabled
    // check and rebuild the copies.
    setEnabled(false);
    for (const Ref<Animation2D>& c : clones)
        if (Animation2D* copy = c.get()) world().destroy(&copy->object());
    // Forgotten, not kept as dead entries, so the effect can be built again.
    clones.clear();
    startColors.clear();
    endColors.clear();
    // With no copies left this only resets the fade's direction.
    ResetBlur();
}

void BlurEffect::follow(Animation2D& copy, const Animation2D& source, std::size_t i) {
    // The frame is set only when it differs from the source's, while the colour below changes on
    // every call.
    if (copy.CurrentEvent != source.CurrentEvent || copy.CurrentFrame != source.CurrentFrame)
        copy.SetFrame(source.CurrentEvent, source.CurrentFrame, false);
    setColor(copy, lerpColor((*currentStart)[i], (*currentEnd)[i], elapsed));
}

void BlurEffect::setColor(Animation2D& copy, Color c) {
    MeshRenderer* r = copy.annMeshFilter.get();
    if (!r || !r->sharedMaterial()) return;
    // A frame of another material replaces the copy's own; make it translucent again.
    if (r->drawnMaterial() == r->sharedMaterial().get()) {
        auto own = std::make_shared<Material>(*r->sharedMaterial());
        own->setShader(kShader);
        r->setMaterial(std::move(own));
    }
    r->material()->setColor("_Color", c.vec());
}

}  // namespace ir::anim
