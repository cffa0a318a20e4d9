/*
 * Runs the controls screen in two states: capture_ is empty while the player browses the rows, and
 * holds an action while that action's row waits for input. Releasing a row leads to startCapture;
 * onFrame then polls takeCapture until a key or pad button is bound or the wait is given up, and
 * endCapture returns to browsing. Both changes of state redraw the rows. The highlight is taken
 * away during a capture and comes back a frame later through refocus_.
 */
#include "screens/ControlsUI.h"

#include "platform/input/Input.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "screens/ScreenControls.h"

namespace ir {

IR_COMPONENT(ControlsUI) {
    c.field("allColliders", &ControlsUI::allColliders);
    c.field("tmHint", &ControlsUI::tmHint);
}

namespace {

// A row object is named with this prefix and its action's name. rowOf builds such names and
// processButtonsUp takes them apart, so the scene must follow the same pattern.
constexpr std::string_view kRowPrefix = "row_";
constexpr const char* kIdleHint =
    "SELECT AN ACTION, THEN PRESS ITS NEW KEY OR PAD BUTTON   (ESC CANCELS)";
const Color kConflictColour{1.0f, 0.55f, 0.2f, 1.0f};
const Color kWaitingColour{1.0f, 0.84f, 0.25f, 1.0f};
constexpr float kConflictSize = 0.75f;  // line height, units
// Width of a capital of the bold face, per unit of line height (measured on screen).
constexpr float kCharWidth = 0.6f;
constexpr float kRowMargin = 0.6f;  // units between a row's edge and its text

// The walk starts at o itself, so an object counts as within itself; a null o gives false.
bool within(const SceneObject* o, const SceneObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

TextMesh* setText(SceneObject* row, const char* child, const std::string& words,
                  const Color* colour = nullptr) {
    SceneObject* o = row ? row->find(child) : nullptr;
    TextMesh* t = o ? o->getComponent<TextMesh>() : nullptr;
    // A row may lack any of its texts: the caller gets null, which fitToRow accepts.
    if (!t) return nullptr;
    t->text = words;
    if (colour) t->color = *colour;
    return t;
}

// A long conflict line (several actions on both sides) gets smaller rather than run off its row.
void fitToRow(TextMesh* t, const ObserverCollider& row) {
    if (!t) return;
    const float room = row.ColliderSize.x - 2 * kRowMargin;
    const float wide = kCharWidth * kConflictSize * static_cast<float>(t->text.size());
    // A character takes 0.6 * 0.75 = 0.45 units. In a row 7.2 wide the room is 6; 20 characters
    // need 9, so the size drops to 0.75 * 6 / 9 = 0.5. A shorter text later gets the full size
    // back.
    t->characterSize = wide > room ? kConflictSize * room / wide : kConflictSize;
}

// "STORM POWER", or "STORM POWER, PAUSE +1" when more share it than `shown`.
std::string names(const std::vector<Action>& actions, std::size_t shown = 2) {
    std::string out;
    for (std::size_t i = 0; i < actions.size() && i < shown; ++i)
        out += (i ? ", " : "") + std::string(actionInfo(actions[i]).label);
    if (actions.size() > shown) out += " +" + std::to_string(actions.size() - shown);
    return out;
}

}  // namespace

std::string ControlsUI::keyLabel(Key key) {
    switch (key) {
        case Key::Left:
            return "LEFT ARROW";
        case Key::Right:
            return "RIGHT ARROW";
        case Key::Up:
            return "UP ARROW";
        case Key::Down:
            return "DOWN ARROW";
        case Key::Escape:
            return "ESC";
        case Key::Return:
            return "ENTER";
        case Key::LeftShift:
            return "LEFT SHIFT";
        case Key::RightShift:
            return "RIGHT SHIFT";
        case Key::LeftControl:
            return "LEFT CTRL";
        case Key::RightControl:
            return "RIGHT CTRL";
        case Key::LeftAlt:
            return "LEFT ALT";
        case Key::RightAlt:
            return "RIGHT ALT";
        default:
            return upper(keyName(key));
    }
}

std::string ControlsUI::padLabel(PadButton button) {
    switch (button) {
        case PadButton::Back:
            return "SELECT";
        case PadButton::DpadUp:
            return "D-PAD UP";
        case PadButton::DpadDown:
            return "D-PAD DOWN";
        case PadButton::DpadLeft:
            return "D-PAD LEFT";
        case PadButton::DpadRight:
            return "D-PAD RIGHT";
        case PadButton::LeftShoulder:
            return "LB";
        case PadButton::RightShoulder:
            return "RB";
        case PadButton::LeftTrigger:
            return "LT";
        case PadButton::RightTrigger:
            return "RT";
        default:
            return upper(padButtonName(button));
    }
}

std::string ControlsUI::conflictText(Action action) {
    const std::vector<Action> keys = keyConflicts(action), pads = padConflicts(action);
    if (keys.empty() && pads.empty()) return {};
    // Both lists empty has already returned, so equal lists here name at least one action. The
    // comparison also needs the same order.
    if (keys == pads) return "CONFLICT: KEY AND PAD ALSO " + names(keys);
    // Both sides on one line: one name each keeps it readable.
    const std::size_t shown = keys.empty() || pads.empty() ? 2 : 1;
    std::string out = "CONFLICT:";
    if (!keys.empty()) out += " KEY ALSO " + names(keys, shown);
    if (!keys.empty() && !pads.empty()) out += ";";
    if (!pads.empty()) out += " PAD ALSO " + names(pads, shown);
    return out;
}

// --- start ---

void ControlsUI::onStart() {
    buttons_ = screens::attachButtons(allColliders, this);
    // A navigator outside this object is preferred, the last one found if there are several; one
    // is added here only when there is none.
    for (FocusNavigator* n : world().findComponents<FocusNavigator>())
        if (!within(&n->object(), &object())) navigator_ = n;
    if (!navigator_) navigator_ = object().addComponent<FocusNavigator>();
    refresh();
    if (TextMesh* hint = tmHint.get()) hint->text = kIdleHint;
    focusAfter_ = rowOf(static_cast<Action>(0));
    focusRows();
}

// --- every frame: the key or button a waiting row takes, and back ---

void ControlsUI::onFrame() {
    if (closing_) return;
    if (refocus_) {
        refocus_ = false;
        focusRows();
    }
    if (capture_) {
        // The press that chose the row still counts as down in its own frame; without this wait,
        // Enter on a row would be bound at once.
        if (world().frameCount() > captureFrame_) takeCapture();
        // Leaving here keeps the back action from closing the screen while a row waits.
        return;
    }
    if (actionPressed(Action::back)) processButtonsUp("btnBack");
}

void ControlsUI::takeCapture() {
    // A click or touch anywhere else gives up; one on another row starts that row instead.
    bool touched = Input::getMouseButtonDown(1) || Input::getMouseButtonDown(2);
    for (int i = 0; i < Input::touchCount(); ++i)
        touched = touched || Input::touch(i).phase == TouchPhase::Began;
    if (touched) {
        endCapture(kIdleHint);
        return;
    }
    // onFrame calls this only while capture_ holds a value, which makes the dereference valid.
    const Action action = *capture_;
    const std::string label(actionInfo(action).label);
    // Keys are tried before pad buttons and the first one found ends the search, so a single
    // binding changes even if several go down in one frame.
    for (int i = 0; i < kKeyCount; ++i) {
        const auto key = static_cast<Key>(i);
        if (!Input::getKeyDown(key)) continue;
        // Tested before bindKey, so Escape cannot be bound from this screen.
        if (key == Key::Escape) {
            endCapture(kIdleHint);
            return;
        }
        bindKey(action, key);
        // Read after binding, so the list reflects the new key. A shared key is reported, not
        // refused.
        const std::vector<Action> shared = keyConflicts(action);
        endCapture(label + ": KEY " + keyLabel(key) +
                   (shared.empty() ? "" : "  -  ALSO USED BY " + names(shared)));
        return;
    }
    for (int i = 0; i < kPadButtonCount; ++i) {
        const auto button = static_cast<PadButton>(i);
        if (!Input::getPadButtonDown(button)) continue;
        bindPad(action, button);
        const std::vector<Action> shared = padConflicts(action);
        endCapture(label + ": PAD " + padLabel(button) +
                   (shared.empty() ? "" : "  -  ALSO USED BY " + names(shared)));
        return;
    }
}

void ControlsUI::onDestroy() {
    // A navigator from outside outlives this screen, so it must let go of the rows; one within
    // this object needs no clearing.
    if (FocusNavigator* n = navigator_.get(); n && !within(&n->object(), &object())) n->clear();
}

// --- buttons ---

void ControlsUI::processButtonsDown(ObserverTouch& source) {
    processButtonsDown(screens::touchedName(source));
}

void ControlsUI::processButtonsUp(ObserverTouch& source) {
    if (source.Cancelled) {  // the window lost focus: no press
        if (ObserverCollider* b = source.TouchCollider.get()) screens::tintReleased(&b->object());
        return;
    }
    processButtonsUp(screens::touchedName(source));
}

void ControlsUI::processButtonsDown(std::string_view name) {
    if (closing_) return;
    // The press ends the wait and the release acts, so pressing another row cancels this capture
    // and then starts that row's own.
    if (capture_) endCapture(kIdleHint);
    ObserverCollider* b = screens::buttonNamed(allColliders, name);
    screens::tintPressed(b ? &b->object() : nullptr);
}

void ControlsUI::processButtonsUp(std::string_view name) {
    if (closing_) return;
    ObserverCollider* b = screens::buttonNamed(allColliders, name);
    screens::tintReleased(b ? &b->object() : nullptr);
    if (name == "btnBack") {
        // Set first, so that presses or frames arriving before the object is gone do nothing.
        closing_ = true;
        capture_.reset();
        world().destroy(&object());
    } else if (name == "btnReset") {
        // endCapture writes the idle hint, so it has to come before the reset message below.
        if (capture_) endCapture(kIdleHint);
        resetControls();
        refresh();
        if (TextMesh* hint = tmHint.get())
            hint->text = "EVERY ACTION IS BACK ON ITS FIRST KEY AND BUTTON";
    } else if (name.starts_with(kRowPrefix)) {
        // "row_x" gives "x"; a name that matches no action is ignored.
        if (auto action = actionNamed(name.substr(kRowPrefix.size()))) startCapture(*action);
    }
}

// --- waiting for a key or button ---

void ControlsUI::startCapture(Action action) {
    capture_ = action;
    captureFrame_ = world().frameCount();
    // The highlight returns to this row when the capture ends.
    focusAfter_ = rowOf(action);
    // The arrows and Enter must reach the row, not move the highlight.
    if (FocusNavigator* n = navigator_.get()) n->clear();
    refresh();
    if (TextMesh* hint = tmHint.get())
        hint->text = "PRESS THE NEW KEY OR PAD BUTTON FOR " +
                     std::string(actionInfo(action).label) + "   (ESC CANCELS)";
}

void ControlsUI::endCapture(std::string status) {
    // Cleared before refresh(), which would otherwise go on drawing this row as waiting.
    capture_.reset();
    refresh();
    if (TextMesh* hint = tmHint.get()) hint->text = std::move(status);
    // Next frame: the key just bound must not also move the highlight.
    refocus_ = true;
}

void ControlsUI::focusRows() {
    if (FocusNavigator* n = navigator_.get()) n->setButtons(buttons_, focusAfter_.get());
}

ObserverCollider* ControlsUI::rowOf(Action action) const {
    return screens::buttonNamed(allColliders,
                                std::string(kRowPrefix) + std::string(actionInfo(action).name));
}

// Redraws each row, not just the changed one, because a new binding can create or end a conflict
// on another.
void ControlsUI::refresh() {
    for (int i = 0; i < kActionCount; ++i) {
        const auto action = static_cast<Action>(i);
        ObserverCollider* b = rowOf(action);
        // An action without a row in the scene is left out.
        if (!b) continue;
        SceneObject* row = &b->object();
        const ActionInfo& info = actionInfo(action);
        setText(row, "label", std::string(info.label));
        // An empty capture_ equals no action, so while browsing each row shows its bindings.
        if (capture_ == action) {
            setText(row, "key", "KEY: ?");
            setText(row, "pad", "PAD: ?");
            fitToRow(setText(row, "conflict", "PRESS A KEY OR PAD BUTTON", &kWaitingColour), *b);
            continue;
        }
        std::string key = "KEY: " + keyLabel(boundKey(action));
        if (info.alsoKey) key += " / " + keyLabel(*info.alsoKey);
        std::string pad = "PAD: " + padLabel(boundPad(action));
        if (info.alsoPad) pad += " / " + padLabel(*info.alsoPad);
        setText(row, "key", key);
        setText(row, "pad", pad);
        // Without a conflict the text is empty, which wipes an earlier warning or the waiting
        // prompt.
        fitToRow(setText(row, "conflict", conflictText(action), &kConflictColour), *b);
    }
}

}  // namespace ir
