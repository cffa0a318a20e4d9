/*
 * Guards the stored vehicle index on the way in and on the way out with one shared range check.
 */
#include "core/VehicleChoice.h"

#include <string>

#include "core/CommonFunctions.h"
#include "core/SettingsKeys.h"
#include "platform/runtime/Log.h"
#include "platform/settings/Settings.h"

namespace ir {

namespace {
bool isVehicle(int index) {
    return index >= 0 && index < CommonFunctions::totalPlayerTrucks;
}
}  // namespace

// With -1 stored this logs and returns 0. The setting itself is left alone, so each read logs
// again until a valid index is stored.
int selectedTank() {
    const int stored = Settings::current().getInt(keys::selectedtank);
    if (isVehicle(stored)) return stored;
    log::error("Stored \"selectedtank\" " + std::to_string(stored) +
               " is no vehicle; vehicle 0 is used");
    return 0;
}

void storeSelectedTank(int index) {
    if (!isVehicle(index)) {
        log::error("No vehicle " + std::to_string(index) + " to store as \"selectedtank\"");
        return;
    }
    Settings::current().setInt(keys::selectedtank, index);
}

}  // namespace ir
