/*
 * Keeps settings in a map of typed values, with getters that fall back when a key is absent or
 * holds another type. A write that counts as a change updates the map, then the revision, then
 * calls a hook, so a derived store already sees the new value inside its hook. Plain sets share
 * set(), while addInt() on an int reports through keyAdded(), which lets a backend tell an amount
 * from a replacement.
 */
#include "platform/settings/CachedSettings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "platform/runtime/Log.h"

namespace ir {

namespace {
// Float equality by bits, so 0.0 and -0.0 are different values.
bool sameBits(const CachedSettings::Value& a, const CachedSettings::Value& b) {
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

const char* typeName(const CachedSettings::Value& v) {
    // Indexed by the variant's index(), so the order must follow the alternatives of Value.
    static constexpr const char* kNames[] = {"an int", "a float", "a string"};
    return kNames[v.index()];
}
}  // namespace

std::int32_t CachedSettings::saturated(std::int64_t sum) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void CachedSettings::wrongType(std::string_view key, const Value& found, const char* wanted) const {
    // Remembered by key alone: after one complaint, a get of yet another wrong type for that key
    // is silent too.
    if (wrongTypeLogged_.contains(key)) return;
    wrongTypeLogged_.emplace(key);
    log::error("Settings: \"" + std::string(key) + "\" holds " + typeName(found) + ", not " +
               wanted + "; the default is used");
}

const CachedSettings::Value* CachedSettings::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int CachedSettings::getInt(std::string_view key, int fallback) const {
    const Value* v = find(key);
    const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr;
    if (v && !i) wrongType(key, *v, "an int");
    return i ? *i : fallback;
}

float CachedSettings::getFloat(std::string_view key, float fallback) const {
    const Value* v = find(key);
    const auto* f = v ? std::get_if<float>(v) : nullptr;
    if (v && !f) wrongType(key, *v, "a float");
    return f ? *f : fallback;
}

std::string CachedSettings::getString(std::string_view key, std::string_view fallback) const {
    const Value* v = find(key);
    const auto* s = v ? std::get_if<std::string>(v) : nullptr;
    if (v && !s) wrongType(key, *v, "a string");
    return s ? *s : std::string(fallback);
}

void CachedSettings::setInt(std::string_view key, int value) {
    set(key, static_cast<std::int32_t>(value));
}

void CachedSettings::addInt(std::string_view key, int delta) {
    // Returns before the lookup, so adding 0 neither creates the key nor logs a wrong type.
    if (delta == 0) return;
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), std::int32_t{0}).first;
    } else if (!std::holds_alternative<std::int32_t>(it->second)) {
        // Nothing to add to: the counter starts again, as a plain set.
        wrongType(key, it->second, "an int");
        set(key, std::int32_t{delta});
        return;
    }
    auto& total = std::get<std::int32_t>(it->second);
    // Widened before adding, so the sum cannot overflow: 2147483647 + 1 is formed in 64 bits and
    // clamped back to 2147483647.
    total = saturated(std::int64_t{total} + delta);
    changed();
    // Passes the amount asked for, not the part that fitted. At the maximum, adding 5 leaves the
    // total as it was but still reports 5.
    keyAdded(key, delta);
}

void CachedSettings::setFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        log::error("Settings: refused NaN for \"" + std::string(key) + "\"");
        return;
    }
    set(key, value);
}

void CachedSettings::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

bool CachedSettings::hasKey(std::string_view key) const {
    return find(key) != nullptr;
}

void CachedSettings::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    // `key` is read again after this, so it must not be a view of the map's own key string.
    values_.erase(it);
    changed();
    keyChanged(key);
}

void CachedSettings::deleteAll() {
    values_.clear();
    // Counts as a change even when the map was already empty, unlike deleting one absent key.
    changed();
    allDeleted();
}

void CachedSettings::set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        // Writing what is already there (the game does so every frame for some keys) is no change.
        if (sameBits(it->second, value)) return;
        it->second = std::move(value);
    }
    changed();
    keyChanged(key);
}

}  // namespace ir
