/*
 * Registers the probes' fields and operations under the names that scene text and messages use;
 * EarlyProbe takes over Probe's table and starts ahead of it.
 */
#include "Probes.h"

namespace ir::test {

IR_COMPONENT(Probe) {
    c.field("label", &Probe::label);
    c.field("speed", &Probe::speed);
    c.field("other", &Probe::other);
    c.field("numbers", &Probe::numbers);
    c.field("pair", &Probe::pair);
    c.field("frameLog", &Probe::frameLog);
    c.op("Ping", &Probe::Ping);
    c.op("Damage", &Probe::Damage);
    c.op("Walk", &Probe::Walk);
}

IR_COMPONENT(EarlyProbe) {
    c.inherit<Probe>();
    c.startOrder(-10);
}

}  // namespace ir::test
