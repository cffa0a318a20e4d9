#include "animation/demo/SpritesDemo.h"

#include <memory>
#include <string>

#include "animation/Keyframes.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace ir::anim {

IR_COMPONENT(SpritesDemo) {
    c.field("burst", &SpritesDemo::burst);
    c.field("interval", &SpritesDemo::interval);
    c.field("spots", &SpritesDemo::spots);
}

namespace {
constexpr int kMove = 1;
constexpr int kPlay = 2;
constexpr int kWidestFrame = 3;
}  // namespace

void SpritesDemo::onStart() {
    if (!burst) log::error("SpritesDemo: no burst to play");
    if (!(interval > 0)) {
        log::error("SpritesDemo: interval must be positive; using 1.5 s");
        interval = 1.5f;
    }
    fire();
}

void SpritesDemo::onFrame() {
    clock_ += Time::deltaTime();
    if (clock_ < interval) return;
    clock_ -= interval;
    fire();
}

void SpritesDemo::fire() {
    Animation2D* b = burst.get();
    Animate* animate = Animate::Instance();
    if (!b || !animate) return;
    const int n = ++bursts_;
    log::plain("SpritesDemo: burst " + std::to_string(n));
    b->Show();
    if (!spots.empty())
        animate->Animation2DMoveTo(kMove, b, spots[static_cast<std::size_t>(n) % spots.size()], 6);
    animate->StartKeyFrame(std::make_shared<Animate::PlayAnimation2DKeyFrame>(
        kPlay, b, 0, kWidestFrame, [n](Animation2D&) {
            log::plain("SpritesDemo: burst " + std::to_string(n) + " at frame 3");
        }));
}

}  // namespace ir::anim
