/*
 * Turns data descriptions and resource paths into shared materials, meshes, textures and fonts.
 * The decoders at the end and the functions in assets use the same caches: the key is a path or
 * the canonical text of a description, a hit returns the shared asset, and a miss builds one and
 * stores it only on success. Building a material fetches its textures the same way. Bad data
 * raises a LoadError, which material() logs and turns into null, while the decoders pass it on to
 * their caller. The caches have no lock, so they must not be used from several threads at once.
 */
#include "platform/render/Assets.h"

#include <algorithm>
#include <map>

#include "platform/render/Shapes.h"
#include "platform/runtime/LoadContext.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace ir {

namespace {

// Holds a reference to each cached asset, so an asset without users stays alive until
// clearCaches() runs.
struct Caches {
    std::map<std::string, std::shared_ptr<Material>> materials;  // by path or canonical text
    std::map<std::string, std::shared_ptr<Mesh>> meshes;
    std::map<std::string, std::shared_ptr<Texture>> textures;
};
Caches& caches() {
    // Created on first use, so it is ready even for a call made during static initialisation.
    static Caches c;
    return c;
}

// A canonical text of a node, so equal descriptions share one asset.
void canonical(const DataNode& n, std::string& out) {
    // Appends to out by recursion: a map with size 2 becomes {size:'2',}. Scalars go in as text
    // and entries in the order the node yields them, so 1 and 1.0 give different keys and separate
    // assets.
    switch (n.kind) {
        case DataNode::Kind::Null:
            out += "~";
            break;
        case DataNode::Kind::Scalar:
            out += "'" + n.scalar + "'";
            break;
        case DataNode::Kind::Sequence:
            out += "[";
            for (const auto& i : n.items) {
                canonical(i, out);
                out += ",";
            }
            out += "]";
            break;
        case DataNode::Kind::Map:
            out += "{";
            for (const auto& [k, v] : n.entries) {
                out += k + ":";
                canonical(v, out);
                out += ",";
            }
            out += "}";
            break;
    }
}

glm::vec4 colorOf(const DataNode& n, LoadContext& ctx) {
    Color c;
    FieldCodec<Color>::decode(n, c, ctx);
    return c.vec();
}

// The node must have a "generate" key, which textureFrom() checks first. Each kind reads only the
// keys it needs; the others are accepted but have no effect.
std::shared_ptr<Texture> generated(const DataNode& n, LoadContext& ctx) {
    n.checkKeys({"generate", "size", "cells", "a", "b", "seed", "width", "height", "color",
                 "filter", "wrap"},
                "a generated texture");
    const std::string& kind = n.find("generate")->asString();
    auto intOr = [&](const char* key, int fallback) {
        const DataNode* v = n.find(key);
        return v ? v->asInt() : fallback;
    };
    auto colOr = [&](const char* key, glm::vec4 fallback) {
        const DataNode* v = n.find(key);
        return v ? colorOf(*v, ctx) : fallback;
    };
    int size = intOr("size", 64);
    // The default of 64 is in range, so a failure here means the node has a "size" to report
    // against.
    if (size < 1 || size > 4096) n.find("size")->fail("a texture size is 1 to 4096");
    std::shared_ptr<Texture> t;
    if (kind == "checker")
        t = Texture::checker(size, std::max(1, intOr("cells", 8)), colOr("a", glm::vec4(1)),
                             colOr("b", glm::vec4(0, 0, 0, 1)));
    else if (kind == "noise")
        t = Texture::noise(size, static_cast<std::uint32_t>(intOr("seed", 1)),
                           colOr("a", glm::vec4(0, 0, 0, 1)), colOr("b", glm::vec4(1)),
                           std::max(1, intOr("cells", 8)));
    else if (kind == "gradient")
        t = Texture::gradient(intOr("width", 4), size, colOr("a", glm::vec4(0, 0, 0, 1)),
                              colOr("b", glm::vec4(1)));
    else if (kind == "solid")
        t = Texture::solid(colOr("color", glm::vec4(1)), size);
    else
        n.find("generate")
            ->fail("expected checker, noise, gradient or solid, found '" + kind + "'");
    // Filter and wrap are set only when they differ from linear and repeat; those two names are
    // accepted and leave the texture as it was created.
    if (const DataNode* f = n.find("filter")) {
        if (f->asString() == "nearest")
            t->setFilter(TextureFilter::Nearest);
        else if (f->asString() != "linear")
            f->fail("expected nearest or linear");
    }
    if (const DataNode* w = n.find("wrap")) {
        if (w->asString() == "clamp")
            t->setWrap(TextureWrap::Clamp);
        else if (w->asString() != "repeat")
            w->fail("expected repeat or clamp");
    }
    return t;
}

// Null gives no texture, a map with "generate" builds one, and anything else is read as an image
// path.
std::shared_ptr<Texture> textureFrom(const DataNode& n, LoadContext& ctx) {
    if (n.isNull()) return nullptr;
    if (n.isMap() && n.find("generate")) {
        std::string key;
        canonical(n, key);
        // Generated textures share this map with image files; a description's key begins with a
        // brace. The entry is added after generated() returns, so a failed description leaves
        // nothing behind.
        auto& cache = caches().textures;
        if (auto it = cache.find(key); it != cache.end()) return it->second;
        auto t = generated(n, ctx);
        cache.emplace(key, t);
        return t;
    }
    const std::string& path = n.asString();
    ctx.requireResource(n, path);
    auto t = assets::texture(path);
    if (!t) n.fail("cannot read the image '" + path + "'");
    return t;
}

// Builds a new material on each call; sharing is up to the callers. The name passed in is a
// fallback that a "name" key replaces.
std::shared_ptr<Material> materialFrom(const DataNode& n, LoadContext& ctx, std::string name) {
    if (!n.isMap()) n.fail("expected a material: a map with shader, colors, textures...");
    n.checkKeys({"name", "shader", "colors", "floats", "textures", "renderQueue", "cull"},
                "a material");
    if (const DataNode* v = n.find("name")) name = v->asString();
    std::string shader = "Standard";
    if (const DataNode* v = n.find("shader")) {
        shader = v->asString();
        // Checked before the material is created, so a wrong shader name is reported at its own
        // node.
        if (!findShader(shader)) v->fail("unknown shader '" + shader + "'");
    }
    auto m = std::make_shared<Material>(name, shader);
    if (const DataNode* colors = n.find("colors")) {
        if (!colors->isMap()) colors->fail("expected colours by property name");
        for (const auto& [prop, value] : colors->entries) m->setColor(prop, colorOf(value, ctx));
    }
    if (const DataNode* floats = n.find("floats")) {
        if (!floats->isMap()) floats->fail("expected numbers by property name");
        for (const auto& [prop, value] : floats->entries) m->setFloat(prop, value.asFloat());
    }
    if (const DataNode* textures = n.find("textures")) {
        if (!textures->isMap()) textures->fail("expected textures by property name");
        for (const auto& [prop, value] : textures->entries) {
            // A slot is either the texture itself or a map with "texture" and optional scale and
            // offset. A generated texture has no "texture" key, so it goes to textureFrom() whole.
            const DataNode* tex = &value;
            if (value.isMap() && value.find("texture")) {
                value.checkKeys({"texture", "scale", "offset"}, "a texture slot");
                tex = value.find("texture");
                Vec2 v2;
                if (const DataNode* s = value.find("scale")) {
                    FieldCodec<Vec2>::decode(*s, v2, ctx);
                    m->setTextureScale(prop, v2);
                }
                if (const DataNode* o = value.find("offset")) {
                    FieldCodec<Vec2>::decode(*o, v2, ctx);
                    m->setTextureOffset(prop, v2);
                }
            }
            m->setTexture(prop, textureFrom(*tex, ctx));
        }
    }
    if (const DataNode* q = n.find("renderQueue")) m->setRenderQueue(q->asInt());
    if (const DataNode* c = n.find("cull")) {
        const std::string& s = c->asString();
        if (s == "back")
            m->setCullMode(CullMode::Back);
        else if (s == "front")
            m->setCullMode(CullMode::Front);
        else if (s == "off")
            m->setCullMode(CullMode::Off);
        else
            c->fail("expected back, front or off");
    }
    return m;
}

float numOr(const DataNode& n, const char* key, float fallback) {
    const DataNode* v = n.find(key);
    return v ? v->asFloat() : fallback;
}
int intOr(const DataNode& n, const char* key, int fallback) {
    const DataNode* v = n.find(key);
    return v ? v->asInt() : fallback;
}

// Segments of a round primitive's coarse version: two thirds, at least five, so a prop a few
// pixels across keeps its outline.
// Segments of a round primitive's coarser versions (see Mesh::coarser): a third fewer for the
// first, four for the second, never fewer than three.
int coarseSegments(int segments, int level) {
    // From 12 segments, level 1 gives max(5, 8) = 8, and level 2, worked out from that 8, gives 4.
    // With 3 segments both levels return 3, so no coarser version is made.
    return level == 1 ? std::max(std::min(segments, 5), segments * 2 / 3)
                      : std::max(std::min(segments, 4), 3);
}

// Hangs the coarser versions `build(mesh, segments, level)` makes below `mesh`, for as many
// levels as have fewer segments than the one above.
template <class Build>
void addCoarser(Mesh& mesh, const std::string& kind, int segments, const Build& build) {
    // Points at the mesh the next version hangs from. After a pass it refers to a mesh whose local
    // shared pointer has gone, so it relies on setCoarser() keeping that mesh alive.
    Mesh* above = &mesh;
    for (int level = 1; level <= 2; ++level) {
        const int fewer = coarseSegments(segments, level);
        // Skips a level rather than stopping: 5 segments stay 5 at level 1 but drop to 4 at level
        // 2, which then hangs directly below the first mesh.
        if (fewer >= segments) continue;
        auto coarse = std::make_shared<Mesh>();
        build(*coarse, fewer, level);
        coarse->setName(kind + (level == 1 ? " (coarse)" : " (coarsest)"));
        above->setCoarser(coarse);
        above = coarse.get();
        segments = fewer;
    }
}

// Checks the description, then fills one mesh according to its kind. Cylinders, cones and spheres
// also get coarser versions; the other kinds do not.
std::shared_ptr<Mesh> buildPrimitive(const DataNode& n) {
    if (!n.isMap() || !n.find("primitive"))
        n.fail("expected a mesh: {primitive: box|cylinder|cone|sphere|plane|quad|road, ...}");
    n.checkKeys({"primitive", "size", "radius", "height", "segments", "rings", "width", "depth",
                 "subdivisions", "length", "tile", "smooth"},
                "a mesh");
    const std::string& kind = n.find("primitive")->asString();
    shapes::Shading shading = shapes::Shading::Flat;
    if (const DataNode* s = n.find("smooth"); s && s->asBool()) shading = shapes::Shading::Smooth;
    auto positive = [&](const char* key, float fallback) {
        float v = numOr(n, key, fallback);
        // Written as a negated test so that NaN fails too. The fallbacks are all positive, so a
        // failing value came from the node and find(key) is not null.
        if (!(v > 0)) n.find(key)->fail(std::string(key) + " must be greater than 0");
        return v;
    };
    auto segs = [&](const char* key, int fallback, int least) {
        int v = intOr(n, key, fallback);
        // As above, each fallback lies within its limits, so only a value given in the node can
        // fail. The upper limit bounds the size of the mesh.
        if (v < least || v > 256)
            n.find(key)->fail(std::string(key) + " must be " + std::to_string(least) + " to 256");
        return v;
    };
    auto mesh = std::make_shared<Mesh>();
    mesh->setName(kind);
    if (kind == "box") {
        Vec3 size{1, 1, 1};
        // A single number makes a cube; a list must have exactly three entries. Without "size" the
        // box is 1 by 1 by 1.
        if (const DataNode* s = n.find("size")) {
            if (s->isScalar())
                size = Vec3(s->asFloat());
            else if (s->isSequence() && s->items.size() == 3)
                size = {s->items[0].asFloat(), s->items[1].asFloat(), s->items[2].asFloat()};
            else
                s->fail("expected a size: a number or [x, y, z]");
            if (!(size.x > 0 && size.y > 0 && size.z > 0)) s->fail("a box's size must be positive");
        }
        shapes::box(*mesh, size);
    } else if (kind == "cylinder" || kind == "cone") {
        const float radius = positive("radius", 0.5f);
        const float height = positive("height", kind == "cone" ? 1.0f : 2.0f);
        // Cone and cylinder take the same arguments, so one function pointer serves both the full
        // mesh and its coarser versions.
        const auto build = kind == "cone" ? shapes::cone : shapes::cylinder;
        const int segments = segs("segments", 12, 3);
        build(*mesh, radius, height, segments, shading);
        addCoarser(*mesh, kind, segments,
                   [&](Mesh& out, int fewer, int) { build(out, radius, height, fewer, shading); });
    } else if (kind == "sphere") {
        const float radius = positive("radius", 0.5f);
        const int rings = segs("rings", 8, 2), segments = segs("segments", 12, 3);
        // Spheres are smooth unless "smooth" is given, whereas the other kinds start flat; an
        // explicit false therefore makes a flat sphere.
        const shapes::Shading s = n.find("smooth") ? shading : shapes::Shading::Smooth;
        shapes::sphere(*mesh, radius, rings, segments, s);
        // Rings follow the segments down: two thirds as many, then two.
        addCoarser(*mesh, kind, segments, [&](Mesh& out, int fewer, int level) {
            // The default 8 rings by 12 segments becomes 5 by 8, then 2 by 4. Two is also the
            // least that the "rings" key allows.
            const int fewerRings = level == 1 ? std::max(2, rings * 2 / 3) : 2;
            shapes::sphere(out, radius, std::min(rings, fewerRings), fewer, s);
        });
    } else if (kind == "plane") {
        shapes::plane(*mesh, positive("width", 10), positive("depth", 10),
                      segs("subdivisions", 1, 1));
    } else if (kind == "quad") {
        shapes::quad(*mesh, positive("width", 1), positive("height", 1));
    } else if (kind == "road") {
        shapes::roadStrip(*mesh, positive("width", 14), positive("length", 100),
                          segs("segments", 10, 1), numOr(n, "tile", 0));
    } else {
        n.find("primitive")->fail("unknown primitive '" + kind + "'");
    }
    return mesh;
}

}  // namespace

