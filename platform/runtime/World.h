#pragma once
// The world: every scene object, the frame loop, time, the run's generators, delayed calls,
// routines, scene loading and templates. One world runs at a time; game code reaches it through
// World::current() or through its objects.
//
// One game frame, in order:
//   subsystems' frame begin (input) → starts due → physics steps of 0.02 s from an accumulator of
//   scaled time (physics-step hooks, then each subsystem's step: simulate, contacts) → starts due
//   → frame hooks → delayed calls due → routines due → subsystems' tween phase → late-frame hooks
//   → GUI pass → end of frame (destruction, scene change, settings flush).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/DataNode.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Name.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/WorldSlots.h"

namespace ir {

class LoadContext;
class TemplatePrefetch;
class TemplatePools;

// A platform module that takes part in the frame (input, physics, tweens, audio, settings).
class Subsystem {
  public:
    // A subsystem that goes before its world leaves the world's list: the world may still call
    // its subsystems while it tears its objects down.
    virtual ~Subsystem();
    virtual void frameBegin(World&) {}
    virtual void physicsStep(World&, float /*stepSeconds*/) {}
    virtual void tweens(World&) {}
    virtual void guiBegin(World&) {}  // before the GUI hooks: a GUI recorder starts afresh
    virtual void frameEnd(World&) {}
    // Before the objects of the old scene go, and after those of the new one are in place.
    virtual void sceneUnloading(World&) {}
    virtual void sceneLoaded(World&) {}

  private:
    friend class World;
    World* attachedTo_ = nullptr;
};

// Opens the engine-internal members of World. Only the runtime's own classes can make one, so
// the compiler keeps game code to the Component and SceneObject members.
class RuntimeKey {
    friend class World;
    friend class Component;
    friend class SceneObject;
    friend class SceneLoader;
    RuntimeKey() = default;
};

struct WorldConfig {
    std::string contentRoot;  // folder holding scenes/ and resources/
    std::uint64_t seed = 1;
    float frameSeconds = 0.02f;  // real seconds per game frame
};

class World {
  public:
    static constexpr float kPhysicsStep = 0.02f;

    explicit World(WorldConfig config);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static World* currentOrNull();

    const WorldConfig& config() const { return config_; }
    Rng& rng() { return rng_; }
    // A new generator of its own stream, for components that keep one.
    Rng makeRng();

    // --- objects ---
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    const std::vector<SceneObject*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size() - objectGraveyard_.size(); }
    std::size_t activeObjectCount() const;
    // An active object by name, or by path "a/b/c" whose first step is any active object named
    // "a" (the steps below it may be inactive). Searched in hierarchy order.
    SceneObject* find(std::string_view nameOrPath) const;
    // As find, inactive objects included; a path's first step must be a root.
    SceneObject* findIncludingInactive(std::string_view path) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    // The same into `out` (emptied first), keeping its storage: for a query made every frame.
    void findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
    // Several tags at once: each query's list is emptied, then filled as findAllWithTag would
    // fill it. Tags are indexed: a query costs the objects carrying the tag, not the scene.
    struct TagQuery {
        std::string_view tag;
        std::vector<SceneObject*>* out;
    };
    void findAllWithTags(std::span<const TagQuery> queries) const;
    template <class T>
    T* findComponent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const;

    // Creates an object tree from the template at resources/PATH.yaml, named after the file
    // with "(Clone)". A bad template is logged and nothing is created.
    SceneObject* instantiate(std::string_view resourcePath);
    SceneObject* instantiate(std::string_view resourcePath, Vec3 position, Quat rotation,
                             SceneObject* parent = nullptr);
    bool templateExists(std::string_view resourcePath) const;
    // While a scene loads, starts reading these templates on worker threads, for code that
    // will instantiate them as the scene is created; at other times does nothing.
    void prefetchTemplates(std::initializer_list<std::string_view> resourcePaths);
    // The pools that instantiate() takes pooled templates from (see TemplatePool.h).
    TemplatePools& templatePools() { return *pools_; }

    // Destruction at the end of this frame (or after `delay` seconds of scaled time).
    void destroy(SceneObject* object, float delay = 0);
    void destroy(Component* component);
    // Destruction now: hooks run (deactivated, then destroy), handles go dead at once.
    void destroyImmediate(SceneObject* object);
    void destroyImmediate(Component* component);
    void surviveSceneChange(SceneObject* root);

