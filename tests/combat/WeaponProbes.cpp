/*
 * Binds probe methods to message names, and logs game time and object in roundRecords() as each
 * RoundClock is created.
 */
#include "tests/combat/WeaponTestSupport.h"

#include "platform/runtime/Time.h"

namespace ir::test {

IR_COMPONENT(WeaponHudProbe) {
    c.op("UpdateBulletCounter", &WeaponHudProbe::UpdateBulletCounter);
}

IR_COMPONENT(RoundClock) {}

void RoundClock::onCreate() {
    roundRecords().push_back({Time::time(), ObjectRef(&object())});
}

IR_COMPONENT(ImHitProbe) {
    c.op("ImHit", &ImHitProbe::ImHit);
}

}  // namespace ir::test
