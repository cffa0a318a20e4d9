#pragma once
// The records screen ("Records", from the main menu's RECORDS): a table of the stored run records
// (core/RunRecords.h), a row per vehicle of the catalogue with its name, then a row of all of them
// together. The numbers are read once, when the screen starts.
//
// BACK returns to the menu: by touch or mouse, by Enter or pad A on the highlighted button, by
// Escape or pad B. The menu music that came along from the menu ends with this screen, as it
// does with the vehicle selection.
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "screens/ScreenControls.h"

namespace ir {

class AudioSource;
struct RunRecord;

class RecordsScreen : public Component {
  public:
    // The cells of a row: children of the row object with a TextMesh, by these names.
    static constexpr const char* kCells[] = {"name", "best",      "distance",
                                             "runs", "destroyed", "cash"};

    std::vector<Ref<ObserverCollider>> allColliders;  // scene: the buttons ("btnBack")
    std::vector<ObjectRef> rows;    // scene: a row per vehicle, in catalogue order, then the total
    ObjectRef goLoading;            // scene
    Ref<AudioSource> auClick;       // scene: optional
    Ref<FocusNavigator> navigator;  // scene: optional

    void onStart();
    void onFrame();

    void processButtonsDown(ObserverTouch& source);
    void processButtonsUp(ObserverTouch& source);
    void processButtonsUp(std::string_view name);

    // The texts of one row, in the order of kCells.
    static std::vector<std::string> cells(const std::string& name, const RunRecord& record);
    // 1234567 as "1,234,567".
    static std::string grouped(int value);

    bool leaving() const { return exit_.requested(); }

  private:
    void fill();
    void back();

    screens::SceneExit exit_;
};

}  // namespace ir
