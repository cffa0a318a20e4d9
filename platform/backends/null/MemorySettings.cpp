/*
 * Backs the settings with a CachedSettings created with no arguments.
 */
#include "platform/settings/CachedSettings.h"

namespace ir {

std::unique_ptr<Settings> makeMemorySettings() {
    return std::make_unique<CachedSettings>();
}

}  // namespace ir
