/*
 * Turns the option table into rows found by name below the panel, each paired with its collider
 * and value text, and lets touch and keys change them. Touches arrive through click() and arrows
 * through onLateFrame(); both lead to step() or toggle(), which store the value first and then
 * refresh the row and the sound from the store. Tilt calibration spans two presses, with
 * calibrating_ holding the state between them. Input is dropped once closing_ is set or while the
 * controls panel is up. onStart() has to run first, since rows_ and order_ are empty until then.
 */
#include "screens/OptionsUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/AudioListener.h"
#include "platform/input/Input.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "screens/ScreenControls.h"

namespace ir {

IR_COMPONENT(OptionsUI) {
    c.field("content", &OptionsUI::content);
    c.field("tmHint", &OptionsUI::tmHint);
}

namespace {

constexpr const char* kKeysHint =
    "Up/Down: choose    Left/Right: change    Enter: press    Esc: back";
constexpr const char* kCalibrateHint = "Hold the device or pad level, then press OK    Esc: cancel";
constexpr const char* kResetHint = "Every option is back to its default";
const Color kOn{0.34f, 0.83f, 0.39f, 1}, kOff{0.62f, 0.64f, 0.68f, 1},
    kGold{0.98f, 0.78f, 0.22f, 1};

// Their order here is the order in which Up and Down reach them after the last row.
const char* const kBottomButtons[] = {"btnControls", "btnReset", "btnBack"};

bool isSwitch(const OptionInfo& info) {
    return info.lowest == 0 && info.highest == 1 && info.step == 1;
}

// Walks the panel for the object of that name (rows sit below headings and columns as the
// generator lays them out).
SceneObject* findBelow(SceneObject& root, std::string_view name) {
    // Depth first: a child's whole subtree is searched before its next sibling, so of two objects
    // with one name the earlier in that order is returned. The root itself is not compared.
    for (SceneObject* child : root.children()) {
        if (child->name() == name) return child;
        if (SceneObject* o = findBelow(*child, name)) return o;
    }
    return nullptr;
}

bool pressedDown(Key key, PadButton pad) {
    return Input::getKeyDown(key) || Input::getPadButtonDown(pad);
}

}  // namespace

// --- the panel over a screen ---

bool screens::OverlayPanel::open(World& world, std::string_view resourcePath, SceneObject* canvas) {
    // A second request while the panel is up counts as success and creates nothing.
    if (isOpen()) return true;
    if (!canvas) {
        log::error("Cannot open \"" + std::string(resourcePath) + "\": the screen has no canvas");
        return false;
    }
    SceneObject* o =
        world.instantiate(resourcePath, canvas->position(), canvas->rotation(), canvas);
    if (!o) return false;
    o->setLocalPosition({0, 0, 0});
    // panel_ becomes null when the object is destroyed, while open_ stays set; closedNow() tells
    // from the two that a panel has gone.
    panel_ = o->ref();
    open_ = true;
    return true;
}

// Clearing open_ is what makes the answer true only once. If the panel is opened again before this
// is asked, the earlier closing goes unreported.
bool screens::OverlayPanel::closedNow() {
    if (!open_ || isOpen()) return false;
    open_ = false;
    return true;
}

bool OptionsUI::open(screens::OverlayPanel& panel, SceneObject* canvas) {
    return canvas && panel.open(canvas->world(), kTemplate, canvas);
}

// --- what the options do here ---

void OptionsUI::applySound() {
    // The levels are read from the store, so a change has to be stored before this is called.
    AudioListener::setMixLevel(option(Option::masterVolume));
    AudioListener::setGroupLevel(AudioGroup::Music, option(Option::musicVolume));
    AudioListener::setGroupLevel(AudioGroup::Effects, option(Option::effectsVolume));
}

std::string OptionsUI::valueText(Option o, float value) {
    const OptionInfo& info = optionInfo(o);
    // Switches go first because they also fit the 0 to 1 test below, which would show them as
    // "100%" and "0%".
    if (isSwitch(info)) return value > 0.5f ? "ON" : "OFF";
    char text[32];
    if (o == Option::tiltCalibration) {
        // Anything nearer to zero than this would print as "+0.00 g" or "-0.00 g".
        if (std::fabs(value) < 0.005f) return "LEVEL";
        std::snprintf(text, sizeof text, "%+.2f g", static_cast<double>(value));
    } else if (info.lowest >= 0 && info.highest <= 1) {
        // Rounded, not cut off: a product of 69.99 shows as 70%, where truncation would give 69%.
        std::snprintf(text, sizeof text, "%ld%%", std::lround(value * 100));
    } else {
        std::snprintf(text, sizeof text, "%.2fx", static_cast<double>(value));
    }
    return text;
}

// --- start ---

void OptionsUI::onStart() {
    // Without a content object the rows are looked for below the panel's own object.
    SceneObject* panel = content.get();
    if (!panel) panel = &object();
    rows_.clear();
    for (int i = 0; i < kOptionCount; ++i) {
        const auto o = static_cast<Option>(i);
        const std::string name = "row_" + std::string(optionInfo(o).name);
        SceneObject* row = findBelow(*panel, name);
        auto* collider = row ? row->getComponent<ObserverCollider>() : nullptr;
        // A missing row is logged and left out, so an index into rows_ need not equal the option's
        // number; look rows up by name, option or collider.
        if (!collider) {
            log::error("The options panel has no row \"" + name + "\"");
            continue;
        }
        SceneObject* value = row->find("value");
        rows_.push_back(
            {o, row->ref(), collider, value ? value->getComponent<TextMesh>() : nullptr});
    }
    // The rows in the panel's order, which reads down the left column first.
    std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
        // Positions within 1 of each other in x count as one column, and there the higher y comes
        // first. Rows at (-200, 50), (-200.4, 10) and (150, 50) sort in just that order. The
        // positions are local, so the rows need a common parent to compare.
        const Vec3 pa = a.object->localPosition(), pb = b.object->localPosition();
        return pa.x < pb.x - 1 || (std::fabs(pa.x - pb.x) <= 1 && pa.y > pb.y);
    });

    if (SceneObject* controls = findBelow(*panel, "btnControls"))
        controls->setActive(world().templateExists(kControlsTemplate));

    buttons_.clear();
    for (ObserverCollider* b : object().getComponentsInChildren<ObserverCollider>(true)) {
        buttons_.emplace_back(b);
        b->TouchDown += ObserverColliderTouchEventHandler::of(this, &OptionsUI::processButtonsDown);
        b->TouchUp += ObserverColliderTouchEventHandler::of(this, &OptionsUI::processButtonsUp);
    }
    // Only whole rows and the bottom buttons can be highlighted. The small buttons inside a row
    // have touch handlers from the loop above but stay out of this list.
    order_.clear();
    for (const Row& r : rows_) order_.push_back(r.collider);
    for (const char* name : kBottomButtons)
        if (SceneObject* b = findBelow(*panel, name))
            if (auto* c = b->getComponent<ObserverCollider>()) order_.emplace_back(c);

    // Looked up in the world, since the panel comes from a template and has no scene field for it.
    // It may be null: the highlight calls then do nothing and onLateFrame() handles no keys.
    navigator_ = world().findComponent<FocusNavigator>();
    applySound();
    showAll();
    hint(kKeysHint);
    focusList(rows_.empty() ? "btnBack" : rows_.front().object->name());
}

