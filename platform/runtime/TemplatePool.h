#pragma once
// Pools of object trees made from one template each, so that what a fight spawns by the hundred
// (rounds, shells, explosions) is not built from its file and freed again every time.
//
// A pooled template is first read into a prototype that never joins the scene. Each instance is
// a tree of the same shape whose components are constructed afresh when it is taken, get every
// field from the prototype (references into the tree follow the copy) and run their hooks as a
// new object's would; its objects take new handles, so what still refers to the last use
// resolves to nothing. Destroyed, it goes back to its pool at the end of the frame, as a fresh
// object would be freed then; a part of it destroyed first (with its own parts) waits in the
// pool's keeping for the rest. An instance whose shape changed in play (a part moved elsewhere,
// a component removed) is freed instead; components added in play are destroyed as on any
// object, their storage kept for the next use to add again.
//
// Which templates are pooled, and how many of each are made when a scene loads, is declared by
// the component fields that name them (ClassBuilder::pooled). A pool that runs dry doubles (as a
// vector grows, so reaching new peaks costs a few frames' allocations, not one every record) and
// says so in a debug line.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ir {

class World;
class SceneObject;
class Component;
class ComponentClass;
struct PoolEntry;  // one instance of a pooled template

class TemplatePools {
  public:
    explicit TemplatePools(World& world);
    ~TemplatePools();
    TemplatePools(const TemplatePools&) = delete;
    TemplatePools& operator=(const TemplatePools&) = delete;

    // Makes `path` pooled (when its template can be: it must read and must not refer to the
    // scene's objects) with at least `count` instances. False when it cannot be pooled.
    bool warm(std::string_view path, int count);
    // Warms the templates that the pooled fields of these trees' components name, inactive
    // objects included, and those the warmed templates name in turn.
    void warmFor(const std::vector<SceneObject*>& trees);
    // The same for a template just built from its file, the first time it is.
    void warmForTemplate(std::string_view path, const SceneObject& root);

    // A pooled instance of `path`, ready as a freshly built tree (no hook has run, not in the
    // scene yet), or null when `path` is not pooled.
    SceneObject* take(std::string_view path);

    // Instances of `path` made so far, and how many of them wait in the pool.
    std::size_t made(std::string_view path) const;
    std::size_t waiting(std::string_view path) const;

    // The world's side. An object of an instance is being destroyed: its root with the tree
    // intact sends the instance home, anything else breaks it.
    void leaving(SceneObject& o);
    // At the end of the frame: true when `o` is kept by its pool (its components destructed in
    // their storage), false when it is to be freed as any object.
    bool keep(SceneObject& o);
    // Storage kept from a component of `cls` that play added to this object of an instance in
    // an earlier use (a gun marks each round it fires), or null.
    void* keptStorage(SceneObject& o, const ComponentClass& cls);

    struct Pool;  // one template's

  private:
    Pool* find(std::string_view path) const;
    Pool* make(std::string_view path);
    PoolEntry* grow(Pool& pool);
    void growTo(Pool& pool, std::size_t count);  // made so far, at least; the new ones wait
    void reset(Pool& pool, PoolEntry& e);
    // Members from..to of `e` (a part with its own parts) in the shape and with the components
    // they were made with, but for parts that left early.
    bool intact(const PoolEntry& e, std::size_t from, std::size_t to) const;
    static std::size_t indexOf(const PoolEntry& e, const SceneObject& o);
    void warmTree(const SceneObject& o, std::unordered_map<std::string, int>& wanted) const;

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const;
    };
    World& world_;
    std::unordered_map<std::string, std::unique_ptr<Pool>, Hash, std::equal_to<>> pools_;
    std::unordered_map<std::string, bool, Hash, std::equal_to<>> scanned_;
};

}  // namespace ir
