#pragma once
// Keyboard and game-controller control of a screen's buttons: one button of the open popup or
// screen is highlighted (a bright frame drawn around it in the GUI pass, over the game), the
// menu actions of core/Controls.h (the arrow keys and the d-pad unless rebound) move the
// highlight to the nearest button in that direction on screen, and the confirm action (Enter,
// Space or pad A) presses it through the scene's DragObserver: the button's
// TouchDown when the key goes down and its TouchUp when it comes up, the very handlers a finger
// on the button reaches.
//
//   navigator->setButtons(allColliders, btnResume);   // when the popup opens
//   navigator->clear();                               // when it closes
//
// Buttons that are switched off or on an inactive object are passed over; when the highlighted
// one becomes so, the highlight goes back to the main action (or the first usable button).
// FocusOn and FocusOff of the buttons follow the highlight. With no buttons it does nothing.
#include <vector>

#include "input/ObserverCollider.h"
#include "platform/render/RenderFrame.h"
#include "platform/runtime/Component.h"

namespace ir {

class FocusNavigator : public Component {
  public:
    enum class Direction { Left, Right, Up, Down };

    Color HighlightColor{1.0f, 0.82f, 0.1f, 1.0f};
    float HighlightWidth = 4;   // pixels
    float HighlightMargin = 6;  // pixels between the button's edge and the frame

    // The buttons in the order given; `mainAction` (one of them) starts highlighted, the first
    // usable button when it is none or unusable. An empty list stops navigating.
    void setButtons(const std::vector<ObserverCollider*>& buttons,
                    ObserverCollider* mainAction = nullptr);
    void clear() { setButtons({}); }

    ObserverCollider* focused() const { return focused_.get(); }
    // Moves the highlight to `button` (one of the buttons); false when it cannot have it.
    bool focus(ObserverCollider* button);
    // To the nearest usable button in `d`, measured between the centres on screen; false when
    // there is none that way.
    bool move(Direction d);
    // Presses / releases the highlighted button as a touch would.
    void press();
    void release();
    bool pressing() const { return pressSlot_ >= 0; }

    // A button's touch rectangle in GUI pixels (top left origin); empty without a dispatcher.
    Rect screenRect(const ObserverCollider& button) const;

    void onFrame();
    void onGui();
    void onDeactivated();
    void onDestroy();

  private:
    static bool usable(const ObserverCollider* b);
    void setFocus(ObserverCollider* button);
    ObserverCollider* fallback() const;

    std::vector<Ref<ObserverCollider>> buttons_;
    Ref<ObserverCollider> main_;
    Ref<ObserverCollider> focused_;
    int pressSlot_ = -1;
    ObserverTouch focusTouch_{-1};
};

}  // namespace ir
