/*
 * Registers the probe's label and deactivation switch as named component fields.
 */
#include "PhysicsTestSupport.h"

namespace ir::test {

IR_COMPONENT(PhysicsProbe) {
    c.field("label", &PhysicsProbe::label);
    c.field("deactivateOnBegin", &PhysicsProbe::deactivateOnBegin);
}

}  // namespace ir::test
