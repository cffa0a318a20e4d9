/*
 * Converts the object's layout x into a distance from the nearer reference edge and applies it at
 * the matching edge of the real screen, measured through the camera. Both activation and start may
 * ask for this. Without a camera nothing is marked as done, so a later call tries again.
 */
#include "screens/AutomaticPositioning1.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/services/App.h"

namespace ir {

IR_COMPONENT(AutomaticPositioning1) {
    c.field("IsProportionatePositioningEnabled",
            &AutomaticPositioning1::IsProportionatePositioningEnabled);
    c.field("UICamera", &AutomaticPositioning1::UICamera);
    c.field("isRunAutomatic", &AutomaticPositioning1::isRunAutomatic);
    c.op("SetPos", &AutomaticPositioning1::SetPos);
}

void AutomaticPositioning1::onActivated() {
    // OrigPos holds exactly this constant until a placement succeeds, so == is reliable on these
    // floats.
    if (isRunAutomatic && OrigPos == kUnplaced) SetPos();
}

void AutomaticPositioning1::onStart() {
    if (isRunAutomatic) SetPos();
}

void AutomaticPositioning1::SetPos() {
    if (IsObjectPositionSet) return;
    if (!UICamera)
        if (SceneObject* tagged = world().findWithTag("MainCamera"))
            UICamera = tagged->getComponent<Camera>();
    // When this is off placed() is not called either, so a subclass gets no cue from it.
    if (!IsProportionatePositioningEnabled) return;
    const Camera* cam = UICamera.get();
    if (!cam) {
        log::error("AutomaticPositioning: no camera to place \"" + object().name() + "\" by");
        return;
    }

    const bool portrait = cam->view().effectiveAspect() < 1;
    BaseDeviceAspect = portrait ? Vec2{9, 16} : Vec2{4, 3};
    const float c = portrait ? kPortraitWidth : kLandscapeWidth;
    const float d = cam->orthographicSize;
    // Reduces to c * d / 10, half the reference width at this camera size: in landscape, 6.66 for
    // size 5 and 13.32 for size 10.
    const float referenceHalf = (c - c * (5 - d) / 5) * 0.5f;
    const float right = cam->screenToWorldPoint({static_cast<float>(App::screenWidth()), 0, 1}).x;
    const float left = cam->screenToWorldPoint({0, 0, 1}).x;
    // The edges are then taken as plus and minus this value, so x 0 must be the centre of the
    // screen.
    const float screenHalf = (right - left) * 0.5f;

    SceneObject& o = object();
    const bool local = o.parent() != nullptr;
    if (!haveLayoutX_) {
        layoutX_ = local ? o.localPosition().x : o.position().x;
        haveLayoutX_ = true;
    }
    const float x = layoutX_;
    float t = 0;
    float placedX = x;
    if (x < 0) {
        // With referenceHalf 6.66 and x -5, t is 1.66; on a screen of half-width 8 the object goes
        // to -6.34.
        t = referenceHalf + x;
        placedX = t - screenHalf;
    } else if (x > 0) {
        t = referenceHalf - x;
        placedX = screenHalf - t;
    }
    if (local) {
        Vec3 p = o.localPosition();
        p.x = placedX;
        o.setLocalPosition(p);
    } else {
        Vec3 p = o.position();
        p.x = placedX;
        o.setPosition(p);
    }
    OrigPos = t;
    placed();
    if (isRunAutomatic) IsObjectPositionSet = true;
}

}  // namespace ir
