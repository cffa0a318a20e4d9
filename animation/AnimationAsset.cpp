/*
 * Builds sprite assets from parsed data nodes and keeps one shared copy per file. Load and the
 * field codec look in the same cache first, then parse the file and hand it to FromData, which
 * reads the sheet size and materials before the events because frames are checked against both. A
 * breach of the format throws LoadError at the node concerned: Load turns that into a log line and
 * null, while the codec reports it as an error of the file that named the asset. Failed loads are
 * not cached, so the next request reads the file again.
 */
#include "animation/AnimationAsset.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/render/Assets.h"
#include "platform/runtime/LoadContext.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace ir::anim {

namespace {

// The keys of a map that must be one.
void requireMap(const DataNode& map, std::initializer_list<std::string_view> allowed,
                const char* what) {
    if (!map.isMap()) map.fail(std::string("expected ") + what + " (a map)");
    map.checkKeys(allowed, what);
}

// Keyed by the resolved file name including ".yaml", which both loading paths must build the same
// way to share an entry. The map holds owning pointers, so an asset stays loaded even when no
// component uses it.
std::map<std::string, std::shared_ptr<AnimationAsset>>& cache() {
    static std::map<std::string, std::shared_ptr<AnimationAsset>> c;
    return c;
}

std::array<float, 2> pair(const DataNode& n, const char* what) {
    if (!n.isSequence() || n.items.size() != 2) n.fail(std::string("expected ") + what);
    return {n.items[0].asFloat(), n.items[1].asFloat()};
}

// Far past any texture; a cast of a larger float to int is undefined.
constexpr float kMaxPixels = 1 << 20;

// Accepts 12.0 and refuses 12.5, infinities and NaN. The range test has to come before the cast;
// the limit itself, 1048576, still passes.
int whole(const DataNode& n, float v) {
    if (!std::isfinite(v) || v != std::floor(v)) n.fail("expected whole pixels");
    if (std::fabs(v) > kMaxPixels) {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f pixels is out of range (at most %.0f)", v,
                      kMaxPixels);
        n.fail(text);
    }
    return static_cast<int>(v);
}

// Takes one name or number, or a list whose values are combined with OR: [EVENT_LOOP,
// EVENT_REVERSE] gives 1 | 4096 = 4097. An empty list gives 0, which is EVENT_ONCE.
AnimationFlags flagsFrom(const DataNode& n) {
    auto one = [](const DataNode& item) {
        for (const auto& [name, value] : enumNames(AnimationFlags{}))
            if (item.scalar == name) return value;
        // Names are tried first, so only unquoted text that starts with a digit is read as a
        // number; a quoted "4" or a negative number ends in the failure below. The cast matters
        // because isdigit is undefined for negative char values.
        if (!item.quoted && !item.scalar.empty() &&
            (std::isdigit(static_cast<unsigned char>(item.scalar[0])) != 0))
            return item.asInt();
        std::string expected;
        for (const auto& [name, value] : enumNames(AnimationFlags{}))
            expected += (expected.empty() ? "" : ", ") + std::string(name);
        item.fail("expected a number or flag names (" + expected + "), found '" + item.scalar +
                  "'");
    };
    if (n.isScalar()) return static_cast<AnimationFlags>(one(n));
    if (!n.isSequence()) n.fail("expected a list of flag names");
    int bits = 0;
    for (const DataNode& item : n.items) {
        if (!item.isScalar()) item.fail("expected a flag name");
        bits |= one(item);
    }
    return static_cast<AnimationFlags>(bits);
}