    // --- scenes ---
    // Replaces the scene at the end of this frame.
    void loadScene(std::string name);
    // Replaces the scene now; false (with the message in `error`) when the file is refused.
    bool loadSceneNow(const std::string& name, std::string* error = nullptr);
    const std::string& sceneName() const { return sceneName_; }
    // Set when a scene requested during play was refused; the application ends with it.
    const std::string& fatalError() const { return fatalError_; }
    std::string scenePath(const std::string& name) const;
    std::string resourcePath(std::string_view path) const;  // resources/PATH (no extension)

    // --- frame ---
    void step();
    void run(int frames);

    // Time (see Time.h for the meaning of each).
    float deltaTime() const { return inPhysics_ ? kPhysicsStep * timeScale_ : deltaTime_; }
    float unscaledDeltaTime() const { return config_.frameSeconds; }
    float smoothDeltaTime() const { return smoothDelta_; }
    double time() const { return clock_; }
    double unscaledTime() const { return realTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale);
    std::int64_t frameCount() const { return frame_; }
    // Unique to this world in the process (addresses are reused), for caches keyed by world.
    std::uint64_t serial() const { return serial_; }
    // 0..1 through the current physics step, for drawing between two game frames.
    float physicsAccumulator() const { return static_cast<float>(physicsAccum_); }