namespace assets {

std::shared_ptr<Material> material(const std::string& path) {
    auto& cache = caches().materials;
    // A hit needs no running world; only a miss does, to find the file.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    World* w = World::currentOrNull();
    if (!w) return nullptr;
    try {
        DataNode doc = parseDataFile(w->resourcePath(path) + ".yaml");
        LoadContext ctx(*w, nullptr);
        // "props/crate" gives "crate". Without a slash rfind returns npos, and adding 1 wraps to
        // 0, so the whole path is the name.
        std::string name = path.substr(path.rfind('/') + 1);
        auto m = materialFrom(doc, ctx, name);
        cache.emplace(path, m);
        return m;
    } catch (const LoadError& e) {
        // The failure is not cached, so the next call reads the file again and logs again if it is
        // still bad.
        log::error(e.what());
        return nullptr;
    }
}

// Equal descriptions get the same mesh object, so a change made through one user shows in all of
// them. A bad description throws before anything is stored.
std::shared_ptr<Mesh> primitive(const DataNode& description) {
    std::string key;
    canonical(description, key);
    auto& cache = caches().meshes;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto mesh = buildPrimitive(description);
    cache.emplace(key, mesh);
    return mesh;
}

std::shared_ptr<Texture> texture(const std::string& path) {
    auto& cache = caches().textures;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    World* w = World::currentOrNull();
    if (!w) return nullptr;
    auto t = Texture::load(w->resourcePath(path));
    // A failed load is not remembered, so a later call tries the file again.
    if (t) cache.emplace(path, t);
    return t;
}

std::shared_ptr<Font> font(bool bold) {
    static std::shared_ptr<Font> fonts[2];
    static bool tried[2] = {false, false};
    int i = bold ? 1 : 0;
    // Unlike the other assets, a font is tried once per weight: after a failed load this keeps
    // returning null, and clearCaches() does not reset it.
    if (!tried[i]) {
        tried[i] = true;
        fonts[i] = Font::load(bold ? Font::kBoldPath : Font::kDefaultPath, 64);
    }
    return fonts[i];
}

// Drops only the caches' own references. Assets still in use live on, but later requests build new
// ones that are not shared with them.
void clearCaches() {
    caches().materials.clear();
    caches().meshes.clear();
    caches().textures.clear();
}

}  // namespace assets