Animation2DFrame frameFrom(const DataNode& n, std::array<int, 2> sheet, int materials) {
    requireMap(
        n, {"rect", "position", "anchor", "scale", "angle", "material", "name", "opacity", "wav"},
        "a frame");
    const DataNode* rectNode = n.find("rect");
    if (!rectNode) n.fail("a frame needs rect: [left, top, width, height]");
    if (!rectNode->isSequence() || rectNode->items.size() != 4)
        rectNode->fail("expected rect: [left, top, width, height] in pixels");
    const float left = rectNode->items[0].asFloat(), top = rectNode->items[1].asFloat();
    const float w = rectNode->items[2].asFloat(), h = rectNode->items[3].asFloat();
    // Written as a negated test so that NaN, which compares false with everything, is refused
    // along with zero and negative sizes.
    if (!(w > 0 && h > 0)) rectNode->fail("a frame's width and height must be positive");
    // Touching the edge is allowed: on a 256-pixel-wide sheet, left 224 with width 32 ends exactly
    // at 256 and passes.
    if (left < 0 || top < 0 || left + w > static_cast<float>(sheet[0]) ||
        top + h > static_cast<float>(sheet[1]))
        rectNode->fail("the rectangle lies outside the " + std::to_string(sheet[0]) + " x " +
                       std::to_string(sheet[1]) + " sheet");
    const DataNode* posNode = n.find("position");
    if (!posNode) n.fail("a frame needs position: [x, y] in screen pixels");
    const auto pos = pair(*posNode, "position: [x, y]");
    // The default centre is cut to whole pixels, so a sprite 33 wide gets anchor x 16. An anchor
    // given in the file must already be whole.
    std::array<int, 2> anchor{static_cast<int>(w / 2), static_cast<int>(h / 2)};
    if (const DataNode* a = n.find("anchor")) {
        const auto v = pair(*a, "anchor: [x, y]");
        anchor = {whole(*a, v[0]), whole(*a, v[1])};
    }
    std::array<float, 2> scale{1, 1};
    if (const DataNode* s = n.find("scale")) scale = pair(*s, "scale: [x, y]");
    float angle = 0;
    if (const DataNode* a = n.find("angle")) angle = a->asFloat();
    int material = 0;
    if (const DataNode* m = n.find("material")) {
        material = m->asInt();
        // Only an index written in the file is checked. With an empty material list, "material: 0"
        // is refused, while a frame that leaves the key out keeps index 0.
        if (material < 0 || material >= materials)
            m->fail("no material " + std::to_string(material) + " (the asset has " +
                    std::to_string(materials) + ")");
    }
    int opacity = 100;
    if (const DataNode* o = n.find("opacity")) opacity = o->asInt();
    std::string name, wav;
    if (const DataNode* v = n.find("name")) name = v->asString();
    if (const DataNode* v = n.find("wav")) wav = v->asString();
    return Animation2DFrame(material, name, opacity, scale[0], scale[1], angle, anchor[0],
                            anchor[1], wav, whole(*posNode, pos[0]), whole(*posNode, pos[1]),
                            sheet[0], sheet[1], w, h, left, top);
}

}  // namespace

const Animation2DEvent& AnimationAsset::operator[](int eventId) const {
    if (const Animation2DEvent* e = find(eventId)) return *e;
    // Static, so the reference returned for a bad id stays valid after the call, and callers can
    // read an event without a null check.
    static const Animation2DEvent kNone;
    log::error("AnimationAsset '" + path_ + "': no event " + std::to_string(eventId) + " (it has " +
               std::to_string(eventCount()) + ")");
    return kNone;
}

const Animation2DEvent* AnimationAsset::find(int eventId) const {
    // The negative test must precede the cast to size_t, which would turn -1 into a huge index.
    if (eventId < 0 || eventId >= eventCount()) return nullptr;
    return &Events[static_cast<std::size_t>(eventId)];
}

