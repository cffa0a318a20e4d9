#pragma once
// The player's controls: every action the game reads from the keyboard or a game controller,
// each with one key and one pad button the player may change, stored in the settings database
// as names ("bindKey.fireGun" = "space", "bindPad.fireGun" = "righttrigger", as keyName() and
// padButtonName() write them). An absent key reads as the table's default, so a fresh store
// plays as the game always has; a stored name that is no key or button reads as the default,
// with one line per stored value.
//
// A few actions also answer a fixed second control that the player cannot change (pad A fires
// the gun and pad B the launcher while driving, Space presses a screen's button); mouse buttons
// are the readers' own. Each binding is read only where its action applies: while driving, on a
// screen or popup, or both; two actions of one place on one control are a conflict (the
// controls panel shows it), two of different places are not (the arrows steer and move the
// menu highlight).
#include <optional>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"

namespace ir {

// Where a binding is read.
enum ControlPlace : unsigned {
    kDriving = 1,  // a run without a popup
    kScreens = 2,  // menus, the selection screen, the run's popups
    kBoth = kDriving | kScreens,
};

// name, label, key, pad button, where the key is read, where the pad button is read,
// fixed second key, fixed second pad button
#define IR_CONTROLS(X)                                                                      \
    X(steerLeft, "STEER LEFT", Left, DpadLeft, kDriving, kDriving, none, none)              \
    X(steerRight, "STEER RIGHT", Right, DpadRight, kDriving, kDriving, none, none)          \
    X(fireGun, "FIRE GUN", Space, RightTrigger, kDriving, kDriving, none, A)                \
    X(fireLauncher, "FIRE LAUNCHER", LeftControl, LeftTrigger, kDriving, kDriving, none, B) \
    X(reloadGun, "RELOAD GUN", R, RightShoulder, kDriving, kDriving, none, none)            \
    X(reloadLauncher, "RELOAD LAUNCHER", L, LeftShoulder, kDriving, kDriving, none, none)   \
    X(stormPower, "STORM POWER", N, Y, kDriving, kDriving, none, none)                      \
    X(pause, "PAUSE", P, Start, kBoth, kBoth, none, none)                                   \
    /* pad B fires the launcher while driving, so it answers "back" only on screens */      \
    X(back, "BACK", Escape, B, kBoth, kScreens, none, none)                                 \
    X(confirm, "CONFIRM", Return, A, kScreens, kScreens, Space, none)                       \
    X(menuUp, "MENU UP", Up, DpadUp, kScreens, kScreens, none, none)                        \
    X(menuDown, "MENU DOWN", Down, DpadDown, kScreens, kScreens, none, none)                \
    X(menuLeft, "MENU LEFT", Left, DpadLeft, kScreens, kScreens, none, none)                \
    X(menuRight, "MENU RIGHT", Right, DpadRight, kScreens, kScreens, none, none)

enum class Action {
#define IR_CONTROL_ENUM(name, label, key, pad, keyAt, padAt, alsoKey, alsoPad) name,
    IR_CONTROLS(IR_CONTROL_ENUM)
#undef IR_CONTROL_ENUM
        Count
};
constexpr int kActionCount = static_cast<int>(Action::Count);

struct ActionInfo {
    std::string_view name;   // "fireGun"
    std::string_view label;  // "FIRE GUN", as the controls panel shows it
    Key key;
    PadButton pad;
    unsigned keyPlaces, padPlaces;
    std::optional<Key> alsoKey;
    std::optional<PadButton> alsoPad;
    std::string_view keySetting, padSetting;  // "bindKey.fireGun", "bindPad.fireGun"
};
const ActionInfo& actionInfo(Action action);
// By the table's name; nothing for an unknown one.
std::optional<Action> actionNamed(std::string_view name);

// The binding now in force.
Key boundKey(Action action);
PadButton boundPad(Action action);
void bindKey(Action action, Key key);
void bindPad(Action action, PadButton button);
// Every action back to its default (the stored names are removed).
void resetControls();

// This frame's state of the action: its key, its pad button or its fixed second control.
bool actionHeld(Action action);
bool actionPressed(Action action);   // went down in this frame
bool actionReleased(Action action);  // went up in this frame
// The key side alone (with the fixed second key) and the pad side alone, for readers that
// treat them apart.
bool actionKeyPressed(Action action);
bool actionPadPressed(Action action);

// The other actions of the same place on this action's key (or pad button), fixed second
// controls included, in table order.
std::vector<Action> keyConflicts(Action action);
std::vector<Action> padConflicts(Action action);

}  // namespace ir