// --- every frame: the live tilt while calibrating; the controls panel's return ---

void OptionsUI::onFrame() {
    // The children are switched on before the list goes back to the navigator, so its buttons are
    // active when the highlight returns to the one that opened the controls.
    if (controls_.closedNow()) {
        setHidden(false);
        focusList("btnControls");
    }
    // Only the text follows the device here; nothing is stored until the second press in
    // calibrate().
    if (calibrating_)
        if (const Row* r = rowNamed("row_tiltCalibration"))
            if (TextMesh* t = r->value.get())
                t->text = valueText(Option::tiltCalibration, Input::acceleration().x);
}

// The navigator has moved the highlight by then. Up and Down go through the list in order
// instead, and Left and Right change the highlighted row instead (between the bottom buttons
// the navigator's sideways move stands).
void OptionsUI::onLateFrame() {
    FocusNavigator* nav = navigator_.get();
    // In these frames the highlight is only noted, so that the next handled frame does not undo a
    // move made meanwhile.
    if (closing_ || controls_.isOpen() || !nav || nav->pressing()) {
        focusBefore_ = nav ? nav->focused() : nullptr;
        return;
    }
    const bool up = pressedDown(Key::Up, PadButton::DpadUp);
    const bool down = pressedDown(Key::Down, PadButton::DpadDown);
    const bool left = pressedDown(Key::Left, PadButton::DpadLeft);
    const bool right = pressedDown(Key::Right, PadButton::DpadRight);
    // The highlight from the end of the last handled frame, not the present one, which the
    // navigator may already have moved.
    ObserverCollider* before = focusBefore_.get();
    const Row* row = rowOf(before);

    if (pressedDown(Key::Escape, PadButton::B)) {
        back();
    } else if (up || down) {
        // Put back first, then moved by one; otherwise the navigator's own move and this one would
        // add up.
        if (before) nav->focus(before);
        moveInList(up ? -1 : 1);
    } else if ((left || right) && row) {
        // The row that was highlighted when the key went down is the one to change, so the
        // highlight returns to it.
        nav->focus(before);
        if (isSwitch(optionInfo(row->option)))
            toggle(row->option);
        else
            step(row->option, left ? -1 : 1);
    }
    focusBefore_ = nav->focused();
}

