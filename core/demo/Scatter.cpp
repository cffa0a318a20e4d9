#include "core/demo/Scatter.h"

#include <string>

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(Scatter) {
    c.field("prefabs", &Scatter::prefabs);
    c.field("count", &Scatter::count);
    c.field("area", &Scatter::area);
    c.field("scaleRange", &Scatter::scaleRange);
    c.field("randomYaw", &Scatter::randomYaw);
}

void Scatter::onStart() {
    if (prefabs.empty()) return;
    // A stage filler, not a way to fill memory: a file asking for more gets this many.
    constexpr int kMaxCount = 10000;
    if (count > kMaxCount) {
        log::error("Scatter on \"" + object().name() + "\": " + std::to_string(count) +
                   " copies asked for, making " + std::to_string(kMaxCount));
        count = kMaxCount;
    }
    Rng rng = world().makeRng();
    Vec3 centre = object().position();
    for (int i = 0; i < count; ++i) {
        const ResourcePath& p =
            prefabs[static_cast<std::size_t>(rng.range(0, static_cast<int>(prefabs.size())))];
        Vec3 at = centre + Vec3(rng.range(-0.5f, 0.5f) * area.x, rng.range(-0.5f, 0.5f) * area.y,
                                rng.range(-0.5f, 0.5f) * area.z);
        Quat q = quatFromEuler({0, randomYaw ? rng.range(0.0f, 360.0f) : 0.0f, 0});
        SceneObject* o = world().instantiate(p.path, at, q, &object());
        if (!o) return;  // a bad template was logged once; do not log it count times
        float s = rng.range(scaleRange.x, scaleRange.y);
        o->setLocalScale(o->localScale() * s);
    }
}

}  // namespace ir
