/*
 * Keeps the vehicle catalogue as one flat string map, built from two constant arrays at first use
 * and shared by all callers through gameDictionary(). Readers compose a key from vehicle index and
 * field name, look the text up and, for numbers, pass it through parseDecimal(). Failed lookups
 * and parses are logged and give an empty string or 0, so callers need no error path.
 */
#include "core/CommonFunctions.h"

#include <charconv>

#include "platform/render/Renderer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/settings/Settings.h"

namespace ir {

int CommonFunctions::totalPlayerTrucks = 4;

namespace {

const char* const kFields[] = {"name",   "resistance", "locked",  "unlockvalue",
                               "ammos1", "ammos2",     "weapon1", "weapon2"};
// Columns pair with kFields by position, so a field added or moved there must be added or moved in
// each row here.
const char* const kDefaults[4][8] = {
    {"SU100", "3", "no", "0", "100", "20", "RCMG013", "null"},
    {"Stug III", "5", "yes", "2000", "100", "30", "RCMG013", "null"},
    {"Panther", "7", "yes", "5000", "100", "20", "RHMG014", "RKRL015"},
    {"KV1", "10", "yes", "10000", "100", "20", "RKMG015", "RKML014"},
};

std::map<std::string, std::string> defaultTable() {
    std::map<std::string, std::string> table;
    for (int v = 0; v < 4; ++v)
        for (int f = 0; f < 8; ++f)
            table.emplace(CommonFunctions::dictionaryKey(v, kFields[f]), kDefaults[v][f]);
    return table;
}

}  // namespace

std::map<std::string, std::string>& CommonFunctions::gameDictionary() {
    // Resetting assigns into this same map, so references handed out earlier stay valid.
    static std::map<std::string, std::string> table = defaultTable();
    return table;
}

const std::map<std::string, std::string>& CommonFunctions::dictionary() {
    return gameDictionary();
}

void CommonFunctions::resetDictionary() {
    gameDictionary() = defaultTable();
}

std::string CommonFunctions::dictionaryKey(int index, const std::string& field) {
    return "playertruck_" + std::to_string(index) + field;
}

std::string CommonFunctions::weaponKind(const std::string& code) {
    // This test must come first: at four characters "null" would otherwise pass the length check
    // below and yield "ll".
    if (code == "null") return {};
    if (code.size() == 2) return code;
    return code.size() >= 4 ? code.substr(2, 2) : std::string();
}

std::string CommonFunctions::getGameDictionaryData(const std::string& key) {
    auto& table = gameDictionary();
    auto it = table.find(key);
    if (it == table.end()) {
        log::error("The game dictionary has no key \"" + key + "\"");
        return {};
    }
    return it->second;
}

void CommonFunctions::changeGameDictionary(const std::string& key, const std::string& val) {
    gameDictionary().insert_or_assign(key, val);
    Settings::current().setString(key, val);
}

int parseDecimal(const std::string& text, const std::string& what) {
    int v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    auto [p, ec] = std::from_chars(b, e, v);
    // The whole text must be consumed: "12a" stops at the "a" and gives 0, as do empty text, a
    // leading space or plus sign, and a value too large for int. A minus sign is accepted.
    if (ec != std::errc() || p != e || b == e) {
        log::error("\"" + text + "\" is not a whole number (" + what + ")");
        return 0;
    }
    return v;
}

int CommonFunctions::getLevelNumber(const std::string& levelName, int len) {
    // A len equal to the name's size passes; the empty remainder is then logged and turned into 0
    // by parseDecimal().
    if (len < 0 || static_cast<std::size_t>(len) > levelName.size()) {
        log::error("No level number in \"" + levelName + "\" from index " + std::to_string(len));
        return 0;
    }
    return parseDecimal(levelName.substr(static_cast<std::size_t>(len)), "level number");
}

int CommonFunctions::dictionaryInt(int index, const std::string& field) {
    std::string key = dictionaryKey(index, field);
    return parseDecimal(getGameDictionaryData(key), key);
}

void CommonFunctions::ShowLoading(SceneObject* goLoading, SceneObject* goToHide) {
    if (goLoading) {
        goLoading->setActive(true);
        if (Renderer* r = goLoading->getComponent<Renderer>()) r->setEnabled(true);
    }
    if (goToHide) goToHide->setActive(false);
}

IR_COMPONENT(CommonFunctions) {}

}  // namespace ir
