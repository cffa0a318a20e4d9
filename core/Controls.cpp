/*
 * Turns the control table into an array indexed by Action and answers queries about bindings from
 * it. Each query reads the player's choice from the settings by name and falls back to the table's
 * default, so a change by bindKey() or resetControls() counts from the next call without any cache
 * to refresh. The state functions combine the changeable key and pad button with the action's
 * fixed second controls. Conflict checks compare the same bindings, but only between actions read
 * in a common place.
 */
#include "core/Controls.h"

#include <array>
#include <set>
#include <string>
#include <utility>

#include "platform/runtime/Log.h"
#include "platform/settings/Settings.h"

namespace ir {

namespace {

// The table's last two columns are pasted onto these prefixes, so a new fixed control in
// IR_CONTROLS needs its own define here, and an #undef below.
#define IR_ALSO_KEY_none std::nullopt
#define IR_ALSO_KEY_Space Key::Space
#define IR_ALSO_PAD_none std::nullopt
#define IR_ALSO_PAD_A PadButton::A
#define IR_ALSO_PAD_B PadButton::B

// Both this array and the Action enum expand IR_CONTROLS, which keeps their order equal and lets
// actionInfo() index by enum value. The setting names are joined literals, so their views stay
// valid for the whole process.
const std::array<ActionInfo, kActionCount> kActions{{
#define IR_CONTROL_INFO(name, label, key, pad, keyAt, padAt, alsoKey, alsoPad) \
    {#name,                                                                    \
     label,                                                                    \
     Key::key,                                                                 \
     PadButton::pad,                                                           \
     keyAt,                                                                    \
     padAt,                                                                    \
     IR_ALSO_KEY_##alsoKey,                                                    \
     IR_ALSO_PAD_##alsoPad,                                                    \
     "bindKey." #name,                                                         \
     "bindPad." #name},
    IR_CONTROLS(IR_CONTROL_INFO)
#undef IR_CONTROL_INFO
}};

#undef IR_ALSO_KEY_none
#undef IR_ALSO_KEY_Space
#undef IR_ALSO_PAD_none
#undef IR_ALSO_PAD_A
#undef IR_ALSO_PAD_B

// A bad stored name is told once per setting and value, not every frame it is read.
void reportBadName(std::string_view setting, const std::string& stored, std::string_view kind,
                   std::string_view fallback) {
    // Keyed by setting and value together, so a different bad value under the same setting is
    // still reported.
    static std::set<std::pair<std::string, std::string>> told;
    if (!told.emplace(std::string(setting), stored).second) return;
    log::error("Controls: stored " + std::string(setting) + " '" + stored + "' is not a " +
               std::string(kind) + "; using '" + std::string(fallback) + "'");
}

// The stored name, or the default. The common case (nothing stored) costs one lookup.
template <class T, class FromName, class ToName>
T stored(std::string_view setting, T fallback, std::string_view kind, FromName fromName,
         ToName toName) {
    const Settings& s = Settings::current();
    if (!s.hasKey(setting)) return fallback;
    const std::string name = s.getString(setting);
    // A name that cannot be read stays in the store; only the returned value falls back.
    if (auto value = fromName(name)) return *value;
    reportBadName(setting, name, kind, toName(fallback));
    return fallback;
}

std::vector<Action> conflicts(Action action, bool keys) {
    const ActionInfo& me = actionInfo(action);
    std::vector<Action> out;
    for (int i = 0; i < kActionCount; ++i) {
        const auto other = static_cast<Action>(i);
        if (other == action) continue;
        const ActionInfo& them = actionInfo(other);
        if (keys) {
            // The places are bit masks. Steering left (1) and menu left (2) share no bit, so their
            // common Left key is no conflict, while "back" (3) is compared with both.
            if (!(me.keyPlaces & them.keyPlaces)) continue;
            const Key mine = boundKey(action), theirs = boundKey(other);
            // Besides equal bindings, either side's fixed key may collide with the other's chosen
            // one: menuUp bound to Space conflicts with confirm, whose fixed key is Space.
            if (mine == theirs || them.alsoKey == mine || me.alsoKey == theirs)
                out.push_back(other);
        } else {
            if (!(me.padPlaces & them.padPlaces)) continue;
            const PadButton mine = boundPad(action), theirs = boundPad(other);
            if (mine == theirs || them.alsoPad == mine || me.alsoPad == theirs)
                out.push_back(other);
        }
    }
    return out;
}

}  // namespace

const ActionInfo& actionInfo(Action action) {
    // The index is unchecked, so Action::Count must not be passed: it lies one past the end.
    return kActions[static_cast<std::size_t>(action)];
}

std::optional<Action> actionNamed(std::string_view name) {
    for (int i = 0; i < kActionCount; ++i)
        if (kActions[static_cast<std::size_t>(i)].name == name) return static_cast<Action>(i);
    return std::nullopt;
}

Key boundKey(Action action) {
    const ActionInfo& info = actionInfo(action);
    return stored(info.keySetting, info.key, "key", keyFromName, keyName);
}

PadButton boundPad(Action action) {
    const ActionInfo& info = actionInfo(action);
    return stored(info.padSetting, info.pad, "pad button", padButtonFromName, padButtonName);
}

// A key already used by another action is accepted; keyConflicts() reports the clash afterwards.
void bindKey(Action action, Key key) {
    Settings::current().setString(actionInfo(action).keySetting, keyName(key));
}

void bindPad(Action action, PadButton button) {
    Settings::current().setString(actionInfo(action).padSetting, padButtonName(button));
}

void resetControls() {
    Settings& s = Settings::current();
    for (const ActionInfo& info : kActions) {
        // Removing the names instead of writing the defaults makes stored() take its "nothing
        // stored" path, so the table's values apply.
        s.deleteKey(info.keySetting);
        s.deleteKey(info.padSetting);
    }
}

bool actionKeyPressed(Action action) {
    const std::optional<Key> also = actionInfo(action).alsoKey;
    // The fixed key is tested even when the player has rebound the action, so Space still confirms
    // after Return has been replaced.
    return Input::getKeyDown(boundKey(action)) || (also && Input::getKeyDown(*also));
}

bool actionPadPressed(Action action) {
    const std::optional<PadButton> also = actionInfo(action).alsoPad;
    return Input::getPadButtonDown(boundPad(action)) || (also && Input::getPadButtonDown(*also));
}

bool actionPressed(Action action) {
    return actionKeyPressed(action) || actionPadPressed(action);
}

bool actionHeld(Action action) {
    const ActionInfo& info = actionInfo(action);
    return Input::getKey(boundKey(action)) || (info.alsoKey && Input::getKey(*info.alsoKey)) ||
           Input::getPadButton(boundPad(action)) ||
           (info.alsoPad && Input::getPadButton(*info.alsoPad));
}

// Each control is tested on its own: letting go of the key reports a release even while the
// action's pad button stays down.
bool actionReleased(Action action) {
    const ActionInfo& info = actionInfo(action);
    return Input::getKeyUp(boundKey(action)) || (info.alsoKey && Input::getKeyUp(*info.alsoKey)) ||
           Input::getPadButtonUp(boundPad(action)) ||
           (info.alsoPad && Input::getPadButtonUp(*info.alsoPad));
}

std::vector<Action> keyConflicts(Action action) {
    return conflicts(action, true);
}

std::vector<Action> padConflicts(Action action) {
    return conflicts(action, false);
}

}  // namespace ir
