/*
 * Connects a set of touch buttons to the weapons carried by the vehicle's children. Start-up
 * subscribes to the buttons and hides them all, then shows those that match the selected vehicle's
 * weapon kinds. A touch event swaps the button's material, and a press also goes through order,
 * which sends a named message to a child chosen by its index. Problems with the scene's setup are
 * reported through warnOnce, so repeated presses do not flood the log.
 */
#include "combat/Shoot.h"

#include <algorithm>

#include "core/CommonFunctions.h"
#include "core/SettingsKeys.h"
#include "core/VehicleChoice.h"
#include "input/ObserverCollider.h"
#include "platform/render/Assets.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/settings/Settings.h"

namespace ir {

IR_COMPONENT(Shoot) {
    c.field("allColliders", &Shoot::allColliders);
    c.field("matGlowOn", &Shoot::matGlowOn);
    c.field("matGlowOff", &Shoot::matGlowOff);
    c.field("trBulletRight", &Shoot::trBulletRight);
    c.field("trBulletLeft", &Shoot::trBulletLeft);
    c.field("trGrnadeLeft", &Shoot::trGrnadeLeft);
    c.field("trRocketLeft", &Shoot::trRocketLeft);
    c.field("trMissileLeft", &Shoot::trMissileLeft);
    c.field("matMGBullet", &Shoot::matMGBullet);
    c.field("matSGBullet", &Shoot::matSGBullet);
    c.field("matTGBullet", &Shoot::matTGBullet);
    c.op("Start_Machinegun_Left", &Shoot::Start_Machinegun_Left);
    c.op("Start_Machinegun_Right", &Shoot::Start_Machinegun_Right);
}

namespace {
ObserverCollider* buttonOf(const ObjectRef& ref) {
    SceneObject* o = ref.get();
    return o ? o->getComponent<ObserverCollider>() : nullptr;
}
}  // namespace

// Hiding comes before showWeapon, because the loop switches off every usable button and would
// otherwise undo the choice made from the weapon codes.
void Shoot::onStart() {
    trPlayerTruck = world().find("playertruck");
    if (!trPlayerTruck) log::error("Shoot: no \"playertruck\" to fire from");
    for (const ObjectRef& ref : allColliders) {
        ObserverCollider* button = buttonOf(ref);
        if (!button) {
            // Entries whose object is gone or unset share the null key, so together they produce
            // one message; an object that exists but lacks the component gets its own.
            warnOnce(ref.get(), "Shoot: a button in allColliders has no ObserverCollider");
            continue;
        }
        button->TouchDown +=
            ObserverColliderTouchEventHandler::of(this, &Shoot::processButtonsDown);
        button->TouchUp += ObserverColliderTouchEventHandler::of(this, &Shoot::processButtonsUp);
        button->object().setActive(false);
    }

    const int n = selectedTank();
    strWeapon1 =
        CommonFunctions::getGameDictionaryData(CommonFunctions::dictionaryKey(n, "weapon1"));
    strWeapon2 =
        CommonFunctions::getGameDictionaryData(CommonFunctions::dictionaryKey(n, "weapon2"));
    // The catalogue's codes carry the kind in their third and fourth characters; compared whole
    // they would match no kind and show no button.
    showWeapon(CommonFunctions::weaponKind(strWeapon1), false);
    // The text "null" marks a vehicle without a second weapon; NoOfWeapons then keeps its value of
    // 1, which processButtonsDown relies on.
    if (strWeapon2 == "null") return;
    NoOfWeapons = 2;
    showWeapon(CommonFunctions::weaponKind(strWeapon2), true);
}

// The handlers point to this component, so they are taken off before it goes. Each is rebuilt from
// the same object and method, which is how the subscription made in onStart is identified.
void Shoot::onDestroy() {
    for (const ObjectRef& ref : allColliders)
        if (ObserverCollider* button = buttonOf(ref)) {
            button->TouchDown -=
                ObserverColliderTouchEventHandler::of(this, &Shoot::processButtonsDown);
            button->TouchUp -=
                ObserverColliderTouchEventHandler::of(this, &Shoot::processButtonsUp);
        }
}

// Gun kinds choose both a button and a face: "SG" as the second weapon shows trBulletLeft with
// matSGBullet. The launcher kinds have one button each, whichever slot they fill, and an unknown
// kind shows nothing.
void Shoot::showWeapon(const std::string& kind, bool second) {
    auto show = [](const ObjectRef& button) {
        if (SceneObject* b = button.get()) b->setActive(true);
    };
    if (kind == "MG" || kind == "SG" || kind == "TG") {
        const std::shared_ptr<Material>& face =
            kind == "MG" ? matMGBullet : (kind == "SG" ? matSGBullet : matTGBullet);
        const ObjectRef& button = second ? trBulletLeft : trBulletRight;
        show(button);
        SceneObject* b = button.get();
        if (!b) {
            // The address of the handle member serves as the key, since there is no object to use;
            // the left and right buttons are thus reported separately.
            warnOnce(&button,
                     std::string("Shoot: no ") + (second ? "trBulletLeft" : "trBulletRight"));
            return;
        }
        // The first weapon's machine-gun face is drawn by the button's first child.
        if (kind == "MG" && !second) {
            if (b->children().empty()) {
                warnOnce(b, "Shoot: \"" + b->name() + "\" has no child to show the gun's face");
                return;
            }
            look(b->children().front(), face, "the gun's face");
        } else {
            look(b, face, "the gun's face");
        }
    } else if (kind == "GL") {
        show(trGrnadeLeft);
    } else if (kind == "RL") {
        show(trRocketLeft);
    } else if (kind == "ML") {
        show(trMissileLeft);
    }
}

// The glow is applied before the name is examined, so a button with an unlisted name still lights
// up but orders no shot.
void Shoot::processButtonsDown(ObserverTouch& source) {
    ObserverCollider* button = source.TouchCollider.get();
    if (!button) return;
    SceneObject& b = button->object();
    look(&b, matGlowOn, "its glow");
    const std::string& name = b.name();
    if (name == "btnGrenadeLeft" || name == "btnRocketLeft" || name == "btnBulletLeft" ||
        name == "btnMissileLeft") {
        Start_Machinegun_Left();
    } else if (name == "btnBulletRight") {
        // With two weapons the right button belongs to child 1 and the left buttons to child 0.
        // With one weapon the right button must use child 0 too.
        if (NoOfWeapons == 2)
            Start_Machinegun_Right();
        else
            Start_Machinegun_Left();
    }
}

void Shoot::processButtonsUp(ObserverTouch& source) {
    if (ObserverCollider* button = source.TouchCollider.get())
        look(&button->object(), matGlowOff, "its glow");
}

void Shoot::Start_Machinegun_Left() {
    order(0, "Fire_Secondary");
}

void Shoot::Start_Machinegun_Right() {
    order(1, "Fire_Primary");
}

// The order of the children under "playertruck" is part of the contract: inserting or moving a
// child changes which one receives the message.
void Shoot::order(std::size_t child, const char* message) {
    SceneObject* truck = trPlayerTruck.get();
    if (!truck) return;
    const auto& children = truck->children();
    if (child >= children.size()) {
        // The key is the address of the child list, so a truck lacking both child 0 and child 1 is
        // reported only for the first one asked for.
        warnOnce(&children, "Shoot: \"playertruck\" has no child " + std::to_string(child) +
                                " to send \"" + message + "\" to");
        return;
    }
    children[child]->sendMessage(Name(message));
}

Renderer* Shoot::rendererOf(SceneObject* o, const char* what) {
    if (!o) return nullptr;
    Renderer* r = o->getComponent<Renderer>();
    if (!r) warnOnce(o, "Shoot: \"" + o->name() + "\" has no renderer for " + what);
    return r;
}

// The renderer is looked up before the material is tested, so a missing renderer is reported even
// when no material is set. A null material leaves the button's look unchanged.
void Shoot::look(SceneObject* o, const std::shared_ptr<Material>& m, const char* what) {
    Renderer* r = rendererOf(o, what);
    if (!r || !m) return;
    // The button draws the material itself, not a copy made before.
    r->setMaterial(nullptr);
    r->setSharedMaterial(m);
}

// Keys are compared by address only and the text plays no part: a second, different problem with
// the same object stays silent.
void Shoot::warnOnce(const void* key, const std::string& text) {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    log::error(text);
}

}  // namespace ir
