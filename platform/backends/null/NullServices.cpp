/*
 * Records each address and reports success, and stores whatever screen size is set.
 */
#include "platform/backends/null/NullServices.h"

namespace ir {

bool NullServices::openURL(const std::string& address) {
    opened_.push_back(address);
    return true;
}

void NullServices::setScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
}

}  // namespace ir