void FieldCodec<std::shared_ptr<Material>>::decode(const DataNode& n, std::shared_ptr<Material>& v,
                                                   LoadContext& ctx) {
    if (n.isNull()) {
        v = nullptr;
        return;
    }
    if (n.isScalar()) {
        const std::string& path = n.asString();
        // A material named in a file is read once; every later use shares it.
        auto& cache = caches().materials;
        // The key is the bare path, as in assets::material(), so both routes return the same
        // object.
        if (auto it = cache.find(path); it != cache.end()) {
            v = it->second;
            return;
        }
        if (!ctx.world().templateExists(path)) n.fail("no material at '" + path + "'");
        try {
            DataNode doc = parseDataFile(ctx.world().resourcePath(path) + ".yaml");
            v = materialFrom(doc, ctx, path.substr(path.rfind('/') + 1));
            cache.emplace(path, v);
        } catch (const LoadError& e) {
            // Raised again on the referring node, so the message names the material's path along
            // with the reason inside its file.
            n.fail("bad material '" + path + "': " + e.what());
        }
        return;
    }
    // The prefix sets inline descriptions apart from paths in the shared map. Two equal inline
    // materials become one object, so changing it affects each user.
    std::string key = "inline:";
    canonical(n, key);
    auto& cache = caches().materials;
    if (auto it = cache.find(key); it != cache.end()) {
        v = it->second;
        return;
    }
    // "Material" is the name only if the description has none of its own.
    v = materialFrom(n, ctx, "Material");
    cache.emplace(key, v);
}

void FieldCodec<std::shared_ptr<Mesh>>::decode(const DataNode& n, std::shared_ptr<Mesh>& v,
                                               LoadContext&) {
    // Meshes come only from primitive descriptions; any other node that is not null fails in
    // buildPrimitive().
    v = n.isNull() ? nullptr : assets::primitive(n);
}

void FieldCodec<std::shared_ptr<Texture>>::decode(const DataNode& n, std::shared_ptr<Texture>& v,
                                                  LoadContext& ctx) {
    v = textureFrom(n, ctx);
}

}  // namespace ir
