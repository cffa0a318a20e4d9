#pragma once
// A warning light on an enemy gun: lit `leadTime` before each burst of the gun's automatic fire
// and put out a moment after the burst, so a player sees which gun is about to fire while there
// is still time to leave its aim. Until the gun is started the burst is foreseen from `zone`,
// the trigger that starts it: when the target, at the run's speed, will drive into it. It changes
// nothing about when the gun fires.
//
// Sits on the gun's object, beside its MachineGun. `lamp` and the renderers below it are what
// lights up; they are dark from the start and whenever the gun is put away.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace ir {

class MachineGun;
class Renderer;
class policecar;

class FireWarning : public Component {
  public:
    // Still lit this long after a round, so the lamp stays on between the rounds of a burst.
    static constexpr float kAfterRound = 0.3f;

    ObjectRef lamp;
    ObjectRef zone;         // optional: the gun's weapon-range trigger
    ObjectRef target;       // the object tagged "Player" when not set
    float leadTime = 0.5f;  // seconds

    bool lit() const { return lit_; }
    // Seconds until the gun's next burst as foreseen now; infinity when none is coming.
    float nextBurstIn() const;

    void onLoaded();
    void onStart();
    void onDeactivated();
    // After the timers: a round fired this frame is seen in the frame it flies.
    void onLateFrame();

  private:
    void setLit(bool on);

    Ref<MachineGun> gun_;
    Ref<policecar> owner_;
    std::vector<Ref<Renderer>> lights_;
    bool lit_ = false;
    float lastRoundFrame_ = -1;
    float lastRoundAt_ = -1;
};

}  // namespace ir
