/*
 * Turns parsed data files into live object trees, for whole scenes and for single templates.
 * Building comes first: buildObject creates objects without activating them, fills their fields
 * and queues references, and LoadContext::resolve fills those in once the tree is complete. Only
 * then are components told they are loaded, roots registered and trees activated, by activateScene
 * for a scene and by instantiate for a spawn. Errors in the data travel as LoadError up to the
 * build methods, which discard what created_ lists and report a message. Only that discard empties
 * created_, so one loader serves one load.
 */
#include "platform/runtime/SceneLoader.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <unordered_map>

#include "platform/runtime/LoadContext.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TemplatePool.h"
#include "platform/runtime/World.h"

namespace ir {

namespace {
constexpr int kMaxTemplateDepth = 16;
// What one file may make the game build. GamePlay, the largest scene, holds about 15,000
// objects; seven templates of ten includes each would make ten million.
constexpr std::size_t kMaxObjectsPerLoad = 200000;
constexpr std::size_t kMaxSpawnedPerFrame = 200000;
// A template whose component spawns it again as it is created recurses once per object.
constexpr int kMaxNestedSpawns = 64;

std::size_t countTree(const SceneObject& o) {
    std::size_t n = 1;
    for (const SceneObject* c : o.children()) n += countTree(*c);
    return n;
}

std::string baseName(std::string_view path) {
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A single number fills all three axes, so a scale of 2 reads as (2, 2, 2).
Vec3 readVec3(const DataNode& n) {
    if (n.isScalar()) {
        float s = n.asFloat();
        return {s, s, s};
    }
    if (!n.isSequence() || n.items.size() != 3) n.fail("expected a list of 3 numbers");
    return {n.items[0].asFloat(), n.items[1].asFloat(), n.items[2].asFloat()};
}

// SceneObject::find for all the references of a file: a parent with many children has them
// indexed by name the first time a path passes through it, so that many references below one
// parent stay linear. Nothing is destroyed while a file loads, so the index stays true.
class PathFinder {
  public:
    // Walks the path step by step from `from`: empty steps and '.' stay put, '..' goes to the
    // parent, and a missing step ends the walk with null. '../Wheel' from a Body under a Car looks
    // for Wheel among the Car's children.
    SceneObject* find(SceneObject* from, std::string_view path) {
        SceneObject* at = from;
        while (!path.empty() && at) {
            const std::size_t slash = path.find('/');
            const std::string_view step = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
            if (step.empty() || step == ".") continue;
            at = step == ".." ? at->parent() : child(*at, step);
        }
        return at;
    }

  private:
    static constexpr std::size_t kIndexedFrom = 16;

    SceneObject* child(const SceneObject& parent, std::string_view name) {
        const std::vector<SceneObject*>& children = parent.children();
        if (children.size() < kIndexedFrom) {
            for (SceneObject* c : children)
                if (!c->destroyed() && c->name() == name) return c;
            return nullptr;
        }
        auto [names, made] = index_.try_emplace(&parent);
        if (made)
            for (SceneObject* c : children)
                if (!c->destroyed()) names->second.try_emplace(c->name(), c);  // first one wins
        auto found = names->second.find(name);
        return found == names->second.end() ? nullptr : found->second;
    }

    // The inner keys are views into the objects' names, so no name may change while a finder is in
    // use.
    std::unordered_map<const SceneObject*, std::unordered_map<std::string_view, SceneObject*>>
        index_;
};
}  // namespace

void LoadContext::resolve() {
    // The scene's roots by name, in file order, made once: many references into a scene of
    // many objects stay linear.
    std::unordered_map<std::string_view, std::vector<SceneObject*>> rootsByName;
    if (sceneRoots_ && !fixups_.empty())
        for (SceneObject* r : *sceneRoots_) rootsByName[r->name()].push_back(r);
    PathFinder finder;
    auto fromRoots = [&](std::string_view path) -> SceneObject* {
        const std::size_t slash = path.find('/');
        auto named = rootsByName.find(path.substr(0, slash));
        if (named == rootsByName.end()) return nullptr;
        // Roots may share a name, so each is tried: for 'Car/Wheel' a first Car without a Wheel
        // gives way to the next Car.
        for (SceneObject* r : named->second) {
            SceneObject* t =
                slash == std::string_view::npos ? r : finder.find(r, path.substr(slash + 1));
            if (t) return t;
        }
        return nullptr;
    };
    for (auto& f : fixups_) {
        const std::string& path = f.pathNode.scalar;
        SceneObject* target = nullptr;
        if (!f.base || (!path.empty() && path.front() == '/')) referredToScene_ = true;
        if (!path.empty() && path.front() == '/') {
            // An absolute path: from the scene's objects, also inside a template.
            std::string rest = path.substr(1);
            target = fromRoots(rest);
            // A template load sets no scene roots, so its absolute paths are answered by the
            // world; in a scene load the new roots go first.
            if (!target) target = world_.findIncludingInactive(rest);
        } else if (f.base) {
            target = finder.find(f.base, path);
        } else {
            target = fromRoots(path);
        }
        if (!target) f.pathNode.fail("no object at '" + path + "'");
        f.set(target, f.pathNode);
    }
    fixups_.clear();
}

// Counts the objects of nested templates too, since they are created through the same loader.
void SceneLoader::checkObjectBudget(const DataNode& node) const {
    if (created_.size() >= kMaxObjectsPerLoad)
        node.fail("more than " + std::to_string(kMaxObjectsPerLoad) +
                  " objects from one file and its templates");
}

// Returns an empty string when the spawn may go ahead. The count is checked before building, so
// the spawn that crosses the limit still succeeds: with 199,999 objects spent, a template of 500
// is let through and the next spawn of the frame is refused.
std::string SceneLoader::spawnRefusal() const {
    const World::SpawnBudget& b = world_.spawns_;
    if (b.nested >= kMaxNestedSpawns)
        return "spawns nested " + std::to_string(kMaxNestedSpawns) +
               " deep (does a template spawn itself as it is created?)";
    if (b.frame == world_.frameCount() && b.objects >= kMaxSpawnedPerFrame)
        return "more than " + std::to_string(kMaxSpawnedPerFrame) + " objects spawned in frame " +
               std::to_string(b.frame);
    return "";
}

// Enters the object in the world's list and its name and tag indexes, but neither as a root nor as
// active: the caller links or registers it. building_ stays set until finishBuilding.
SceneObject* SceneLoader::createDetached(std::string name) {
    auto* o = new SceneObject(world_, std::move(name));
    o->building_ = true;
    o->worldIndex_ = world_.objects_.size();
    world_.objects_.push_back(o);
    world_.indexName(o);
    world_.indexTag(o);
    created_.push_back(o);
    return o;
}

// Adds components in file order, each given as a bare type name or as a map of one type to its
// fields. A null list adds nothing, and null fields leave the component as it was created.
void SceneLoader::applyComponents(SceneObject& o, const DataNode& list, LoadContext& ctx) {
    if (list.isNull()) return;
    if (!list.isSequence()) list.fail("expected a list of components");
    for (const DataNode& item : list.items) {
        const DataNode* fields = nullptr;
        const DataNode* typeNode = &item;
        std::string type;
        if (item.isScalar()) {
            type = item.scalar;
        } else if (item.isMap() && item.entries.size() == 1) {
            type = item.entries[0].first;
            fields = &item.entries[0].second;
            typeNode = fields;
        } else {
            item.fail("expected a component: 'Type' or 'Type: {field: value}'");
        }
        const ComponentClass* cls = ComponentClass::find(type);
        if (!cls) typeNode->fail("unknown component '" + type + "'");
        Component* c = o.addComponent(*cls);
        if (!fields || fields->isNull()) continue;
        if (!fields->isMap()) fields->fail("expected the fields of " + type + " as a map");
        for (const auto& [key, value] : fields->entries) {
            // Accepted for any type ahead of its own fields, and written straight to the member
            // since activation comes later.
            if (key == "enabled") {
                c->enabled_ = value.asBool();
                continue;
            }
            const FieldInfo* f = cls->field(key);
            if (!f) {
                std::string names;
                for (const FieldInfo* fi : cls->fields())
                    names += (names.empty() ? "" : ", ") + fi->name;
                value.fail(type + " has no field '" + key + "'" +
                           (names.empty() ? std::string(" (it has no fields)")
                                          : " (fields: enabled, " + names + ")"));
            }
            f->decode(*c, value, ctx);
        }
    }
}

// A node with a template is built by recursing into the template's data, after which the node's
// own keys are laid over the result: a position replaces the template's, while components and
// children are added to it. Objects are created only in the other branch. `depth` counts nested
// templates, not levels of children.
SceneObject* SceneLoader::buildObject(const DataNode& node, SceneObject* parent, LoadContext& ctx,
                                      int depth, const std::string* forcedName) {
    if (!node.isMap())
        node.fail(std::string("expected an object (a map), found ") + node.kindName());
    node.checkKeys({"name", "tag", "layer", "active", "position", "rotation", "scale",
                    "surviveSceneChange", "components", "children", "template"},
                   "an object");
    SceneObject* o = nullptr;
    if (const DataNode* t = node.find("template")) {
        if (depth >= kMaxTemplateDepth) t->fail("templates nested deeper than 16");
        const std::string& path = t->asString();
        std::string error;
        auto data = world_.templateData(RuntimeKey{}, path, &error);
        if (!data) t->fail("cannot use template '" + path + "': " + error);
        const DataNode* nameNode = node.find("name");
        // Without a name of its own the object takes the last part of the path: 'cars/Truck'
        // becomes 'Truck'.
        std::string name = nameNode ? nameNode->asString() : baseName(path);
        // Inside a template, references start at its own root.
        SceneObject* savedBase = ctx.base();
        o = buildObject(*data, parent, ctx, depth + 1, &name);
        // Restored before this node's own components and children are read, so their references
        // start from the base in force before the include.
        ctx.setBase(savedBase);
    } else {
        std::string name;
        if (forcedName)
            name = *forcedName;
        else if (const DataNode* n = node.find("name"))
            name = n->asString();
        else
            node.fail("an object needs a name");
        checkObjectBudget(node);
        o = createDetached(name);
        if (parent) {
            o->parent_ = parent;
            parent->children_.push_back(o);
        }
        // Only a template's root is given a name by the caller; the objects below it then share it
        // as the base of their references.
        if (depth > 0 && forcedName) ctx.setBase(o);
    }
    if (const DataNode* n = node.find("tag")) o->setTag(n->asString());
    if (const DataNode* n = node.find("layer")) {
        int layer = n->asInt();
        if (layer < 0 || layer > 31) n->fail("a layer is 0 to 31");
        o->layer_ = layer;
    }
    if (const DataNode* n = node.find("active")) o->activeSelf_ = n->asBool();
    if (const DataNode* n = node.find("position")) o->localPosition_ = readVec3(*n);
    if (const DataNode* n = node.find("rotation")) o->localRotation_ = quatFromEuler(readVec3(*n));
    if (const DataNode* n = node.find("scale")) o->localScale_ = readVec3(*n);
    if (const DataNode* n = node.find("surviveSceneChange")) {
        if (parent && n->asBool()) n->fail("only a root object can survive a scene change");
        o->surviveSceneChange_ = n->asBool();
    }
    o->markPlacementDirty();
    if (const DataNode* n = node.find("components")) applyComponents(*o, *n, ctx);
    if (const DataNode* n = node.find("children")) {
        if (!n->isSequence()) n->fail("expected a list of child objects");
        for (const DataNode& child : n->items) buildObject(child, o, ctx, depth, nullptr);
    }
    return o;
}

void SceneLoader::discardCreated() {
    for (SceneObject* o : created_)
        if (!o->parent_ && !o->destroyed_) world_.destroyTree(*o);
    created_.clear();
}

bool SceneLoader::buildFromData(const DataNode& doc, std::vector<SceneObject*>& roots,
                                std::string* error) {
    LoadContext ctx(world_, nullptr);
    // Holds a pointer to the caller's vector, which the loop below fills before resolve reads it.
    // A reference may thus name an object further down the file.
    ctx.setSceneRoots(&roots);
    try {
        if (!doc.isMap()) doc.fail("expected a scene: a map with 'objects'");
        doc.checkKeys({"objects"}, "a scene");
        const DataNode* objects = doc.find("objects");
        if (!objects) doc.fail("a scene needs 'objects'");
        if (!objects->isSequence() && !objects->isNull())
            objects->fail("expected a list of objects");
        for (const DataNode& n : objects->items) {
            ctx.setBase(nullptr);
            roots.push_back(buildObject(n, nullptr, ctx, 0, nullptr));
        }
        ctx.resolve();
        return true;
    } catch (const LoadError& e) {
        if (error) *error = e.what();
        discardCreated();
        roots.clear();
        return false;
    }
}

bool SceneLoader::buildScene(const std::string& name, std::vector<SceneObject*>& roots,
                             std::string* error) {
    // A scene is given by a bare name, not a path. The test for empty must come first, as front()
    // needs a character.
    if (name.empty() || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name.front() == '.') {
        if (error) *error = "There is no scene named \"" + name + "\"";
        return false;
    }
    std::string path = world_.scenePath(name);
    DataNode doc;
    try {
        // With an error code, exists() returns false on failure instead of throwing
        // filesystem_error, which the LoadError handler would not catch.
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            if (error) *error = "There is no scene named \"" + name + "\" (" + path + ")";
            return false;
        }
        doc = parseDataFile(path);
    } catch (const LoadError& e) {
        if (error) *error = e.what();
        return false;
    }
    world_.prefetchTemplatesIn(doc);
    return buildFromData(doc, roots, error);
}

bool SceneLoader::buildSceneText(const std::string& text, const std::string& fileName,
                                 std::vector<SceneObject*>& roots, std::string* error) {
    try {
        DataNode doc = parseData(text, fileName);
        return buildFromData(doc, roots, error);
    } catch (const LoadError& e) {
        if (error) *error = e.what();
        return false;
    }
}

// Parents come before children, so a component told it is loaded may have children that are still
// marked as building. Call it only once references are resolved.
void SceneLoader::finishBuilding(SceneObject* o) {
    o->building_ = false;
    for (const auto& c : o->components_) world_.componentLoaded(*c);
    for (SceneObject* c : o->children()) finishBuilding(c);
}

// All roots are finished and registered before the first is activated, so hooks that run on
// activation meet the whole scene rather than the part before them.
void SceneLoader::activateScene(const std::vector<SceneObject*>& roots) {
    world_.pools_->warmFor(roots);
    for (SceneObject* r : roots) {
        finishBuilding(r);
        world_.addRoot(r);
    }
    for (SceneObject* r : roots) {
        // Hooks of an earlier root may have destroyed this one.
        ObjectRef ref(r);
        if (ref && r->activeSelf_) world_.activateTree(*r);
    }
}

SceneObject* SceneLoader::buildTemplate(std::string_view path, LoadContext& ctx,
                                        std::string* error) {
    auto data = world_.templateData(RuntimeKey{}, path, error);
    if (!data) return nullptr;
    std::string name = baseName(path) + "(Clone)";
    SceneObject* root = nullptr;
    try {
        root = buildObject(*data, nullptr, ctx, 1, &name);
        ctx.resolve();
    } catch (const LoadError& e) {
        if (error) *error = e.what();
        discardCreated();
        return nullptr;
    }
    return root;
}

// Leaves the tree marked as building, unregistered and inactive, and hands over the list of
// objects made for it. On failure the out parameters other than `error` stay as they were.
SceneObject* SceneLoader::buildPrototype(std::string_view path, std::vector<SceneObject*>& objects,
                                         bool* refersToScene, std::string* error) {
    LoadContext ctx(world_, nullptr);
    SceneObject* root = buildTemplate(path, ctx, error);
    if (!root) return nullptr;
    objects = created_;
    *refersToScene = ctx.referredToScene();
    return root;
}

// Takes a tree from the pool or builds one, then attaches, places and activates it in that order,
// so activation hooks already see the parent and position. Refusal is decided first, before
// anything is built.
SceneObject* SceneLoader::instantiate(std::string_view path, const Vec3* position,
                                      const Quat* rotation, SceneObject* parent,
                                      std::string* error) {
    if (std::string why = spawnRefusal(); !why.empty()) {
        if (error) *error = why;
        return nullptr;
    }
    std::size_t made = 0;
    SceneObject* root = world_.pools_->take(path);
    if (root) {
        // A pooled tree was not made by this loader, so created_ cannot give its size.
        made = countTree(*root);
    } else {
        LoadContext ctx(world_, nullptr);
        root = buildTemplate(path, ctx, error);
        if (!root) return nullptr;
        finishBuilding(root);
        made = created_.size();
        world_.pools_->warmForTemplate(path, *root);
    }
    World::SpawnBudget& spent = world_.spawns_;
    // A new frame starts from zero objects but keeps the nesting depth, since the spawns around
    // this one have yet to count themselves out.
    if (spent.frame != world_.frameCount()) spent = {world_.frameCount(), 0, spent.nested};
    spent.objects += made;
    if (parent && !parent->destroyed()) {
        root->parent_ = parent;
        parent->children_.push_back(root);
    } else {
        world_.addRoot(root);
    }
    if (rotation) root->setRotation(*rotation);
    if (position) root->setPosition(*position);
    root->markPlacementDirty();
    // Under an inactive parent the tree stays dormant even when its own flag is set.
    bool should = root->activeSelf_ && (!root->parent_ || root->parent_->activeInHierarchy_);
    if (should) {
        ++spent.nested;  // the creation hooks may spawn in turn
        world_.activateTree(*root);
        --spent.nested;
    }
    return root;
}

}  // namespace ir
