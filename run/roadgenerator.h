#pragma once
// One road block of the endless chain: shortly after the vehicle enters it, the block jumps to
// the front of the chain and the run speeds up while it is below its top speed.
#include "platform/runtime/Component.h"

namespace ir {

class roadgenerator : public Component {
  public:
    static constexpr float kChainLength = 4176;  // three blocks of 1392
    static constexpr float kSpeedStep = 6;

    float Addroad = 0;  // the distance computed at the last move
    int cntTrack = 0;   // moves made

    void onTriggerBegin(Collider& other);
    void SwitchRoadBlocks();
};

}  // namespace ir
