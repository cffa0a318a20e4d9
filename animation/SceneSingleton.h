#pragma once
// The scene-wide singleton cache moved to the runtime so every framework folder can use it.
#include "platform/runtime/SceneSingleton.h"

namespace ir::anim {
using ir::SceneSingleton;
}  // namespace ir::anim
