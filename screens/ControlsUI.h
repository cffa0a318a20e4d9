#pragma once
// The controls panel (template "Prefabs/UI/ControlsPanel", opened by the options screen on its
// canvas): a row per action of core/Controls.h with its key and pad button. Selecting a row
// (click, touch, or the highlight and confirm) waits for the next key or pad button, which
// becomes that action's binding; Escape, or a click elsewhere, cancels the wait. A binding that
// two actions of one place share is allowed and written on both rows ("CONFLICT ..."), so two
// bindings can be swapped one at a time; the player resolves it or keeps it. RESET DEFAULTS puts
// every action back; BACK (or the back action) destroys the panel, and whoever opened it takes
// over again.
//
// The buttons are `allColliders`: one "row_<action name>" per action (children "key", "pad",
// "conflict" are text), "btnReset" and "btnBack". Keys and the pad move the highlight of the
// scene's FocusNavigator (one of its own when the scene has none); the navigator rests while a
// row waits, so the arrows and Enter can be bound too.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Controls.h"
#include "input/FocusNavigator.h"
#include "input/ObserverCollider.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace ir {

class TextMesh;

class ControlsUI : public Component {
  public:
    std::vector<Ref<ObserverCollider>> allColliders;  // template: rows, "btnReset", "btnBack"
    Ref<TextMesh> tmHint;                             // template: the line under the title

    void onStart();
    void onFrame();
    void onDestroy();

    void processButtonsDown(ObserverTouch& source);
    void processButtonsUp(ObserverTouch& source);
    void processButtonsDown(std::string_view name);
    void processButtonsUp(std::string_view name);

    // The action whose row waits for a key or button.
    std::optional<Action> capturing() const { return capture_; }

    // How the panel writes a binding: "LEFT CTRL", "ENTER", "RT", "D-PAD UP".
    static std::string keyLabel(Key key);
    static std::string padLabel(PadButton button);
    // The row's conflict line: empty without one.
    static std::string conflictText(Action action);

  private:
    void startCapture(Action action);
    void endCapture(std::string status);
    void takeCapture();
    void refresh();
    void focusRows();
    ObserverCollider* rowOf(Action action) const;

    std::vector<ObserverCollider*> buttons_;
    Ref<FocusNavigator> navigator_;
    Ref<ObserverCollider> focusAfter_;  // given back to the navigator a frame after a capture
    bool refocus_ = false;
    std::optional<Action> capture_;
    std::int64_t captureFrame_ = -1;
    bool closing_ = false;
};

}  // namespace ir
