/*
 * Holds one folder path for the whole program, empty until it is set.
 */
#include "platform/runtime/UserData.h"

namespace ir {

namespace {
std::string& folder() {
    static std::string f;
    return f;
}
}  // namespace

const std::string& userDataFolder() {
    return folder();
}

void setUserDataFolder(std::string f) {
    folder() = std::move(f);
}

}  // namespace ir
