#pragma once
// Marks an object as one of the counted obstacles; it has no data and does nothing.
#include "platform/runtime/Component.h"

namespace ir {

class obstacles_number : public Component {};

}  // namespace ir
