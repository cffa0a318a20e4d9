#include "platform/runtime/ComponentClass.h"

#include <cxxabi.h>

#include <cassert>
#include <cstdlib>
#include <map>

#include "platform/runtime/Component.h"

namespace ir {

namespace {
std::map<std::string, std::unique_ptr<ComponentClass>, std::less<>>& registry() {
    static std::map<std::string, std::unique_ptr<ComponentClass>, std::less<>> r;
    return r;
}
}  // namespace

ComponentClass& ComponentClass::add(std::string name) {
    auto& r = registry();
    assert(r.find(name) == r.end() && "two component classes share a name");
    auto cls = std::unique_ptr<ComponentClass>(new ComponentClass());
    cls->name_ = name;
    ComponentClass& ref = *cls;
    r.emplace(std::move(name), std::move(cls));
    return ref;
}

const ComponentClass* ComponentClass::find(std::string_view name) {
    auto& r = registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second.get();
}

std::vector<const ComponentClass*> ComponentClass::all() {
    std::vector<const ComponentClass*> out;
    for (const auto& [name, cls] : registry()) out.push_back(cls.get());
    return out;
}

const FieldInfo* ComponentClass::field(std::string_view name) const {
    for (const auto& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

const OpInfo* ComponentClass::op(Name name) const {
    // A handful of operations per class: a linear scan of ids beats hashing.
    for (const auto& o : ops_)
        if (o.name == name) return &o;
    return nullptr;
}

float* ComponentClass::floatField(Component& c, std::string_view name) const {
    const FieldInfo* f = field(name);
    if (!f || f->type != typeid(float)) return nullptr;
    return static_cast<float*>(f->address(c));
}

std::string demangledName(const std::type_info& type) {
    int status = 0;
    char* s = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && s ? s : type.name();
    std::free(s);
    return out;
}

}  // namespace ir
