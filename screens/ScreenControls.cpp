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
    Material* m = r ? r->material() : nullptr;
    if (m) m->setColor("_TintColor", {grey, grey, grey, 1});
}

Routine loadAfter(World& world, std::string scene, float seconds) {
    co_await wait(seconds);
    world.loadScene(std::move(scene));
}

}  // namespace

void tintPressed(SceneObject* button) {
    tint(button, 0.66f);
}

void tintReleased(SceneObject* button) {
    tint(button, 0.51f);
}

void playSound(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get())
        if (s->isActiveAndEnabled()) s->play();
}

void ButtonFocus::setButtons(const std::vector<ObjectRef>& buttons) {
    buttons_ = buttons;
    index_ = -1;
}

void ButtonFocus::focus(std::string_view name) {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (SceneObject* b = buttons_[i].get(); b && b->name() == name) {
            index_ = static_cast<int>(i);
            show();
            return;
        }
}

void ButtonFocus::move(int step) {
    const int n = static_cast<int>(buttons_.size());
    if (n == 0) return;
    int i = index_ < 0 ? 0 : index_;
    for (int tried = 0; tried < n; ++tried) {
        i = ((i + step) % n + n) % n;
        SceneObject* b = buttons_[static_cast<std::size_t>(i)].get();
        if (b && b->activeInHierarchy()) {
            index_ = i;
            show();
            return;
        }
    }
}

SceneObject* ButtonFocus::focused() const {
    if (index_ < 0 || index_ >= static_cast<int>(buttons_.size())) return nullptr;
    SceneObject* b = buttons_[static_cast<std::size_t>(index_)].get();
    return b && b->activeInHierarchy() ? b : nullptr;
}

std::string ButtonFocus::focusedName() const {
    SceneObject* b = focused();
    return b ? b->name() : std::string();
}

void ButtonFocus::clear() {
    index_ = -1;
    show();
}

void ButtonFocus::show() {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (SceneObject* b = buttons_[i].get())
            if (SceneObject* ring = b->find("focus"))
                ring->setActive(static_cast<int>(i) == index_);
}

bool SceneExit::request(Component& owner, const ObjectRef& loadingIndicator, std::string scene) {
    if (requested_) return false;
    requested_ = true;
    CommonFunctions::ShowLoading(loadingIndicator.get(), nullptr);
    owner.startRoutine(loadAfter(owner.world(), std::move(scene), kWaitSeconds));
    return true;
}

}  // namespace ir::screens
