/*
 * Fills a table of run records once at the start and then waits for the one way out. The rows are
 * paired with vehicles by index, and each row's texts with its cells by the order of kCells. Keys
 * and touches both end in back(), which stops the menu music and asks exit_ to load the menu;
 * after that request further input is ignored.
 */
#include "screens/RecordsScreen.h"

#include <algorithm>

#include "core/CommonFunctions.h"
#include "core/RunRecords.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(RecordsScreen) {
    c.field("allColliders", &RecordsScreen::allColliders);
    c.field("rows", &RecordsScreen::rows);
    c.field("goLoading", &RecordsScreen::goLoading);
    c.field("auClick", &RecordsScreen::auClick);
    c.field("navigator", &RecordsScreen::navigator);
}

std::string RecordsScreen::grouped(int value) {
    // Negative values are shown as 0, which also keeps a minus sign out of the grouping.
    const std::string digits = std::to_string(std::max(0, value));
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: in "12345" that is at i = 2, giving "12,345". The i > 0 test keeps "123" from
        // starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::vector<std::string> RecordsScreen::cells(const std::string& name, const RunRecord& r) {
    return {name,
            records::formatHundredths(r.bestHundredths),
            records::formatHundredths(r.distanceHundredths),
            grouped(r.runs),
            grouped(r.destroyed),
            grouped(r.cash)};
}

void RecordsScreen::onStart() {
    fill();
    const std::vector<ObserverCollider*> buttons = screens::attachButtons(allColliders, this);
    if (FocusNavigator* n = navigator.get())
        n->setButtons(buttons, screens::buttonNamed(allColliders, "btnBack"));
}

void RecordsScreen::fill() {
    const int vehicles = CommonFunctions::totalPlayerTrucks;
    // A mismatch is only logged; the rows there are get filled all the same.
    if (static_cast<int>(rows.size()) != vehicles + 1)
        log::error("RecordsScreen: " + std::to_string(rows.size()) + " rows for " +
                   std::to_string(vehicles) + " vehicles and the total");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SceneObject* row = rows[i].get();
        if (!row) continue;
        // With 5 vehicles, rows 0 to 4 are vehicles, row 5 is the total and any from 6 on are
        // switched off.
        const int v = static_cast<int>(i);
        // Rows past the catalogue and the total have nothing to show.
        if (v > vehicles) {
            row->setActive(false);
            continue;
        }
        const std::vector<std::string> texts =
            v < vehicles ? cells(CommonFunctions::getGameDictionaryData(
                                     CommonFunctions::dictionaryKey(v, "name")),
                                 records::read(v))
                         : cells("ALL", records::total());
        // texts and kCells run in parallel, so a new column must be added at the same place in
        // both. A cell the row lacks is skipped.
        for (std::size_t c = 0; c < texts.size(); ++c)
            if (SceneObject* cell = row->find(kCells[c]))
                if (auto* t = cell->getComponent<TextMesh>()) t->text = texts[c];
    }
}

void RecordsScreen::onFrame() {
    if (exit_.requested() || CommonFunctions::isShowingAd()) return;
    if (Input::getKeyDown(Key::Escape) || Input::getPadButtonDown(PadButton::B)) back();
}

void RecordsScreen::processButtonsDown(ObserverTouch& source) {
    if (exit_.requested()) return;
    if (ObserverCollider* b = source.TouchCollider.get()) screens::tintPressed(&b->object());
    screens::playSound(auClick);
}

void RecordsScreen::processButtonsUp(ObserverTouch& source) {
    // Comes before every early return, so the tint is undone even when the press does not count.
    if (ObserverCollider* b = source.TouchCollider.get()) screens::tintReleased(&b->object());
    if (source.Cancelled) return;  // the window lost focus: no press
    processButtonsUp(screens::touchedName(source));
}

void RecordsScreen::processButtonsUp(std::string_view name) {
    if (exit_.requested() || CommonFunctions::isShowingAd()) return;
    if (name == "btnBack") back();
}

void RecordsScreen::back() {
    // Keeps a repeated call from touching the music again once the exit is under way.
    if (exit_.requested()) return;
    if (SceneObject* music = world().find("bgmusic")) world().destroy(music);
    exit_.request(*this, goLoading, "MainMenu");
}

}  // namespace ir
