#include "platform/settings/CachedSettings.h"

#include <bit>
#include <cmath>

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
}  // namespace

const CachedSettings::Value* CachedSettings::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int CachedSettings::getInt(std::string_view key, int fallback) const {
    const Value* v = find(key);
    const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr;
    return i ? *i : fallback;
}

float CachedSettings::getFloat(std::string_view key, float fallback) const {
    const Value* v = find(key);
    const auto* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : fallback;
}

std::string CachedSettings::getString(std::string_view key, std::string_view fallback) const {
    const Value* v = find(key);
    const auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(fallback);
}

void CachedSettings::setInt(std::string_view key, int value) {
    set(key, static_cast<std::int32_t>(value));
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
    values_.erase(it);
    keyChanged(key);
}

void CachedSettings::deleteAll() {
    values_.clear();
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
    keyChanged(key);
}

}  // namespace ir
