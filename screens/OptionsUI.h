#pragma once
// The options panel: every option of the table in core/Options.h as a row showing its value,
// created from a template over the screen that opens it (the main menu, or the run's pause popup
// without leaving the paused run) and destroyed by its back button. Every change is stored at
// once; the sound levels are applied here at once, the rest where each option takes effect.
//
// Mouse and touch: - and + step a range, a switch or its row flips the switch, a row click also
// highlights the row. Keys and pad: Up / Down (d-pad) go through the rows in order (the left
// column, the right one, then the buttons at the bottom), Left / Right step the highlighted row
// or flip its switch (between the bottom buttons they move), Enter / Space / A press it as a
// click would, Escape / B go back. The focus navigator draws the highlight; its own move of the
// highlight sideways is undone here, as the vehicle selection does.
//
// Calibrating the tilt takes two presses: the first asks the player to hold the device or pad
// level and shows the tilt it reads, the second (OK) stores it; Escape or B cancels. The
// controls button opens the template kControlsTemplate on the same canvas when it exists (the
// button is not shown otherwise) and hides this panel until that panel's object is gone.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Options.h"
#include "input/FocusNavigator.h"
#include "input/ObserverCollider.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace ir {

class TextMesh;
class World;

namespace screens {

// A panel created from a template on a screen's canvas, in front of the screen. The screen
// leaves its input alone while the panel is there and takes the focus back in the first frame
// after it went (a panel goes at the end of the frame that closed it, so the key that closed it
// never reaches the screen too).
class OverlayPanel {
  public:
    // Creates `resourcePath` below `canvas`, at its origin; false (logged) when it cannot.
    bool open(World& world, std::string_view resourcePath, SceneObject* canvas);
    bool isOpen() const { return panel_.get() != nullptr; }
    // True once, in the first frame the opened panel is gone.
    bool closedNow();
    SceneObject* get() const { return panel_.get(); }

  private:
    ObjectRef panel_;
    bool open_ = false;
};

}  // namespace screens

class OptionsUI : public Component {
  public:
    static constexpr const char* kTemplate = "Prefabs/UI/OptionsPanel";
    static constexpr const char* kControlsTemplate = "Prefabs/UI/ControlsPanel";

    ObjectRef content;     // scene: the panel itself
    Ref<TextMesh> tmHint;  // scene: the line under the rows

    // Creates the panel on `canvas` (logged when the template is missing).
    static bool open(screens::OverlayPanel& panel, SceneObject* canvas);
    // The stored sound levels into the audio mix: at start and on every change here.
    static void applySound();
    // The value as its row shows it: "80%", "1.25x", "+0.12 g", "ON".
    static std::string valueText(Option option, float value);

    void onStart();
    void onFrame();
    void onLateFrame();

    // The dispatcher's touch-down and touch-up of the panel's buttons and rows.
    void processButtonsDown(ObserverTouch& source);
    void processButtonsUp(ObserverTouch& source);
    // A click on a row ("row_masterVolume"), a row's button ("btnMinus", "btnPlus", "btnSwitch",
    // "btnCalibrate" with its row) or a bottom button ("btnControls", "btnReset", "btnBack").
    void click(std::string_view name, std::string_view row = {});

    // The option one step (of the table's step) up or down, clamped; a switch flips.
    void step(Option option, int steps);
    void toggle(Option option);
    void calibrate();
    bool calibrating() const { return calibrating_; }
    void cancelCalibration();
    void resetDefaults();
    void back();
    bool controlsOpen() const { return controls_.isOpen(); }

    // The option of the highlighted row, if a row is highlighted.
    std::optional<Option> focusedOption() const;
    // The text the option's row shows now.
    std::string shownValue(Option option) const;

  private:
    struct Row {
        Option option;
        ObjectRef object;
        Ref<ObserverCollider> collider;
        Ref<TextMesh> value;
    };
    const Row* rowNamed(std::string_view name) const;
    const Row* rowOf(const ObserverCollider* c) const;
    void show(const Row& row);
    void showAll();
    void hint(const std::string& text);
    void changed(Option option);
    void focusList(std::string_view on);
    void moveInList(int by);
    void setHidden(bool hidden);
    void openControls();

    std::vector<Row> rows_;
    std::vector<Ref<ObserverCollider>> order_;  // the rows in order, then the bottom buttons
    std::vector<Ref<ObserverCollider>> buttons_;
    Ref<FocusNavigator> navigator_;
    Ref<ObserverCollider> focusBefore_;  // the highlight as the frame began
    screens::OverlayPanel controls_;
    bool calibrating_ = false;
    bool closing_ = false;
};

}  // namespace ir
