#pragma once
// Settings held in a typed in-memory map. On its own it is the in-memory store (save() keeps
// nothing and returns true); persistent backends derive from it, load their rows with load() and
// learn about changes through the two hooks.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "platform/settings/Settings.h"

namespace ir {

class CachedSettings : public Settings {
  public:
    using Value = std::variant<std::int32_t, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    int getInt(std::string_view key, int fallback = 0) const override;
    float getFloat(std::string_view key, float fallback = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view fallback = {}) const override;

    void setInt(std::string_view key, int value) override;
    void addInt(std::string_view key, int delta) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;

    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;

    bool save() override { return true; }
    void tick(double) override {}

    // A sum clamped to the range of a stored int.
    static std::int32_t saturated(std::int64_t sum);
    // Every key with its value as stored (a recording keeps the settings its run started with).
    const Values& allValues() const { return values_; }

  protected:
    const Values& values() const { return values_; }
    const Value* find(std::string_view key) const;
    // Puts a stored value into the cache without counting it as a change.
    void load(std::string key, Value value) {
        values_.insert_or_assign(std::move(key), std::move(value));
        changed();
    }

    // After every change of one key (set or deleted), and after deleteAll().
    virtual void keyChanged(std::string_view) {}
    virtual void allDeleted() {}
    // After addInt() changed an int by `delta` (the cache holds the saturated sum).
    virtual void keyAdded(std::string_view key, std::int32_t /*delta*/) { keyChanged(key); }

  private:
    void set(std::string_view key, Value value);
    // A get or add met another type under `key`: says so once per key.
    void wrongType(std::string_view key, const Value& found, const char* wanted) const;

    Values values_;
    mutable std::set<std::string, std::less<>> wrongTypeLogged_;
};

}  // namespace ir
