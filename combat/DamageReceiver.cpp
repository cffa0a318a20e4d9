/*
 * Turns damage into one delayed detonation: the hit that uses up the points starts the smoke and a
 * timer, and the timer broadcasts the message that this component, like others below it, answers
 * by wrecking itself.
 */
#include "combat/DamageReceiver.h"

#include "combat/Wreck.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

namespace {
const Name kDelayedDetonate("DelayedDetonate");
const Name kDetonate("Detonate");
}  // namespace

IR_COMPONENT(DamageReceiver) {
    c.field("hitPoints", &DamageReceiver::hitPoints);
    c.field("detonationDelay", &DamageReceiver::detonationDelay);
    c.op("ApplyDamage", &DamageReceiver::ApplyDamage);
    c.op("DelayedDetonate", &DamageReceiver::DelayedDetonate);
    c.op("Detonate", &DamageReceiver::Detonate);
}

ParticleSystem* DamageReceiver::smoke() const {
    for (SceneObject* child : object().children())
        if (ParticleSystem* p = child->getComponentInChildren<ParticleSystem>(true)) return p;
    return nullptr;
}

void DamageReceiver::ApplyDamage(float damage) {
    // Hits after the points are gone are ignored, so the timer is not started twice. From 100, two
    // hits of 60 leave 40, then -20, which starts it; a third returns here.
    if (hitPoints <= 0) return;
    hitPoints -= damage;
    if (hitPoints > 0) return;
    if (ParticleSystem* p = smoke()) p->setEmissionEnabled(true);
    invoke(kDelayedDetonate, detonationDelay);
}

void DamageReceiver::DelayedDetonate() {
    object().broadcastMessage(kDetonate);
}

void DamageReceiver::Detonate() {
    SceneObject& self = object();
    effectColor = {0.585f, 0.585f, 0.585f, 1};
    effectSpecColor = {0.196f, 0.196f, 0.196f, 1};
    effectEmissionColor = {0, 0, 0, 1};
    // A particle system is a renderer too, and is left out so that its material is not darkened.
    if (Renderer* r = self.getComponent<Renderer>(); r && !dynamic_cast<ParticleSystem*>(r)) {
        wreck::setMainColor(*r, effectColor);
        if (Material* m = r->material()) {
            m->setColor("_SpecColor", effectSpecColor.vec());
            m->setColor("_Emission", effectEmissionColor.vec());
        }
    }
    wreck::push(self, Vec3{0, kThrowForce, 0});
    wreck::spin(self, true);
    wreck::playSound(self);
    if (ParticleSystem* p = smoke()) {
        // Emission stops before the smoke is detached. From then on it is no longer among the
        // children, so smoke() does not find it again.
        p->setEmissionEnabled(false);
        p->object().setParent(nullptr);  // the smoke stays where the wreck was
    }
}

}  // namespace ir
