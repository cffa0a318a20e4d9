/*
 * Reads a variant value as one requested type; a mismatch clears `ok` and gives an empty result,
 * while a match leaves `ok` alone, so the caller sets it to true first.
 */
#include "platform/runtime/Value.h"

namespace ir {

bool Value::toBool(bool& ok) const {
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    ok = false;
    return false;
}

int Value::toInt(bool& ok) const {
    if (auto* i = std::get_if<int>(&v_)) return *i;
    ok = false;
    return 0;
}

float Value::toFloat(bool& ok) const {
    if (auto* f = std::get_if<float>(&v_)) return *f;
    // An int also reads as a float, but toInt() accepts no float.
    if (auto* i = std::get_if<int>(&v_)) return static_cast<float>(*i);
    ok = false;
    return 0.0f;
}

std::string Value::toString(bool& ok) const {
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    ok = false;
    return {};
}

SceneObject* Value::toObject(bool& ok) const {
    if (auto* o = std::get_if<ObjectRef>(&v_)) return o->get();
    ok = false;
    return nullptr;
}

const char* Value::kindName() const {
    static const char* names[] = {"nothing", "bool", "int", "float", "string", "object"};
    // Indexed by the variant's active alternative, so the names must keep the order of its types.
    return names[v_.index()];
}

}  // namespace ir
