/*
 * Rewrites the strength every frame, so another value set elsewhere does not last.
 */
#include "run/ZoomInZoomOutHalo.h"

#include "platform/render/RenderSettings.h"

namespace ir {

IR_COMPONENT(ZoomInZoomOut) {}

void ZoomInZoomOut::onFrame() {
    if (RenderSettings* look = RenderSettings::current()) look->haloStrength = 0.5f;
}

}  // namespace ir