std::shared_ptr<AnimationAsset> AnimationAsset::FromData(const DataNode& doc, LoadContext& ctx,
                                                         std::string path) {
    requireMap(doc, {"importSettings", "sheet", "materials", "events"}, "an animation asset");
    // The asset stays local until everything has been read, so an exception part way through drops
    // it and no caller sees a half-filled one.
    auto asset = std::make_shared<AnimationAsset>();
    asset->path_ = std::move(path);
    if (const DataNode* s = doc.find("importSettings"))
        FieldCodec<Animation2DImportSettings>::decode(*s, asset->ImportSettings, ctx);
    const DataNode* sheetNode = doc.find("sheet");
    if (!sheetNode) doc.fail("an animation asset needs sheet: [width, height] in pixels");
    const auto sv = pair(*sheetNode, "sheet: [width, height]");
    const std::array<int, 2> sheet{whole(*sheetNode, sv[0]), whole(*sheetNode, sv[1])};
    if (sheet[0] < 1 || sheet[1] < 1) sheetNode->fail("a sheet's size must be positive");
    if (const DataNode* m = doc.find("materials"))
        FieldCodec<std::vector<std::shared_ptr<Material>>>::decode(*m, asset->Materials, ctx);
    // Taken after the materials are decoded, as the upper bound for the material index of each
    // frame; without the key it is 0.
    const int materials = static_cast<int>(asset->Materials.size());
    const DataNode* events = doc.find("events");
    if (!events || !events->isSequence()) doc.fail("an animation asset needs a list of events");
    for (const DataNode& e : events->items) {
        requireMap(e, {"fps", "flags", "frames"}, "an event");
        Animation2DEvent ev;
        if (const DataNode* f = e.find("fps"))
            ev.Fps = f->asFloat();
        else
            e.fail("an event needs fps (frames per second)");
        // Without flags, the event keeps the default its own type sets.
        if (const DataNode* f = e.find("flags")) ev.Flags = flagsFrom(*f);
        const DataNode* frames = e.find("frames");
        if (!frames || !frames->isSequence() || frames->items.empty())
            e.fail("an event needs a list of frames");
        for (const DataNode& f : frames->items) ev.Frames.push_back(frameFrom(f, sheet, materials));
        asset->Events.push_back(std::move(ev));
    }
    return asset;
}

std::shared_ptr<AnimationAsset> AnimationAsset::Load(const std::string& resourcePath) {
    World* w = World::currentOrNull();
    if (!w) {
        log::error("AnimationAsset: no world to load '" + resourcePath + "' from");
        return nullptr;
    }
    const std::string file = w->resourcePath(resourcePath) + ".yaml";
    auto& c = cache();
    if (auto it = c.find(file); it != c.end()) return it->second;
    try {
        DataNode doc = parseDataFile(file);
        LoadContext ctx(*w, nullptr);
        // The asset remembers the short resource path for messages, while the cache uses the
        // resolved file name.
        auto asset = FromData(doc, ctx, resourcePath);
        c.emplace(file, asset);
        return asset;
    } catch (const LoadError& e) {
        log::error(e.what());
        return nullptr;
    }
}

void AnimationAsset::ClearCache() {
    // Drops only the cache's share: components that hold an asset keep it, and the next request
    // for the same path builds a separate object.
    cache().clear();
}

}  // namespace ir::anim

namespace ir {

void FieldCodec<std::shared_ptr<anim::AnimationAsset>>::decode(
    const DataNode& n, std::shared_ptr<anim::AnimationAsset>& v, LoadContext& ctx) {
    // An explicit null in the file is a valid value and clears the field without touching the
    // cache.
    if (n.isNull()) {
        v = nullptr;
        return;
    }
    const std::string& path = n.asString();
    // Checked before the cache, so a path the world does not know is refused at the node that
    // names it even if an asset was loaded earlier.
    if (!ctx.world().templateExists(path)) n.fail("no animation asset at '" + path + "'");
    const std::string file = ctx.world().resourcePath(path) + ".yaml";
    auto& c = anim::cache();
    if (auto it = c.find(file); it != c.end()) {
        v = it->second;
        return;
    }
    try {
        DataNode doc = parseDataFile(file);
        LoadContext inner(ctx.world(), nullptr);
        v = anim::AnimationAsset::FromData(doc, inner, path);
    } catch (const LoadError& e) {
        // Wraps the inner message, so the error carries both the place that names the asset and
        // the place inside the asset that is wrong. It throws, so the insertion below runs only
        // after a successful load.
        n.fail("bad animation asset '" + path + "': " + e.what());
    }
    c.emplace(file, v);
}

}  // namespace ir