// --- buttons ---

void OptionsUI::processButtonsDown(ObserverTouch& source) {
    if (ObserverCollider* b = source.TouchCollider.get()) screens::tintPressed(&b->object());
}

void OptionsUI::processButtonsUp(ObserverTouch& source) {
    ObserverCollider* b = source.TouchCollider.get();
    if (!b) return;
    // Ahead of the cancel test, so a cancelled press does not leave the button tinted.
    screens::tintReleased(&b->object());
    if (source.Cancelled) return;  // the window lost focus: no press
    const SceneObject& o = b->object();
    const SceneObject* parent = o.parent();
    // Buttons such as "btnMinus" share their name across rows, so the parent's name tells which
    // option is meant. They have to be direct children of the row.
    const bool inRow = parent && parent->name().starts_with("row_");
    click(o.name(), inRow ? std::string_view(parent->name()) : std::string_view());
}

void OptionsUI::click(std::string_view name, std::string_view row) {
    if (closing_ || controls_.isOpen()) return;
    if (name.starts_with("row_")) row = name;
    if (const Row* r = row.empty() ? nullptr : rowNamed(row)) {
        const Option o = r->option;
        // The highlight follows the click, so Left and Right carry on with the same row.
        if (FocusNavigator* nav = navigator_.get()) nav->focus(r->collider.get());
        if (name == "btnMinus") return step(o, -1);
        if (name == "btnPlus") return step(o, 1);
        if (o == Option::tiltCalibration) return calibrate();
        // A click on a range's row ends here having only moved the highlight.
        if (isSwitch(optionInfo(o))) toggle(o);
        return;
    }
    // Done before the button acts, so "btnBack" closes the panel in one click even while
    // calibrating, whereas Escape calls back() directly and only cancels.
    if (calibrating_) cancelCalibration();
    if (name == "btnBack") {
        back();
    } else if (name == "btnReset") {
        resetDefaults();
    } else if (name == "btnControls") {
        openControls();
    }
    // The veil behind the panel takes the touches that miss it, and does nothing.
}

// --- changing options ---

void OptionsUI::step(Option o, int steps) {
    const OptionInfo& info = optionInfo(o);
    if (isSwitch(info)) return toggle(o);
    // Guards the division below.
    if (info.step <= 0) return;
    // Counted in whole steps from the lowest, so ten presses of 0.1 land on 1 exactly.
    const float at = std::round((option(o) - info.lowest) / info.step) + static_cast<float>(steps);
    // For a range from 0.5 in steps of 0.25, one step up from 1.25 gives at = 3 + 1 = 4, hence 0.5
    // + 4 * 0.25 = 1.5.
    setOption(o, info.lowest + at * info.step);
    changed(o);
}

void OptionsUI::toggle(Option o) {
    setOption(o, optionOn(o) ? optionInfo(o).lowest : optionInfo(o).highest);
    changed(o);
}

void OptionsUI::calibrate() {
    if (!calibrating_) {
        calibrating_ = true;
        hint(kCalibrateHint);
        if (const Row* r = rowNamed("row_tiltCalibration"))
            if (SceneObject* label = r->object->find("btnCalibrate/label"))
                if (auto* t = label->getComponent<TextMesh>()) t->text = "OK";
        return;
    }
    // Stored before the shared ending below, which shows the row from the store: the new tilt
    // after OK, the old one after a cancel.
    setOption(Option::tiltCalibration, Input::acceleration().x);
    cancelCalibration();
}

void OptionsUI::cancelCalibration() {
    calibrating_ = false;
    hint(kKeysHint);
    if (const Row* r = rowNamed("row_tiltCalibration")) {
        if (SceneObject* label = r->object->find("btnCalibrate/label"))
            if (auto* t = label->getComponent<TextMesh>()) t->text = "CALIBRATE";
        show(*r);
    }
}

