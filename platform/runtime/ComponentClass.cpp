/*
 * Keeps one table per component class in a map by name, and answers lookups by trying the class's
 * own entries before its base's. The map owns each table on the heap, so references and base
 * pointers to it survive later additions and renames.
 */
#include "platform/runtime/ComponentClass.h"

#include <cxxabi.h>

#include <cassert>
#include <cstdlib>
#include <map>

#include "platform/runtime/Component.h"

namespace ir {

namespace {
std::map<std::string, std::unique_ptr<ComponentClass>, std::less<>>& registry() {
    // Created on first use, because classes register from static initialisers in several source
    // files, whose relative order is not fixed. The transparent comparator lets find() search by
    // string_view without building a string.
    static std::map<std::string, std::unique_ptr<ComponentClass>, std::less<>> r;
    return r;
}
}  // namespace

ComponentClass& ComponentClass::add(std::string name) {
    auto& r = registry();
    assert(r.find(name) == r.end() && "two component classes share a name");
    auto cls = std::unique_ptr<ComponentClass>(new ComponentClass());
    cls->name_ = name;
    // Taken before ownership moves into the map; the table itself stays where it is.
    ComponentClass& ref = *cls;
    r.emplace(std::move(name), std::move(cls));
    return ref;
}

const ComponentClass* ComponentClass::find(std::string_view name) {
    auto& r = registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second.get();
}

// Comes out sorted by name, not in order of registration.
std::vector<const ComponentClass*> ComponentClass::all() {
    std::vector<const ComponentClass*> out;
    for (const auto& [name, cls] : registry()) out.push_back(cls.get());
    return out;
}

void ComponentClass::rename(ComponentClass& cls, std::string name) {
    auto& r = registry();
    // Re-keys the map node instead of making a new table, so derived classes that already point at
    // this one as their base stay valid.
    auto node = r.extract(cls.name_);
    assert(!node.empty() && "renaming a class that is not registered");
    assert(r.find(name) == r.end() && "two component classes share a name");
    node.key() = name;
    cls.name_ = std::move(name);
    r.insert(std::move(node));
}

int ComponentClass::startOrder() const {
    // An explicit order of 0 still overrides the base's, which a plain int could not tell from
    // unset.
    if (startOrder_) return *startOrder_;
    return base_ ? base_->startOrder() : 0;
}

std::vector<const FieldInfo*> ComponentClass::fields() const {
    std::vector<const FieldInfo*> out = base_ ? base_->fields() : std::vector<const FieldInfo*>();
    // These point into fields_, so declaring another field on the class can invalidate them.
    for (const auto& f : fields_) out.push_back(&f);
    return out;
}

const FieldInfo* ComponentClass::field(std::string_view name) const {
    // Own fields are tried first, so a derived field hides a base field of the same name, though
    // fields() lists both.
    for (const auto& f : fields_)
        if (f.name == name) return &f;
    return base_ ? base_->field(name) : nullptr;
}

const OpInfo* ComponentClass::op(Name name) const {
    // A handful of operations per class: a linear scan of ids beats hashing.
    for (const auto& o : ops_)
        if (o.name == name) return &o;
    return base_ ? base_->op(name) : nullptr;
}

bool ComponentClass::startsRoutines() const {
    for (const auto& o : ops_)
        if (o.routine) return true;
    return base_ && base_->startsRoutines();
}

void ComponentClass::copyFields(Component& dst, const Component& src, const CloneMap& map) const {
    if (base_) base_->copyFields(dst, src, map);
    for (const FieldInfo& f : fields_) f.copy(dst, src, map);
}

float* ComponentClass::floatField(Component& c, std::string_view name) const {
    const FieldInfo* f = field(name);
    // The address comes back untyped, so the exact type is checked before the cast; an int field
    // yields null.
    if (!f || f->type != typeid(float)) return nullptr;
    return static_cast<float*>(f->address(c));
}

std::string demangledName(const std::type_info& type) {
    int status = 0;
    char* s = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Falls back to the raw type name if demangling fails. The text is copied before the buffer,
    // which the caller must free, is released.
    std::string out = status == 0 && s ? s : type.name();
    std::free(s);
    return out;
}

}  // namespace ir
