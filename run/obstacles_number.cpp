#include "run/obstacles_number.h"

namespace ir {

IR_COMPONENT(obstacles_number) {}

}  // namespace ir
