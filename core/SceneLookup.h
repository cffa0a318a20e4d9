#pragma once
// Small scene look-ups the game's components share.
#include <string_view>
#include <typeindex>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

class SceneObject;
class World;

// An object by name or path, active or not: objects a component switches on or off may start
// inactive.
SceneObject* findNamed(const World& world, std::string_view path);
// The Camera on the object switched on or off; a missing object or camera is skipped.
void setCameraEnabled(const ObjectRef& object, bool enabled);

// The scene field of this name and type on the first component of `o` that has one, or null:
// how a driver or a tool reads a game component's scene fields without including it.
template <class T>
const T* sceneField(const SceneObject& o, std::string_view field) {
    for (const auto& c : o.components()) {
        const FieldInfo* f = c->componentClass().field(field);
        if (f && f->type == std::type_index(typeid(T)) && f->address)
            return static_cast<const T*>(f->address(*c));
    }
    return nullptr;
}

}  // namespace ir
