#pragma once
// Takes its object out of play once it has fallen 56 units behind the main camera (deactivated),
// or on request: now, or hidden now and removed after a delay, into a pool or destroyed.
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace ir {

class Camera;
class GameObjectPool;

class AutoDestruct : public Component {
  public:
    static constexpr float kBehindCamera = 56;

    bool detachChildren = false;  // free the children (they stay in the scene) before removal
    // Set by code, not by files; the pool's owner keeps it for as long as this object lives.
    GameObjectPool* pool = nullptr;

    void onFrame();

    void DestroyTimed(float delay);
    void DestroyNow();

  private:
    Ref<Camera> camera_;
};

}  // namespace ir
