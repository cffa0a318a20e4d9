/*
 * Small helpers that screens share for button looks, sounds and lookup, plus the delayed scene
 * change. The helpers accept empty handles and do nothing or return an empty result. SceneExit
 * sets its flag before starting the routine, so one exit object starts at most one load.
 */
#include "screens/ScreenControls.h"

#include "core/CommonFunctions.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir::screens {

namespace {

void tint(SceneObject* button, float grey) {
    if (!button) return;
    Renderer* r = button->getComponent<Renderer>();
    // Each link may be absent, and then the button simply keeps its colour.
    Material* m = r ? r->material() : nullptr;
    if (m) m->setColor("_TintColor", {grey, grey, grey, 1});
}

}  // namespace

// A member, not a free function: clang 14 with the fuzzers' instrumentation cannot emit this
// coroutine as a free one ("Cannot represent a difference across sections").
Routine SceneExit::loadAfter(World& world, std::string scene, float seconds) {
    // The scene name is held by value because this coroutine goes on after request() has returned.
    co_await wait(seconds);
    world.loadScene(std::move(scene));
}

void tintPressed(SceneObject* button) {
    tint(button, 0.66f);
}

void tintReleased(SceneObject* button) {
    tint(button, 0.51f);
}

void playSound(const Ref<AudioSource>& source) {
    // A source that is gone, inactive or disabled is passed over silently.
    if (AudioSource* s = source.get())
        if (s->isActiveAndEnabled()) s->play();
}

ObserverCollider* buttonNamed(const std::vector<Ref<ObserverCollider>>& buttons,
                              std::string_view name) {
    // The first match in list order wins, and handles whose button is gone are skipped.
    for (const Ref<ObserverCollider>& ref : buttons)
        if (ObserverCollider* b = ref.get(); b && b->object().name() == name) return b;
    return nullptr;
}

std::string touchedName(const ObserverTouch& touch) {
    const ObserverCollider* b = touch.TouchCollider.get();
    return b ? b->object().name() : std::string();
}

bool SceneExit::request(Component& owner, const ObjectRef& loadingIndicator, std::string scene) {
    if (requested_) return false;
    requested_ = true;
    CommonFunctions::ShowLoading(loadingIndicator.get(), nullptr);
    owner.startRoutine(loadAfter(owner.world(), std::move(scene), kWaitSeconds));
    return true;
}

}  // namespace ir::screens
