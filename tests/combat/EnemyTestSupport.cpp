/*
 * Binds each CombatProbe method to a message name, so that a message sent to an object with a
 * probe is recorded there.
 */
#include "tests/combat/EnemyTestSupport.h"

namespace ir::test {

IR_COMPONENT(CombatProbe) {
    c.op("DecreasePlayerLife", &CombatProbe::DecreasePlayerLife);
    c.op("Fire", &CombatProbe::Fire);
    c.op("Fire_Primary", &CombatProbe::Fire_Primary);
    c.op("Detonate", &CombatProbe::Detonate);
    c.op("DetonateChild", &CombatProbe::DetonateChild);
    c.op("StartChopper", &CombatProbe::StartChopper);
}

}  // namespace ir::test
