#pragma once
// Builds the world of a run when the gameplay scene is created: the three road blocks of the
// chain and the chosen vehicle, named "playertruck" so that everything else finds it.
#include <string>

#include "platform/runtime/Component.h"

namespace ir {

class AddTruck : public Component {
  public:
    ObjectRef playerTruck;
    std::string truckName;  // resource path of the vehicle template used

    void onCreate();
};

}  // namespace ir
