#pragma once
// The folder of the player's own files (settings.db and what the game keeps beside it). Empty
// while nothing may be kept there: tests, and a replay, which must leave the player's data as
// it is.
#include <string>

namespace ir {

const std::string& userDataFolder();
void setUserDataFolder(std::string folder);

}  // namespace ir
