#pragma once
// The game dictionary (the built-in vehicle catalogue) and process-wide helpers. Static state
// lives for the whole process and survives scene loads.
#include <map>
#include <string>

#include "platform/runtime/Component.h"

namespace ir {

class SceneObject;

class CommonFunctions : public Component {
  public:
    static int totalPlayerTrucks;
    // Alternation counters of the two ad networks, 0 at process start.
    static int AdsCounter;
    static int cntCounter;

    // The value under `key`, e.g. "playertruck_2weapon1". An unknown key is logged and yields "".
    static std::string getGameDictionaryData(const std::string& key);
    // Replaces the pair and keeps a string copy in the stored settings. Nothing reads the copy
    // back: each process starts from the default table.
    static void changeGameDictionary(const std::string& key, const std::string& val);
    // The decimal number formed by levelName from index len to the end ("level12", 5 -> 12).
    // Logged and 0 when there is no number there.
    static int getLevelNumber(const std::string& levelName, int len);
    // A dictionary field of vehicle `index` parsed as a decimal int ("resistance", "ammos1"...).
    static int dictionaryInt(int index, const std::string& field);
    static std::string dictionaryKey(int index, const std::string& field);
    // Shows the loading indicator (and its renderer) and hides `goToHide` when given.
    static void ShowLoading(SceneObject* goLoading, SceneObject* goToHide);

    // The whole catalogue, for tests and tools.
    static const std::map<std::string, std::string>& dictionary();
    // Back to the default table (tests; the game never needs it).
    static void resetDictionary();

  private:
    static std::map<std::string, std::string>& gameDictionary();
};

// A decimal int, or 0 with a log line naming `what` when `text` is not one.
int parseDecimal(const std::string& text, const std::string& what);

}  // namespace ir
