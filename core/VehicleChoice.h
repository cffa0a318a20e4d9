#pragma once
// The player's chosen vehicle, stored under "selectedtank". Everything that turns the stored
// value into a catalogue index, a dictionary key or a template path reads it here: a stored
// value outside the catalogue (an old or edited settings file) would otherwise name no vehicle.
namespace ir {

// The stored choice as a catalogue index 0 .. totalPlayerTrucks - 1. An absent key is vehicle
// 0; a value outside the catalogue is logged and read as vehicle 0, as the HUD reads it, so the
// vehicle created and the life shown always agree.
int selectedTank();
// Stores `index` (refused with a log line when it names no vehicle).
void storeSelectedTank(int index);

}  // namespace ir
