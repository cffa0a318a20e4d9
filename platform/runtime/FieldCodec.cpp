/*
 * Decodes colours, resource paths and object references from parsed nodes, and holds the
 * LoadContext checks they use. A resource is checked at once, while a reference is queued with a
 * setter that fills the field later. Bad input leaves through the node's fail, which names its
 * position.
 */
#include "platform/runtime/FieldCodec.h"

#include <filesystem>

#include "platform/runtime/FileRead.h"
#include "platform/runtime/Name.h"

#include "platform/runtime/World.h"

namespace ir {

static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void FieldCodec<Color>::decode(const DataNode& n, Color& v, LoadContext&) {
    if (n.isScalar() && !n.scalar.empty() && n.scalar[0] == '#') {
        const std::string& s = n.scalar;
        if (s.size() == 7 || s.size() == 9) {
            float c[4] = {1, 1, 1, 1};
            bool ok = true;
            // Each pass reads two digits: #ff8000 gives 255, 128 and 0, so about 1, 0.5 and 0, and
            // alpha keeps its 1. A bad digit clears ok, so its -1 never reaches v.
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
                if (hi < 0 || lo < 0) ok = false;
                c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                v = {c[0], c[1], c[2], c[3]};
                return;
            }
        }
        n.fail("expected a colour as #rrggbb or #rrggbbaa, found '" + s + "'");
    }
    if (!n.isSequence() || n.items.size() < 3 || n.items.size() > 4)
        n.fail("expected a colour: [r, g, b], [r, g, b, a] or \"#rrggbb\"");
    v.r = n.items[0].asFloat();
    v.g = n.items[1].asFloat();
    v.b = n.items[2].asFloat();
    v.a = n.items.size() == 4 ? n.items[3].asFloat() : 1.0f;
}

// Null means neither accepted form; a map with a second key counts as neither.
static const DataNode* resourceNode(const DataNode& n) {
    if (n.isScalar()) return &n;
    if (n.isMap() && n.entries.size() == 1 && n.entries[0].first == "resource")
        return &n.entries[0].second;
    return nullptr;
}

void FieldCodec<ResourcePath>::decode(const DataNode& n, ResourcePath& v, LoadContext& ctx) {
    if (n.isNull()) {
        v.path = {};
        return;
    }
    const DataNode* p = resourceNode(n);
    if (!p) n.fail("expected a resource path: \"path\" or {resource: \"path\"}");
    // The view must point at the interned string, not at the node's scalar, which goes with the
    // tree.
    const std::string& interned = Name(p->asString()).str();
    v.path = interned;
    ctx.requireResource(*p, interned);
}

const DataNode* refPath(const DataNode& n) {
    if (n.isNull()) return nullptr;
    if (n.isMap() && n.entries.size() == 1 && n.entries[0].first == "ref")
        return &n.entries[0].second;
    n.fail("expected a reference: {ref: \"path/to/object\"}");
}

void FieldCodec<ObjectRef>::decode(const DataNode& n, ObjectRef& v, LoadContext& ctx) {
    v = ObjectRef();
    const DataNode* p = refPath(n);
    if (!p) return;
    // The setter keeps the address of v, so the field must not move or die before the queued
    // references are set.
    ctx.refer(*p, [&v](SceneObject* o, const DataNode&) { v = ObjectRef(o); });
}

void LoadContext::refer(const DataNode& pathNode,
                        std::function<void(SceneObject*, const DataNode&)> set) {
    // Called for its check alone: a path that is not text fails now, not when the setter is due.
    pathNode.asString();
    fixups_.push_back({pathNode, base_, std::move(set)});
}

void LoadContext::requireResource(const DataNode& pathNode, const std::string& path) const {
    if (path.empty()) return;
    // Two dots are refused wherever they stand, so a name such as a..b is refused too.
    if (path.find("..") != std::string::npos || path.front() == '/')
        pathNode.fail("a resource path stays inside resources/: '" + path + "'");
    for (const char c : path)
        if (static_cast<unsigned char>(c) < 0x20)
            pathNode.fail("a resource path is a file name, not control characters: '" + path + "'");
    // A template the world knows needs no file. For the rest, exists is asked just to choose
    // between the two messages.
    if (!world_.templateExists(path)) {
        std::string why;
        if (!readableFile(world_.resourcePath(path), why)) {
            std::error_code ec;
            if (!std::filesystem::exists(world_.resourcePath(path), ec))
                pathNode.fail("no resource at '" + path + "'");
            pathNode.fail("the resource '" + path + "' cannot be read: " + why);
        }
    }
}

}  // namespace ir
