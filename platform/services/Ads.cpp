/*
 * Keeps one process-wide pair of ad network pointers, which install() replaces together and the
 * other calls read afresh each time. It also turns a reward into text for display or logs.
 */
#include "platform/services/Ads.h"

#include <cmath>

namespace ir {

namespace {
struct Installed {
    PrimaryAdNetwork* primary = nullptr;
    SecondaryAdNetwork* secondary = nullptr;
};
Installed& installed() {
    static Installed i;
    return i;
}
}  // namespace

// An amount of 25.0 gives "25", while 2.5 gives "2.500000". The 1e15 bound keeps the cast to long
// long in range; infinity fails it and NaN fails the equality, so both take the floating-point
// branch.
std::string AdReward::describe() const {
    // Whole amounts without a fraction, as networks configure them.
    std::string n = amount == std::floor(amount) && std::abs(amount) < 1e15
                        ? std::to_string(static_cast<long long>(amount))
                        : std::to_string(amount);
    return "type=" + type + " amount=" + n;
}

PrimaryAdNetwork* AdNetworks::primary() {
    return installed().primary;
}

SecondaryAdNetwork* AdNetworks::secondary() {
    return installed().secondary;
}

bool AdNetworks::isShowing() {
    const Installed& i = installed();
    return (i.primary && i.primary->isShowing()) || (i.secondary && i.secondary->isShowing());
}

void AdNetworks::install(PrimaryAdNetwork* primary, SecondaryAdNetwork* secondary) {
    installed() = {primary, secondary};
}

}  // namespace ir
