#pragma once
// A bridge that switches the environment when the vehicle crosses it: the ground material, rain
// or snow, and the set of roads, cycling grass -> snow -> dry -> grass. The current environment
// is read back from the first word of the ground material's name.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/runtime/Component.h"

namespace ir {

class ChangeRoadEnv : public Component {
  public:
    // Their names begin with "grassground", "snowground" and "dryground".
    std::shared_ptr<Material> matGroundJungle, matGroundSnow, matGroundDry;
    ObjectRef rain, snow;  // particle emitters
    ObjectRef goGround, goGround1, goGround2, goGround3;
    ObjectRef goRoad, goRoad1, goRoad2;  // roads of the current environment; empty at first
    std::vector<std::string> strGround;  // words of the ground material's name

    void onStart();
    void onTriggerBegin(Collider& other);
    void onTriggerEnd(Collider& other);

  private:
    bool isVehicleOnBridge(const Collider& other) const;
    void disableOwnCollider();

    ObjectRef waterFx_;
    std::array<std::array<ObjectRef, 3>, 3> levelRoads_;  // [level 1..3][track]
};

}  // namespace ir
