#pragma once
// The argument of a named message or a named operation: nothing, a bool, an int, a float, a
// string or a scene object.
#include <string>
#include <variant>

#include "platform/runtime/Handle.h"

namespace ir {

class Value {
  public:
    enum class Kind { None, Bool, Int, Float, String, Object };

    Value() = default;
    Value(bool v) : v_(v) {}                      // NOLINT: implicit by design
    Value(int v) : v_(v) {}                       // NOLINT
    Value(float v) : v_(v) {}                     // NOLINT
    Value(const char* v) : v_(std::string(v)) {}  // NOLINT
    Value(std::string v) : v_(std::move(v)) {}    // NOLINT
    Value(ObjectRef v) : v_(v) {}                 // NOLINT
    Value(SceneObject* v) : v_(ObjectRef(v)) {}   // NOLINT

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNone() const { return kind() == Kind::None; }

    // Conversions a handler may ask for; an int converts to a float. `ok` is cleared when the
    // value is of another kind.
    bool toBool(bool& ok) const;
    int toInt(bool& ok) const;
    float toFloat(bool& ok) const;
    std::string toString(bool& ok) const;
    SceneObject* toObject(bool& ok) const;
    const char* kindName() const;

  private:
    std::variant<std::monostate, bool, int, float, std::string, ObjectRef> v_;
};

}  // namespace ir
