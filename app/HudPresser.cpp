/*
 * Presses HUD buttons for a driver and keeps at most one press held. A press goes through the
 * scene's dispatcher, which hands back a slot; release gives that slot back. Acts are told to the
 * listener, and perform takes the same kind and path to do them again.
 */
#include "app/HudPresser.h"

#include "core/RunState.h"
#include "input/DragObserver.h"
#include "input/ObserverCollider.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

namespace {
// Root first, as in "Root/Panel/Button"; siblings with equal names share a path.
std::string pathOf(const SceneObject& o) {
    std::string path = o.name();
    for (const SceneObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}
}  // namespace

bool HudPresser::press(SceneObject* b) {
    if (!b || !b->activeInHierarchy() || slot_ >= 0) return false;
    auto* client = b->getComponent<ObserverCollider>();
    if (!client || !client->isActiveAndEnabled()) return false;
    DragObserver* dispatcher = DragObserver::cached();
    // The cached dispatcher may belong to another world, so it is looked up in this one.
    if (!dispatcher || &dispatcher->world() != &world_)
        dispatcher = world_.findComponent<DragObserver>();
    if (!dispatcher) return false;
    const int slot = dispatcher->pressClient(*client);
    if (slot < 0) return false;
    on_ = dispatcher;
    slot_ = slot;
    told(Press, pathOf(*b));
    return true;
}

void HudPresser::release() {
    if (slot_ < 0) return;
    // The dispatcher may be gone by now; the slot is cleared all the same, or later presses would
    // be refused.
    if (DragObserver* d = on_.get()) d->releaseClient(slot_);
    on_ = nullptr;
    slot_ = -1;
    told(Release, {});
}

void HudPresser::restart() {
    told(Restart, {});
    // As the game-over panel's restart button does; a scene without that panel reloads itself.
    static const Name kRestart("Restart");
    SceneObject* hud = world_.find("scriptObject");
    if (!hud || hud->sendMessage(kRestart, {}, Receiver::Optional) == 0) {
        RunState::of(world_).isGameOver = false;
        world_.loadScene(world_.sceneName());
    }
}

bool HudPresser::perform(std::uint8_t act, const std::string& target) {
    switch (act) {
        case Press:
            // An unknown path gives null, which press refuses.
            return press(world_.findIncludingInactive(target));
        case Release:
            release();
            return true;
        case Restart:
            restart();
            return true;
        default:
            return false;
    }
}

}  // namespace ir
