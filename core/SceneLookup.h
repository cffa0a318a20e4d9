#pragma once
// Small scene look-ups the game's components share.
#include <string_view>

#include "platform/runtime/Handle.h"

namespace ir {

class SceneObject;
class World;

// An object by name or path, active or not: objects a component switches on or off may start
// inactive.
SceneObject* findNamed(const World& world, std::string_view path);
// The Camera on the object switched on or off; a missing object or camera is skipped.
void setCameraEnabled(const ObjectRef& object, bool enabled);

}  // namespace ir
