#pragma once
// How a scene file's value becomes a component field of each type. A type a file can set has a
// FieldCodec; modules add their own (materials, meshes, clips) next to the type.
#include <array>
#include <cctype>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/DataNode.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/LoadContext.h"
#include "platform/runtime/Math.h"

namespace ir {

// A resource path (an object template or an asset), checked to exist when the file loads. A path
// read from a file is interned for the process, so copying one (a pooled object coming back as
// its template made it) never allocates; one set in code must outlive its use (a literal does).
struct ResourcePath {
    std::string_view path;
    bool empty() const { return path.empty(); }
    bool operator==(const ResourcePath&) const = default;
};

template <class T, class = void>
struct FieldCodec;  // no codec: the field cannot be set from a file

class SceneObject;
class Component;
// Where a copied object tree's references land: an object or component of the source tree maps
// to its counterpart in the copy; anything outside it maps to itself.
class CloneMap {
  public:
    virtual SceneObject* object(SceneObject* source) const = 0;
    virtual Component* component(Component* source) const = 0;

  protected:
    ~CloneMap() = default;
};

// How a field's value is copied from one component to a fresh one of its class (a pooled
// object coming back as its template made it): plain assignment but for references.
template <class T>
struct FieldCopy {
    static void copy(T& dst, const T& src, const CloneMap&) { dst = src; }
};

template <>
struct FieldCodec<int> {
    static void decode(const DataNode& n, int& v, LoadContext&) { v = n.asInt(); }
};
template <>
struct FieldCodec<float> {
    static void decode(const DataNode& n, float& v, LoadContext&) { v = n.asFloat(); }
};
template <>
struct FieldCodec<bool> {
    static void decode(const DataNode& n, bool& v, LoadContext&) { v = n.asBool(); }
};
template <>
struct FieldCodec<std::string> {
    static void decode(const DataNode& n, std::string& v, LoadContext&) {
        v = n.isNull() ? std::string() : n.asString();
    }
};

namespace detail {
template <std::size_t N>
std::array<float, N> floats(const DataNode& n, std::size_t minCount) {
    std::array<float, N> out{};
    if (!n.isSequence() || n.items.size() < minCount || n.items.size() > N)
        n.fail("expected a list of " + std::to_string(minCount) +
               (minCount == N ? "" : " to " + std::to_string(N)) + " numbers");
    for (std::size_t i = 0; i < n.items.size(); ++i) out[i] = n.items[i].asFloat();
    return out;
}
}  // namespace detail

template <>
struct FieldCodec<Vec2> {
    static void decode(const DataNode& n, Vec2& v, LoadContext&) {
        auto f = detail::floats<2>(n, 2);
        v = {f[0], f[1]};
    }
};
template <>
struct FieldCodec<Vec3> {
    static void decode(const DataNode& n, Vec3& v, LoadContext&) {
        auto f = detail::floats<3>(n, 3);
        v = {f[0], f[1], f[2]};
    }
};
template <>
struct FieldCodec<Vec4> {
    static void decode(const DataNode& n, Vec4& v, LoadContext&) {
        auto f = detail::floats<4>(n, 4);
        v = {f[0], f[1], f[2], f[3]};
    }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static void decode(const DataNode& n, Color& v, LoadContext&);
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static void decode(const DataNode& n, Quat& v, LoadContext&) {
        auto f = detail::floats<3>(n, 3);
        v = quatFromEuler({f[0], f[1], f[2]});
    }
};
template <>
struct FieldCodec<ResourcePath> {
    static void decode(const DataNode& n, ResourcePath& v, LoadContext& ctx);
};
// `{ref: "path/to/object"}`, or nothing for an empty reference.
template <>
struct FieldCodec<ObjectRef> {
    static void decode(const DataNode& n, ObjectRef& v, LoadContext& ctx);
};
const DataNode* refPath(const DataNode& n);  // the path node of {ref: ...}, null for nothing
template <>
struct FieldCopy<ObjectRef> {
    static void copy(ObjectRef& dst, const ObjectRef& src, const CloneMap& map) {
        dst = ObjectRef(map.object(src.get()));
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void decode(const DataNode& n, std::vector<T>& v, LoadContext& ctx) {
        if (n.isNull()) {
            v.clear();
            return;
        }
        if (!n.isSequence()) n.fail(std::string("expected a list, found ") + n.kindName());
        // Sized first: references write into the elements after the whole file is read.
        v.assign(n.items.size(), T{});
        for (std::size_t i = 0; i < n.items.size(); ++i)
            FieldCodec<T>::decode(n.items[i], v[i], ctx);
    }
};

template <class T>
struct FieldCopy<std::vector<T>> {
    static void copy(std::vector<T>& dst, const std::vector<T>& src, const CloneMap& map) {
        dst.resize(src.size());
        for (std::size_t i = 0; i < src.size(); ++i) FieldCopy<T>::copy(dst[i], src[i], map);
    }
};

// A fixed number of elements, for a field whose size never changes (no heap for the list).
template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static void decode(const DataNode& n, std::array<T, N>& v, LoadContext& ctx) {
        if (n.isNull()) {
            v.fill(T{});
            return;
        }
        if (!n.isSequence() || n.items.size() != N)
            n.fail("expected a list of " + std::to_string(N) + ", found " +
                   (n.isSequence() ? std::to_string(n.items.size()) + " items" : n.kindName()));
        for (std::size_t i = 0; i < N; ++i) FieldCodec<T>::decode(n.items[i], v[i], ctx);
    }
};

template <class T, std::size_t N>
struct FieldCopy<std::array<T, N>> {
    static void copy(std::array<T, N>& dst, const std::array<T, N>& src, const CloneMap& map) {
        for (std::size_t i = 0; i < N; ++i) FieldCopy<T>::copy(dst[i], src[i], map);
    }
};

// Enums: a whole number, or one of the names an enum lists through an `enumNames(E)` function
// found by argument-dependent lookup, returning pairs of name and value.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void decode(const DataNode& n, E& v, LoadContext&) {
        if constexpr (requires { enumNames(E{}); }) {
            if (n.isScalar()) {
                std::string expected;
                for (const auto& [name, value] : enumNames(E{})) {
                    if (n.scalar == name) {
                        v = static_cast<E>(value);
                        return;
                    }
                    expected += expected.empty() ? "" : ", ";
                    expected += name;
                }
                if (n.quoted || n.scalar.empty() ||
                    !(std::isdigit(static_cast<unsigned char>(n.scalar[0])) || n.scalar[0] == '-'))
                    n.fail("expected one of " + expected + ", found '" + n.scalar + "'");
            }
        }
        v = static_cast<E>(n.asInt());
    }
};

}  // namespace ir