void OptionsUI::resetDefaults() {
    // All options are reset before a single refresh. Going through changed() for each would put
    // the keys hint up instead.
    for (int i = 0; i < kOptionCount; ++i) resetOption(static_cast<Option>(i));
    applySound();
    showAll();
    hint(kResetHint);
}

void OptionsUI::changed(Option o) {
    if (o == Option::masterVolume || o == Option::musicVolume || o == Option::effectsVolume)
        applySound();
    for (const Row& r : rows_)
        if (r.option == o) show(r);
    // Replaces the reset message at the next change, but leaves the calibration prompt standing.
    if (!calibrating_) hint(kKeysHint);
}

void OptionsUI::back() {
    // The first call during a calibration only ends it; closing takes another.
    if (calibrating_) return cancelCalibration();
    if (closing_) return;
    // The object lives on until the end of the frame, and this flag keeps further input in that
    // frame from acting.
    closing_ = true;
    world().destroy(&object());
}

void OptionsUI::openControls() {
    if (!world().templateExists(kControlsTemplate)) return;
    // Created beside this panel, below the same parent, so that hiding this panel's children does
    // not hide it too. Nothing is hidden if it fails to open.
    if (!controls_.open(world(), kControlsTemplate, object().parent())) return;
    setHidden(true);
}

void OptionsUI::setHidden(bool hidden) {
    // The panel's own object stays active, because its onFrame() must keep running to notice that
    // the controls panel has gone.
    for (SceneObject* child : object().children()) child->setActive(!hidden);
}

// --- showing ---

void OptionsUI::show(const Row& row) {
    TextMesh* t = row.value.get();
    if (!t) return;
    const float v = option(row.option);
    t->text = valueText(row.option, v);
    if (isSwitch(optionInfo(row.option)))
        t->color = v > 0.5f ? kOn : kOff;
    else
        t->color = kGold;
}

void OptionsUI::showAll() {
    for (const Row& r : rows_) show(r);
}

void OptionsUI::hint(const std::string& text) {
    if (TextMesh* t = tmHint.get()) t->text = text;
}

// Reads the text on display, so during a calibration it gives the live tilt rather than the stored
// one. Empty when the option has no row or no text.
std::string OptionsUI::shownValue(Option o) const {
    for (const Row& r : rows_)
        if (r.option == o && r.value) return r.value->text;
    return {};
}

std::optional<Option> OptionsUI::focusedOption() const {
    const FocusNavigator* nav = navigator_.get();
    const Row* r = nav ? rowOf(nav->focused()) : nullptr;
    if (!r) return std::nullopt;
    return r->option;
}

// The pointer leads into rows_ and is good only until onStart() fills that list again.
const OptionsUI::Row* OptionsUI::rowNamed(std::string_view name) const {
    for (const Row& r : rows_)
        if (SceneObject* o = r.object.get(); o && o->name() == name) return &r;
    return nullptr;
}

const OptionsUI::Row* OptionsUI::rowOf(const ObserverCollider* c) const {
    // Needed because a row whose collider is gone also yields null and would otherwise match.
    if (!c) return nullptr;
    for (const Row& r : rows_)
        if (r.collider.get() == c) return &r;
    return nullptr;
}

// --- the highlight ---

void OptionsUI::focusList(std::string_view on) {
    FocusNavigator* nav = navigator_.get();
    if (!nav) return;
    std::vector<ObserverCollider*> list;
    ObserverCollider* first = nullptr;
    for (const Ref<ObserverCollider>& ref : order_)
        if (ObserverCollider* c = ref.get()) {
            list.push_back(c);
            if (c->object().name() == on) first = c;
        }
    // first is still null here if no live button has the wanted name.
    nav->setButtons(list, first);
    // Noted at once, or onLateFrame() would take the old highlight as its starting point.
    focusBefore_ = nav->focused();
}

void OptionsUI::moveInList(int by) {
    FocusNavigator* nav = navigator_.get();
    if (!nav || order_.empty()) return;
    const int n = static_cast<int>(order_.size());
    // A highlight outside the list counts as the first entry.
    int at = 0;
    for (int i = 0; i < n; ++i)
        if (order_[static_cast<std::size_t>(i)].get() == nav->focused()) at = i;
    // Past the switched-off ones (the controls button without its panel), round the ends.
    for (int tries = 0; tries < n; ++tries) {
        // Adding n keeps the index from going negative: with n = 12, going up from 0 gives (0 - 1
        // + 12) % 12 = 11.
        at = (at + by + n) % n;
        if (nav->focus(order_[static_cast<std::size_t>(at)].get())) return;
    }
}

}  // namespace ir