    // Subsystems run in the order added. The world does not own them.
    // A subsystem belongs to one world at a time; adding it again moves it here.
    void addSubsystem(Subsystem* s);
    void removeSubsystem(Subsystem* s);
    template <class T>
    T* findSubsystem() const {
        for (Subsystem* s : subsystems_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }

    // Per-world state of game modules; it goes with the world, after its objects.
    WorldSlots& slots() { return slots_; }
    const WorldSlots& slots() const { return slots_; }

    // Hooks of components that take part in drawing or the GUI pass, for the render module.
    template <class F>
    void forEachGuiComponent(F&& f) const;

    // The engine's own side: SceneObject, Component and the loader call these with a
    // RuntimeKey, which game code cannot make; it uses their public members instead.
    void onActiveChanged(RuntimeKey, SceneObject& object);
    void onEnabledChanged(RuntimeKey, Component& c);
    void scheduleCall(RuntimeKey, Component& c, Name op, float delay, float interval);
    void cancelCalls(RuntimeKey, const Component& c, Name op, bool all);
    bool hasCall(RuntimeKey, const Component& c, Name op) const;
    RoutineId startRoutine(RuntimeKey, Component& c, Routine r, Name name);
    void stopRoutines(RuntimeKey, const Component& c, RoutineId id, Name name, bool all);
    bool callOp(RuntimeKey, Component& c, const OpInfo& op, const Value& arg, Name name);
    void attachComponent(RuntimeKey, SceneObject& o, std::unique_ptr<Component> c);
    void logMissingReceiver(RuntimeKey, const SceneObject& target, Name name) const;
    std::shared_ptr<const DataNode> templateData(RuntimeKey, std::string_view resourcePath,
                                                 std::string* error = nullptr);

  private:
    friend class SceneLoader;
    friend class SceneObject;
    friend class TemplatePools;
    struct HookList {
        struct Entry {
            Component* c;
            void (*fn)(Component*);
        };
        std::vector<Entry> entries;
        std::size_t holes = 0;
        void add(Component* c, void (*fn)(Component*), int& slot);
        void remove(int& slot);
        void run();
        void compact(int Component::*slot);
    };
    struct Call {
        Ref<Component> target;
        Name op;
        double due;
        double interval;  // < 0: once
        std::uint64_t order;
        bool cancelled;
    };
    struct DelayedDestroy {
        ObjectRef object;
        double due;
    };

    void setLive(Component& c, bool live);
    void activateTree(SceneObject& o);
    void deactivateTree(SceneObject& o);
    void runStarts();
    void runCalls();
    void runRoutines();
    void forgetRoutine(const detail::RoutineRecord* r);
    // Ends the stopped routines but `keep` (the one running, if any); their records are reused.
    void dropStoppedRoutines(const detail::RoutineRecord* keep);
    void endFrame();
    void destroyTree(SceneObject& o);
    void destroyComponentNow(Component& c);
    void releaseObject(SceneObject* o);
    // Into and out of the world's lists of objects (all, by name).
    void listObject(SceneObject* o);
    void unlistObject(SceneObject* o);
    void changeScene();
    void addRoot(SceneObject* o);
    void removeRoot(SceneObject* o);
    void reap();

    WorldConfig config_;
    World* previous_;
    Rng rng_;
    std::uint64_t rngStreams_ = 0;

    std::vector<SceneObject*> objects_;  // owned
    std::vector<SceneObject*> roots_;
    // Every object by name, so a search by name need not walk the scene (thousands of objects).
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::vector<SceneObject*>, NameHash, std::equal_to<>> named_;
    void indexName(SceneObject* o);
    void unindexName(SceneObject* o);
    // Every object by tag: a few dozen carry the tags searched each frame, among thousands.
    std::unordered_map<std::string, std::vector<SceneObject*>, NameHash, std::equal_to<>> tagged_;
    void indexTag(SceneObject* o);
    void unindexTag(SceneObject* o);
    // Whether `o` is active and hangs under a root, nothing on the way destroyed.
    bool inScene(const SceneObject* o) const;
    // Whether `a` comes before `b` in scene order (depth first from the roots).
    bool before(const SceneObject* a, const SceneObject* b) const;
    // The first object named `name` in scene order (depth first from the roots), active in the
    // scene unless `includeInactive`; destroyed ones never.
    SceneObject* firstNamed(std::string_view name, bool includeInactive) const;
    HookList frameHooks_, lateHooks_, physicsHooks_, guiHooks_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;
    std::vector<Call> calls_;
    std::vector<std::size_t> dueCalls_;
    std::uint64_t callOrder_ = 0;
    std::vector<std::unique_ptr<detail::RoutineRecord>> routines_;
    std::vector<std::unique_ptr<detail::RoutineRecord>> spareRoutines_;
    // Each component's routines (by handle), so that stopping them, which every deactivation
    // does, looks at that component's routines only.
    using RoutinesByOwner = std::unordered_map<std::uint64_t, std::vector<detail::RoutineRecord*>>;
    RoutinesByOwner routinesByOwner_;
    // Entries of owners that are gone, kept with their lists' storage for the next owners: each
    // round or burst that starts a routine would otherwise allocate one.
    std::vector<RoutinesByOwner::node_type> spareOwners_;
    std::vector<detail::RoutineRecord*>& routinesOf(std::uint64_t owner);
    // Read from a file or handed out by a pool: its onLoaded hook, and room for the routines
    // its class can start, so that the first one started in play does not allocate.
    void componentLoaded(Component& c);
    void forgetOwner(RoutinesByOwner::iterator it);
    RoutineId nextRoutineId_ = 1;
    std::vector<ObjectRef> pendingDestroy_;
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<std::unique_ptr<Component>> graveyard_;  // components destroyed during a frame
    std::vector<SceneObject*> objectGraveyard_;
    std::vector<Subsystem*> subsystems_;
    std::unordered_map<std::string, std::shared_ptr<const DataNode>> templates_;
    // Only while a scene loads (loadingScene_ > 0): the templates it names, read ahead.
    std::unique_ptr<TemplatePrefetch> prefetch_;
    int loadingScene_ = 0;
    void prefetchTemplate(std::string_view resourcePath);
    void prefetchTemplatesIn(const DataNode& tree);
    std::unique_ptr<TemplatePools> pools_;

    std::string sceneName_;
    std::string pendingScene_;
    bool sceneRequested_ = false;
    std::string fatalError_;

    float timeScale_ = 1.0f;
    float deltaTime_ = 0;
    float smoothDelta_ = 0;
    double clock_ = 0;
    double realTime_ = 0;
    double physicsAccum_ = 0;
    std::int64_t frame_ = 0;
    std::uint64_t serial_ = 0;
    bool inPhysics_ = false;
    bool inFrame_ = false;
    // What spawning has spent (SceneLoader's budgets): objects made by spawns in `frame`, and
    // spawns under way inside one another (a spawn in a creation hook).
    struct SpawnBudget {
        std::int64_t frame = -1;
        std::size_t objects = 0;
        int nested = 0;
    } spawns_;
    WorldSlots slots_;
};

template <class T>
T* World::findComponent(bool includeInactive) const {
    for (SceneObject* r : roots_)
        if (T* t = r->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> World::findComponents(bool includeInactive) const {
    std::vector<T*> out;
    for (SceneObject* r : roots_) {
        auto part = r->getComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

template <class F>
void World::forEachGuiComponent(F&& f) const {
    for (const auto& e : guiHooks_.entries)
        if (e.c) f(*e.c);
}

}  // namespace ir
