#include "run/AddTruck.h"

#include "core/VehicleChoice.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "run/ObjectLookAt.h"

namespace ir {

namespace {
// Three blocks of 1392 units, 4176 together; the recycler leapfrogs them by that length.
constexpr float kBlockLength = 1392;
const char* const kBlocks[] = {"prefabs/roadpatch/roadBlock", "prefabs/roadpatch/roadBlock1",
                               "prefabs/roadpatch/roadBlock2"};
}  // namespace

IR_COMPONENT(AddTruck) {
    c.creates({kBlocks[0], kBlocks[1], kBlocks[2]});
}

void AddTruck::onCreate() {
    const Quat none(1, 0, 0, 0);
    truckName = "prefabs/playertrucks/" + std::to_string(selectedTank()) + "_playertruck";
    world().prefetchTemplates({truckName});
    for (int i = 0; i < 3; ++i)
        world().instantiate(kBlocks[i], {0, 0, -kBlockLength * static_cast<float>(i)}, none);

    SceneObject* truck = world().instantiate(truckName, {0, 0, -15}, none);
    playerTruck = truck;
    if (!truck) return;
    truck->setName("playertruck");

    // Scene objects after this one are not active yet while the scene is being created.
    SceneObject* cam = world().findIncludingInactive("startingscenario_cam");
    auto* look = cam ? cam->getComponent<ObjectLookAt>() : nullptr;
    if (!look) {
        log::error("AddTruck: no ObjectLookAt on \"startingscenario_cam\" to watch the vehicle");
        return;
    }
    look->target = truck;
}

}  // namespace ir
