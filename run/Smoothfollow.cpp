#include "run/Smoothfollow.h"

#include "core/RunState.h"
#include "core/SettingsKeys.h"
#include "core/VehicleChoice.h"
#include "platform/render/Camera.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/settings/Settings.h"

namespace ir {

ObjectRef Smoothfollow::mycontroller;

namespace {

constexpr Vec3 kAngles{18, 180, 0};

}  // namespace

// Starting (and so running each frame) before the vehicle lets the vehicle's camera shake land
// on top of this frame's placement instead of being overwritten by it.
IR_COMPONENT(Smoothfollow) {
    c.startOrder(-1);
    c.field("distance", &Smoothfollow::distance);
    c.field("camYPos", &Smoothfollow::camYPos);
}

void Smoothfollow::onStart() {
    trCam = world().find("Main Camera");
    cam1 = trCam ? trCam->getComponent<Camera>() : nullptr;
    const int tank = selectedTank();
    if (tank >= 0 && tank < static_cast<int>(std::size(kPerVehicle))) {
        distance = kPerVehicle[tank].distance;
        camYPos = kPerVehicle[tank].height;
    }
    mycontroller = world().find("playertruck");
}

void Smoothfollow::onFrame() {
    if (RunState::current().isGameOver) return;
    SceneObject* cam = trCam.get();
    SceneObject* car = mycontroller.get();
    if (!cam || !car) return;
    const float x = lerp(object().position().x, 0.0f, 2 * Time::deltaTime());
    cam->setPosition({x, camYPos, car->position().z + distance});
    cam->setEulerAngles(kAngles);
}

}  // namespace ir
