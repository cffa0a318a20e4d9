#include "combat/weaponrange.h"

#include "combat/MachineGun.h"
#include "combat/policecar.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

IR_COMPONENT(weaponrange) {
    c.field("msgObject", &weaponrange::msgObject);
}

void weaponrange::onTriggerBegin(Collider& other) {
    if (other.object().name() != "playertruck") return;
    // The vehicle the zone belongs to: the nearest one above it, else one below it. Searching
    // from the topmost object would find any vehicle of a pool container holding several.
    const policecar* vehicle = object().getComponentInParent<policecar>();
    if (!vehicle) vehicle = object().getComponentInChildren<policecar>(true);
    if (!vehicle) {
        if (!warned_)
            log::error("weaponrange on \"" + object().name() +
                       "\": no policecar in its hierarchy, the zone starts no weapon");
        warned_ = true;
        return;
    }
    if (vehicle->ObjectDetonated) return;
    SceneObject* target = msgObject.get();
    if (!target) return;
    if (MachineGun* gun = target->getComponent<MachineGun>())
        gun->StartFiring();
    else
        log::error("weaponrange on \"" + object().name() + "\": \"" + target->name() +
                   "\" has no MachineGun");
}

}  // namespace ir
