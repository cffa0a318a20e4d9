#pragma once
// Keeps the main camera behind and above the player vehicle, looking down the road. It follows
// the vehicle along the road only, never sideways, and goes on while the run is paused.
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace ir {

class Camera;

class Smoothfollow : public Component {
  public:
    struct Placement {
        float distance, height;
    };
    // Bigger vehicles get the camera further back and higher, by vehicle index. Whatever spans
    // the road overhead stands clear of the highest of these (tests/run hold the content to it).
    static constexpr Placement kPerVehicle[] = {{14, 8}, {16, 9}, {19, 11}, {21, 13}};

    static ObjectRef mycontroller;  // the player vehicle
    float distance = 0;             // behind the vehicle along z; replaced per vehicle at start
    float camYPos = 0;              // height; replaced per vehicle at start
    ObjectRef trCam;
    Ref<Camera> cam1;

    void onStart();
    void onFrame();
};

}  // namespace ir
