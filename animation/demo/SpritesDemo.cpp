/*
 * Fires a numbered burst at start and then once per interval, and lets the burst number drive the
 * rest: where the burst sprite moves, whether a second sprite is paused or resumed, and how far a
 * cloned sprite is turned. The clone is made in onStart before the first burst, which already
 * turns it.
 */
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
    c.field("paused", &SpritesDemo::paused);
    c.field("cloned", &SpritesDemo::cloned);
    c.field("cloneOffset", &SpritesDemo::cloneOffset);
}

namespace {
constexpr int kMove = 1;
constexpr int kPlay = 2;
constexpr int kWidestFrame = 3;
constexpr int kTurn = 4;
}  // namespace

void SpritesDemo::onStart() {
    if (!burst) log::error("SpritesDemo: no burst to play");
    // Written as a negation so that NaN is replaced too. With zero, onFrame would fire on every
    // frame.
    if (!(interval > 0)) {
        log::error("SpritesDemo: interval must be positive; using 1.5 s");
        interval = 1.5f;
    }
    if (Animation2D* src = cloned.get()) {
        copy_ = src->Clone();
        copy_->object().setLocalPosition(src->object().localPosition() + cloneOffset);
        copy_->Play(copy_->CurrentEvent);
        log::plain("SpritesDemo: cloned " + copy_->object().name());
    }
    fire();
}

void SpritesDemo::onFrame() {
    clock_ += Time::deltaTime();
    if (clock_ < interval) return;
    // Keeps the remainder so the rhythm does not drift; a frame fires one burst at most.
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
    // n starts at 1, so with three spots the order is spots 1, 2, 0.
    if (!spots.empty())
        animate->Animation2DMoveTo(kMove, b, spots[static_cast<std::size_t>(n) % spots.size()], 6);
    // n is captured by value, so the message names its own burst even after bursts_ has moved on.
    // The logged "3" is plain text and must change with kWidestFrame.
    animate->StartKeyFrame(std::make_shared<Animate::PlayAnimation2DKeyFrame>(
        kPlay, b, 0, kWidestFrame, [n](Animation2D&) {
            log::plain("SpritesDemo: burst " + std::to_string(n) + " at frame 3");
        }));
    if (Animation2D* p = paused.get()) {
        // Even bursts pause and odd ones resume; the IsPaused test keeps burst 1 from resuming a
        // sprite that was not paused.
        if (n % 2 == 0) {
            p->OnPause(nullptr);
            log::plain("SpritesDemo: paused " + p->object().name());
        } else if (p->IsPaused()) {
            p->OnResume(nullptr);
            log::plain("SpritesDemo: resumed " + p->object().name());
        }
    }
    // The target angle keeps growing and is not wrapped: 90, 180, 270, 360, 450.
    if (Animation2D* c = copy_.get())
        animate->AnnRotateTo(kTurn, &c->object(), 90.0f * static_cast<float>(n), 4);
}

}  // namespace ir::anim
