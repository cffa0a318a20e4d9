/*
 * Gives each distinct text one number, its index in a shared table that only grows, so equal texts
 * get equal ids.
 */
#include "platform/runtime/Name.h"

#include <deque>
#include <unordered_map>

namespace ir {

namespace {
struct Interner {
    // A deque does not move its strings as it grows, so the views used as map keys stay valid.
    std::deque<std::string> texts{std::string()};
    std::unordered_map<std::string_view, std::uint32_t> ids{{texts.front(), 0}};
};
Interner& interner() {
    static Interner table;
    return table;
}
}  // namespace

Name::Name(std::string_view text) {
    Interner& t = interner();
    auto it = t.ids.find(text);
    if (it != t.ids.end()) {
        id_ = it->second;
        return;
    }
    id_ = static_cast<std::uint32_t>(t.texts.size());
    t.texts.emplace_back(text);
    t.ids.emplace(t.texts.back(), id_);
}

const std::string& Name::str() const {
    return interner().texts[id_];
}

}  // namespace ir
