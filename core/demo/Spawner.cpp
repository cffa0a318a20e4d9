/*
 * Starts a repeating call at start, and each call creates one object until maxCount exist, after
 * which the next call cancels the repetition.
 */
#include "core/demo/Spawner.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(Spawner) {
    c.field("prefab", &Spawner::prefab);
    c.field("anchor", &Spawner::anchor);
    c.field("firstDelay", &Spawner::firstDelay);
    c.field("interval", &Spawner::interval);
    c.field("maxCount", &Spawner::maxCount);
    c.field("step", &Spawner::step);
    c.op("Spawn", &Spawner::Spawn);
}

void Spawner::onStart() {
    static const Name spawn("Spawn");
    invokeRepeating(spawn, firstDelay, interval);
}

void Spawner::Spawn() {
    if (spawned_ >= maxCount) {
        cancelInvoke();
        return;
    }
    SceneObject* at = anchor ? anchor.get() : &object();
    // With step (2, 0, 0) the objects stand 0, 2 and 4 units from the anchor. A failed creation
    // leaves spawned_ alone, so the next call retries the same place.
    Vec3 where = at->position() + step * static_cast<float>(spawned_);
    if (SceneObject* o = world().instantiate(prefab.path, where, at->rotation())) {
        ++spawned_;
        log::plain("Spawned " + o->name());
    }
}

}  // namespace ir
