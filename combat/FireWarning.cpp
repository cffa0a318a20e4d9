/*
 * Lights a warning lamp shortly before an enemy gun's burst and keeps it lit while rounds are
 * leaving. The gun, its owner, the target and the lights are looked up once at start; after that
 * each late frame combines the predicted time of the next burst with the last round seen, and
 * switches the lights when the answer changes.
 */
#include "combat/FireWarning.h"

#include <algorithm>
#include <limits>

#include "combat/MachineGun.h"
#include "combat/policecar.h"
#include "core/RunState.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(FireWarning) {
    c.field("lamp", &FireWarning::lamp);
    c.field("zone", &FireWarning::zone);
    c.field("target", &FireWarning::target);
    c.field("leadTime", &FireWarning::leadTime);
}

void FireWarning::onLoaded() {
    // Room for the lamp's lights, so a warning first coming into play does not allocate.
    std::size_t n = 0;
    if (SceneObject* l = lamp.get())
        l->visitComponents<Renderer>(true, [&n](Renderer*) {
            ++n;
            return true;
        });
    lights_.reserve(n);
}

void FireWarning::onStart() {
    gun_ = object().getComponent<MachineGun>();
    owner_ = object().getComponentInParent<policecar>();
    // A target set in the data wins over the tagged player.
    if (!target)
        if (SceneObject* player = world().findWithTag("Player")) target = player;
    lights_.clear();
    if (SceneObject* l = lamp.get())
        l->visitComponents<Renderer>(true, [this](Renderer* r) {
            lights_.emplace_back(r);
            return true;
        });
    setLit(false);
}

void FireWarning::onDeactivated() {
    setLit(false);
    // lastRoundFrame_ is kept on purpose: the gun may still report its old shot at the next
    // activation, and that must not count as a new round.
    lastRoundAt_ = -1;
}

void FireWarning::setLit(bool on) {
    lit_ = on;
    for (const Ref<Renderer>& r : lights_)
        if (Renderer* light = r.get()) light->setEnabled(on);
}

float FireWarning::nextBurstIn() const {
    constexpr float kNever = std::numeric_limits<float>::infinity();
    const MachineGun* gun = gun_.get();
    if (!gun) return kNever;
    const float now = Time::time();
    // Negative when that time has passed; onLateFrame does not count a negative value as a coming
    // burst.
    float next = gun->nextAutoFireAt() - now;
    // Not started yet: it starts when the target's front reaches the zone's near face (ahead
    // is -z, the zone reaches towards +z), its first burst a moment after that.
    const SceneObject* t = target.get();
    const SceneObject* z = zone.get();
    const float speed = RunState::current().carInitialSpeed;
    if (t && z && z->activeInHierarchy() && speed > 0) {
        const Collider* zoneBody = z->getComponent<Collider>();
        const Collider* body = t->getComponent<Collider>();
        if (zoneBody && !zoneBody->bounds().empty()) {
            // Ahead is -z, so the front is the smallest z of the body; without usable bounds the
            // object's position stands in.
            const float front =
                body && !body->bounds().empty() ? body->bounds().min.z : t->position().z;
            const float gap = front - zoneBody->bounds().max.z;
            // With the front at z = -100, the near face at z = -130 and a speed of 20, the gap of
            // 30 gives 1.5 s plus the gun's delay. Once the face is reached, the gun's own
            // schedule alone counts.
            if (gap > 0) next = std::min(next, gap / speed + MachineGun::kAutoFireDelay);
        }
    }
    return next;
}

void FireWarning::onLateFrame() {
    const MachineGun* gun = gun_.get();
    if (!gun) return;
    const float now = Time::time();
    // A changed frame number marks a new round; its time is taken here, on the clock that the
    // comparison below uses.
    if (gun->m_LastFrameShot >= 0 && gun->m_LastFrameShot != lastRoundFrame_) {
        lastRoundFrame_ = gun->m_LastFrameShot;
        lastRoundAt_ = now;
    }
    const policecar* owner = owner_.get();
    const bool doomed = owner && owner->ObjectDetonated;
    const float in = nextBurstIn();
    const bool firing = lastRoundAt_ >= 0 && now - lastRoundAt_ < kAfterRound;
    // A detonated owner puts the lamp out at once, even with a burst due or a round just fired.
    const bool on = !doomed && ((in >= 0 && in <= leadTime) || firing);
    if (on != lit_) setLit(on);
}

}  // namespace ir
