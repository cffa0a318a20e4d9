#pragma once
// Settings held in a typed in-memory map. On its own it is the in-memory store (save() keeps
// nothing and returns true); persistent backends derive from it, load their rows with load() and
// learn about changes through the two hooks.
#include <cstdint>
#include <functional>
#include <map>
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
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;

    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;

    bool save() override { return true; }
    void tick(double) override {}

  protected:
    const Values& values() const { return values_; }
    const Value* find(std::string_view key) const;
    // Puts a stored value into the cache without counting it as a change.
    void load(std::string key, Value value) {
        values_.insert_or_assign(std::move(key), std::move(value));
    }

    // After every change of one key (set or deleted), and after deleteAll().
    virtual void keyChanged(std::string_view) {}
    virtual void allDeleted() {}

  private:
    void set(std::string_view key, Value value);

    Values values_;
};

}  // namespace ir
