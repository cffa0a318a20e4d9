/*
 * Loads the "GamePlay" scene as soon as the component starts.
 */
#include "run/loading.h"

#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(loading) {}

void loading::onStart() {
    world().loadScene("GamePlay");
}

}  // namespace ir
