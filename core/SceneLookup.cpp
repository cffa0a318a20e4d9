/*
 * Looks objects up in two passes and switches cameras by handle. The plain search runs first, so
 * its match wins over one from the search that includes inactive objects.
 */
#include "core/SceneLookup.h"

#include "platform/render/Camera.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

SceneObject* findNamed(const World& world, std::string_view path) {
    if (SceneObject* o = world.find(path)) return o;
    return world.findIncludingInactive(path);
}

void setCameraEnabled(const ObjectRef& object, bool enabled) {
    if (SceneObject* o = object.get())
        if (Camera* cam = o->getComponent<Camera>()) cam->setEnabled(enabled);
}

}  // namespace ir
