/*
 * Keeps a scene's objects and components and moves them through time, one step() per frame. A step
 * advances the clocks, runs queued starts, slices scaled time into fixed physics steps, then runs
 * frame hooks, due calls, routines, tweens, late hooks and gui hooks, and closes with endFrame().
 * Components reach those hook lists through setLive(), which activation, enabling and destruction
 * go through. Destruction has two stages: objects and components are marked and their handles
 * released at once, but their memory waits in graveyards until reap(), so raw pointers held by
 * running loops stay readable. Removal from the hook, call and routine lists is likewise only a
 * mark, with the gaps closed once the loops are done. g_current and g_running name the world and
 * the routine now executing, and are put back after nested use.
 */
#include "platform/runtime/World.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <tuple>

#include "platform/runtime/FreeLists.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneLoader.h"
#include "platform/runtime/TemplatePool.h"
#include "platform/runtime/TemplatePrefetch.h"

namespace ir {

namespace detail {
// One started coroutine. `root` owns the outermost coroutine, while `active` is the one to resume,
// which differs when the wait happened further in. World holds records by unique_ptr, so the raw
// pointers in the per-owner lists and in g_running survive growth of the routine list.
struct RoutineRecord {
    RoutineId id;
    Ref<Component> owner;
    Name name;
    Routine root;
    std::coroutine_handle<> active;  // the innermost suspended coroutine
    // World time from which the routine may go on; ignored when waitFrame is set.
    double wake = 0;
    bool waitFrame = false;
    // Frame of the last wait. runRoutines() passes over the record until the frame number is
    // higher, so even a wait of zero seconds lasts until the next frame.
    std::int64_t suspendedFrame = 0;
    // Only a mark: the routine may be stopping itself, with its frame still executing, so
    // dropStoppedRoutines() does the real clean-up later.
    bool stopped = false;
    World* world = nullptr;
};

namespace {
// Set around each resume. Starting a routine from inside another nests, so startRoutine() saves
// the outer value and puts it back.
RoutineRecord* g_running = nullptr;
}

RoutineRecord* runningRoutine() {
    return g_running;
}

// Records where and until when a routine sleeps; runRoutines() does the waking. A negative time
// counts as zero. Waiting 0.5 seconds at time 2.0 in frame 100 gives wake 2.5, first checked in
// frame 101.
void suspendFor(RoutineRecord* record, std::coroutine_handle<> handle, float seconds, bool frame) {
    assert(record && "wait() awaited outside a routine started by a component");
    record->active = handle;
    record->wake = record->world->time() + std::max(0.0f, seconds);
    record->waitFrame = frame;
    record->suspendedFrame = record->world->frameCount();
}

namespace {
// Sizes are rounded up to this many bytes, so coroutines of nearly the same size can reuse each
// other's blocks.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 64;  // frames up to 4 KiB are kept; larger ones are rare
// Blocks kept for reuse go back to the heap when their thread ends.
struct FrameLists : FreeLists<kFrameClasses> {
    ~FrameLists() {
        drain([](void* frame) { ::operator delete(frame); });
    }
};
// One set per thread, so taking and giving blocks needs no lock.
thread_local FrameLists t_frames;
// Rounds up: 1 to 64 bytes give class 1, 65 gives 2, and 4096 gives 64.
std::size_t frameClass(std::size_t bytes) {
    return (bytes + kFrameGrain - 1) / kFrameGrain;
}
}  // namespace

// A new block gets the full size of its class, not just the bytes asked for, since it may later
// serve any frame of that class: 100 bytes fall in class 2 and allocate 128.
void* allocateRoutineFrame(std::size_t bytes) {
    const std::size_t k = frameClass(bytes);
    if (void* frame = t_frames.take(k)) return frame;
    return ::operator new(k* kFrameGrain);
}

// `bytes` has to be the size given at allocation, or the block would land in a list of another
// class. A block the list does not accept goes back to the heap.
void freeRoutineFrame(void* frame, std::size_t bytes) noexcept {
    if (!t_frames.give(frameClass(bytes), frame)) ::operator delete(frame);
}

// Finds the routine's name through g_running, so it has to be called while the routine is still
// being resumed; with no name or no running routine the message stands alone.
void routineThrew() {
    log::error("A routine ended with an exception" + (g_running && !g_running->name.empty()
                                                          ? " (" + g_running->name.str() + ")"
                                                          : std::string()));
}
}  // namespace detail

namespace {
World* g_current = nullptr;
// Slack for rounding in summed frame times: a call due at 0.1 still fires when the clock has added
// up to 0.0999999.
constexpr double kTimeEpsilon = 1e-6;
// Packs index and generation into one number: index 3, generation 2 gives 0x300000002. With the
// generation in the key, a new component in a reused slot does not inherit the routines of the one
// before.
std::uint64_t ownerKey(handles::Id id) {
    return std::uint64_t{id.index} << 32 | id.generation;
}
}  // namespace

// A new world becomes the current one and remembers its predecessor, which the destructor puts
// back. Nested worlds therefore have to end in the reverse order of their creation.
World::World(WorldConfig config)
    : config_(std::move(config)),
      previous_(g_current),
      pools_(std::make_unique<TemplatePools>(*this)) {
    // A frame length of zero or less would stop or reverse the clocks, so it falls back to 0.02
    // seconds.
    if (config_.frameSeconds <= 0) config_.frameSeconds = 0.02f;
    static std::uint64_t worlds = 0;
    serial_ = ++worlds;
    // Stream 0 belongs to the world itself; makeRng() hands out streams from 1 up.
    rng_.reseed(deriveSeed(config_.seed, 0));
    g_current = this;
}

// The order matters: roots are destroyed while hooks can still use the world, reap() then needs
// the pools for objects it may hand back, and the pools go only after the remaining objects are
// deleted.
World::~World() {
    inFrame_ = false;
    // Objects go without hooks running into a half-destroyed world: hooks see a live world.
    while (!roots_.empty()) destroyImmediate(roots_.back());
    reap();
    for (auto& r : routines_) r->root = Routine();
    routines_.clear();
    spareRoutines_.clear();
    routinesByOwner_.clear();
    spareOwners_.clear();
    for (SceneObject* o : objects_) delete o;
    objects_.clear();
    pools_.reset();
    // Subsystems are not owned and may outlive the world; with the pointer cleared, their
    // destructor does not call back into it.
    for (Subsystem* s : subsystems_) s->attachedTo_ = nullptr;
    g_current = previous_;
}

// Needs a live world; code that may run without one uses currentOrNull().
World& World::current() {
    assert(g_current && "no world is running");
    return *g_current;
}

World* World::currentOrNull() {
    return g_current;
}

// The counter goes up before use, so the first generator gets stream 1. Which stream a caller gets
// depends on the order of the calls.
Rng World::makeRng() {
    return Rng(deriveSeed(config_.seed, ++rngStreams_));
}

// --- objects ---

SceneObject* World::createObject(std::string name, SceneObject* parent) {
    auto* o = new SceneObject(*this, std::move(name));
    listObject(o);
    // A child of a tree still being built takes over building_ and stays inactive, so
    // attachComponent() runs no hooks on it until the tree is activated.
    if (parent) {
        o->parent_ = parent;
        o->building_ = parent->building_;
        parent->children_.push_back(o);
        o->activeInHierarchy_ = parent->activeInHierarchy_ && !parent->building_;
    } else {
        addRoot(o);
        o->activeInHierarchy_ = true;
    }
    return o;
}

std::size_t World::activeObjectCount() const {
    std::size_t n = 0;
    // Destroyed objects stay listed until reap(), hence the second test.
    for (const SceneObject* o : objects_)
        if (o->activeInHierarchy_ && !o->destroyed_) ++n;
    return n;
}

void World::addRoot(SceneObject* o) {
    roots_.push_back(o);
}

void World::removeRoot(SceneObject* o) {
    // From the back: the world and scene changes take roots off the end, one by one.
    auto it = std::find(roots_.rbegin(), roots_.rend(), o);
    // A reverse iterator's base() points one element past the one it names, so it is advanced
    // first: in {a, b, c} with c found, next(it).base() is the position of c.
    if (it != roots_.rend()) roots_.erase(std::next(it).base());
}

namespace {

// Where an object stands in scene order: its root's place among the roots, then its place
// among its parent's children at every level down.
void orderKey(const SceneObject* o, const std::vector<SceneObject*>& roots,
              std::vector<std::size_t>& key) {
    // Places are gathered from the object upwards and then reversed: child 2 of root 1 pushes 2,
    // then 1, and ends as {1, 2}. A parent's key {1} is a prefix of it and so compares as earlier.
    key.clear();
    for (; o->parent(); o = o->parent()) {
        const auto& siblings = o->parent()->children();
        key.push_back(static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), o) -
                                               siblings.begin()));
    }
    key.push_back(
        static_cast<std::size_t>(std::find(roots.begin(), roots.end(), o) - roots.begin()));
    std::reverse(key.begin(), key.end());
}

}  // namespace

// Picks the earliest match in scene order. The list under a name is in no useful order, because
// unindexName() fills gaps with the last entry, and it may be empty after its objects have gone.
SceneObject* World::firstNamed(std::string_view name, bool includeInactive) const {
    auto it = named_.find(name);
    if (it == named_.end()) return nullptr;
    SceneObject* best = nullptr;
    std::vector<std::size_t> bestKey, key;
    for (SceneObject* o : it->second) {
        if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
        if (includeInactive) {
            // Only what hangs in the scene: not an object still being built from its file.
            const SceneObject* top = o;
            while (top->parent()) top = top->parent();
            if (std::find(roots_.begin(), roots_.end(), top) == roots_.end()) continue;
        }
        if (!best) {
            best = o;
            continue;
        }
        // Keys cost a search at every level, so none is made until a second match turns up; a
        // unique name needs no key at all.
        if (bestKey.empty()) orderKey(best, roots_, bestKey);
        orderKey(o, roots_, key);
        if (std::lexicographical_compare(key.begin(), key.end(), bestKey.begin(), bestKey.end())) {
            best = o;
            // The winner's key is kept for the next comparison, and the old buffer is reused for
            // the next key.
            bestKey.swap(key);
        }
    }
    return best;
}

// A plain name goes through the name index; a path is searched depth first from the roots. For
// "car/wheel/rim" the first step is "car" and the rest "wheel/rim": a car without that rest is
// passed over and the search goes on below it and in later roots.
SceneObject* World::find(std::string_view path) const {
    std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) return firstNamed(path, false);
    std::string_view first = path.substr(0, slash);
    std::string_view rest = path.substr(slash + 1);
    // Every active object named like the first step is a candidate start.
    struct Walk {
        static SceneObject* run(SceneObject* o, std::string_view first, std::string_view rest) {
            // An inactive object cuts off its whole subtree as a place to start, since nothing
            // below it is active either.
            if (o->destroyed() || !o->activeInHierarchy()) return nullptr;
            // Only the first step must be active: the rest is a path below it, as inactive
            // objects waiting to be switched on are found ("track_jungle/Level2").
            if (o->name() == first)
                if (SceneObject* hit = o->find(rest)) return hit;
            for (SceneObject* c : o->children())
                if (SceneObject* f = run(c, first, rest)) return f;
            return nullptr;
        }
    };
    for (SceneObject* r : roots_)
        if (SceneObject* f = Walk::run(r, first, rest)) return f;
    return nullptr;
}

// Unlike find(), a path with a slash has to start at a root here. Several roots of one name are
// tried in turn until one has the rest of the path. A plain name prefers a root and only then
// falls back to the index for deeper objects.
SceneObject* World::findIncludingInactive(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (SceneObject* r : roots_) {
        if (r->destroyed() || r->name() != first) continue;
        if (slash == std::string_view::npos) return r;
        if (SceneObject* f = r->find(path.substr(slash + 1))) return f;
    }
    if (slash == std::string_view::npos) return firstNamed(path, true);
    return nullptr;
}

// Climbs to the top, requiring every level to be active and undestroyed and the top to be a listed
// root. Null gives false.
bool World::inScene(const SceneObject* o) const {
    for (; o; o = o->parent()) {
        if (o->destroyed() || !o->activeInHierarchy()) return false;
        if (!o->parent()) return std::find(roots_.begin(), roots_.end(), o) != roots_.end();
    }
    return false;
}

// Strict scene order, usable by std::sort: an object is not before itself. Both sides are raised
// to the same depth, then climbed together until they share a parent, and the one met first among
// that parent's children comes first. This avoids building keys as orderKey() does.
bool World::before(const SceneObject* a, const SceneObject* b) const {
    const auto depth = [](const SceneObject* o) {
        int d = 0;
        for (; o->parent(); o = o->parent()) ++d;
        return d;
    };
    int da = depth(a), db = depth(b);
    // An object comes before everything under it.
    for (; da > db; --da)
        if ((a = a->parent()) == b) return false;
    for (; db > da; --db)
        if ((b = b->parent()) == a) return true;
    if (a == b) return false;
    // At equal depth the two climbs meet at a common parent, or both at null when the objects hang
    // under different roots, in which case the root list decides.
    while (a->parent() != b->parent()) {
        a = a->parent();
        b = b->parent();
    }
    for (const SceneObject* s : a->parent() ? a->parent()->children() : roots_) {
        if (s == a) return true;
        if (s == b) return false;
    }
    return false;
}

// A single pass that keeps the earliest match, with no sorting, since the tag list itself is in no
// scene order.
SceneObject* World::findWithTag(std::string_view tag) const {
    SceneObject* first = nullptr;
    if (auto it = tagged_.find(tag); it != tagged_.end())
        for (SceneObject* o : it->second)
            if (inScene(o) && (!first || before(o, first))) first = o;
    return first;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    findAllWithTag(tag, out);
    return out;
}

void World::findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    const TagQuery query{tag, &out};
    findAllWithTags({&query, 1});
}

// Each result vector is cleared but keeps its capacity, so callers that ask every frame can reuse
// it. An unknown tag leaves its vector empty.
void World::findAllWithTags(std::span<const TagQuery> queries) const {
    for (const TagQuery& q : queries) {
        q.out->clear();
        const auto it = tagged_.find(q.tag);
        if (it == tagged_.end()) continue;
        for (SceneObject* o : it->second)
            if (inScene(o)) q.out->push_back(o);
        // unindexTag() moves the last entry into gaps, so the list has to be put in scene order
        // here.
        std::sort(q.out->begin(), q.out->end(),
                  [this](const SceneObject* a, const SceneObject* b) { return before(a, b); });
    }
}

// --- components and activation ---

void World::attachComponent(RuntimeKey, SceneObject& o, std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = &o;
    raw->handle_ = handles::acquire(raw);
    o.components_.push_back(std::move(c));
    // On an object that is inactive or being built the component is only stored; activateTree()
    // runs its create hook later because created_ is still unset.
    if (o.building_ || !o.activeInHierarchy_) return;
    // Set before the hook, so that an activation triggered from inside it does not run create a
    // second time.
    raw->created_ = true;
    if (auto fn = raw->class_->hooks().create) fn(raw);
    // The create hook may have disabled or destroyed the component or switched its object off, so
    // everything is checked again. Reading `raw` still works after destruction because its memory
    // waits for reap().
    if (raw->enabled_ && !raw->destroyed_ && o.activeInHierarchy_) setLive(*raw, true);
}

// The slot stored in the component is its index in the list, which lets remove() work without a
// search.
void World::HookList::add(Component* c, void (*fn)(Component*), int& slot) {
    slot = static_cast<int>(entries.size());
    entries.push_back({c, fn});
}

// Blanks the entry instead of erasing it, so a run() in progress and the slots of other components
// stay right. Slot -1 means not listed, which makes a second removal do nothing.
void World::HookList::remove(int& slot) {
    if (slot < 0) return;
    entries[static_cast<std::size_t>(slot)].c = nullptr;
    ++holes;
    slot = -1;
}

void World::HookList::run() {
    // Entries added while running belong to components started later: they wait a frame.
    const std::size_t n = entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Copied because the hook may add entries and move the vector's storage. An entry blanked
        // by an earlier hook of this run is skipped.
        Entry e = entries[i];
        if (e.c) e.fn(e.c);
    }
}

// Closes the gaps in order and rewrites each moved component's slot through the member pointer
// given. With {A, gap, C}, C moves to index 1 and its slot becomes 1. It must not run while run()
// is walking the list.
void World::HookList::compact(int Component::*slot) {
    if (holes == 0) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].c) continue;
        entries[out] = entries[i];
        entries[out].c->*slot = static_cast<int>(out);
        ++out;
    }
    entries.resize(out);
    holes = 0;
}

// The one switch between live and not live. live_ changes before the hooks are called, so a nested
// call with the same state returns at once. A component going live for the first time waits for
// runStarts(); one already started joins the hook lists directly.
void World::setLive(Component& c, bool live) {
    if (c.live_ == live) return;
    const ComponentHooks& h = c.class_->hooks();
    c.live_ = live;
    if (live) {
        if (h.activated) h.activated(&c);
        if (!c.live_) return;  // its own activation hook turned it off again
        if (c.started_) {
            if (h.frame) frameHooks_.add(&c, h.frame, c.frameSlot_);
            if (h.lateFrame) lateHooks_.add(&c, h.lateFrame, c.lateSlot_);
            if (h.physicsStep) physicsHooks_.add(&c, h.physicsStep, c.physicsSlot_);
            if (h.gui) guiHooks_.add(&c, h.gui, c.guiSlot_);
        } else if (!c.startQueued_) {
            // Cleared again by runStarts() when it takes the component from the queue.
            c.startQueued_ = true;
            pendingStart_.push_back(&c);
        }
    } else {
        // Leaves the lists before the deactivation hook runs; slots of -1, for hooks the class
        // lacks or a component not yet started, are ignored.
        frameHooks_.remove(c.frameSlot_);
        lateHooks_.remove(c.lateSlot_);
        physicsHooks_.remove(c.physicsSlot_);
        guiHooks_.remove(c.guiSlot_);
        if (h.deactivated) h.deactivated(&c);
    }
}

// Activates an object's own components first, then its children. Hooks may add components or
// children, hence the loops by index, and may destroy or deactivate the object itself, hence the
// tests after each call that stop the walk.
void World::activateTree(SceneObject& o) {
    o.activeInHierarchy_ = true;
    ObjectRef self(&o);
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->destroyed_) continue;
        // Create runs once in a component's life, the first time its object is active, even if the
        // component is disabled.
        if (!c->created_) {
            c->created_ = true;
            if (auto fn = c->class_->hooks().create) fn(c);
            if (!self || !o.activeInHierarchy_) return;
        }
        if (c->enabled_ && !c->destroyed_) setLive(*c, true);
        if (!self || !o.activeInHierarchy_) return;
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        SceneObject* child = o.children_[i];
        // A child with activeSelf_ off keeps its whole subtree off; one that a hook has already
        // activated is not walked again.
        if (child->activeSelf_ && !child->activeInHierarchy_ && !child->destroyed_)
            activateTree(*child);
        if (!self || !o.activeInHierarchy_) return;
    }
}

// Stops routines of every component here, live or not. Disabling a single component goes only
// through setLive(), so its routines go on; deactivating its object ends them.
void World::deactivateTree(SceneObject& o) {
    o.activeInHierarchy_ = false;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->live_) setLive(*c, false);
        stopRoutines(RuntimeKey{}, *c, 0, Name(), true);
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        SceneObject* child = o.children_[i];
        if (child->activeInHierarchy_) deactivateTree(*child);
    }
}

// Works out the state from the object's own flag and its parent's state, so both have to be up to
// date before the call. An object being built stays inactive whatever its flag says.
void World::onActiveChanged(RuntimeKey, SceneObject& o) {
    bool should = o.activeSelf_ && (!o.parent_ || o.parent_->activeInHierarchy_);
    if (o.building_) {
        o.activeInHierarchy_ = false;
        return;
    }
    if (should == o.activeInHierarchy_) return;
    if (should)
        activateTree(o);
    else
        deactivateTree(o);
}

// Before create has run, the change only needs to stand in enabled_, which attachComponent() and
// activateTree() read after the create hook.
void World::onEnabledChanged(RuntimeKey, Component& c) {
    SceneObject& o = *c.object_;
    if (o.building_ || !o.activeInHierarchy_ || !c.created_) return;
    setLive(c, c.enabled_);
}

// Runs in rounds, as a start may queue others. A chain longer than 64 rounds is cut, and what is
// left stays queued for the next call.
void World::runStarts() {
    // Starts may enable or create more components; those start in the same pass.
    for (int guard = 0; !pendingStart_.empty() && guard < 64; ++guard) {
        // The batch is swapped out so that components queued by start hooks go into the other
        // vector and do not disturb the loop.
        startBatch_.swap(pendingStart_);
        pendingStart_.clear();
        // In class order, creation order within a class: sorted on (order, place) in a kept
        // buffer, as a stable sort's own buffer would be one allocation per spawn.
        thread_local std::vector<std::tuple<int, std::size_t, Component*>> keys;
        keys.clear();
        for (std::size_t i = 0; i < startBatch_.size(); ++i)
            keys.emplace_back(startBatch_[i]->class_->startOrder(), i, startBatch_[i]);
        // The place in the batch breaks ties, so the pointers are never compared: (5,0), (0,1),
        // (5,2) sort to (0,1), (5,0), (5,2).
        std::sort(keys.begin(), keys.end());
        for (std::size_t i = 0; i < keys.size(); ++i) startBatch_[i] = std::get<2>(keys[i]);
        for (Component* c : startBatch_) {
            c->startQueued_ = false;
            // An earlier start in the batch may have destroyed this component or turned it off.
            // With startQueued_ already cleared, a later activation can queue it again.
            if (c->destroyed_ || !c->live_ || c->started_) continue;
            c->started_ = true;
            const ComponentHooks& h = c->class_->hooks();
            if (h.start) h.start(c);
            // A component that its own start turned off is not listed now; setLive() lists it when
            // it comes back, since started_ is set.
            if (c->destroyed_ || !c->live_) continue;
            if (h.frame) frameHooks_.add(c, h.frame, c->frameSlot_);
            if (h.lateFrame) lateHooks_.add(c, h.lateFrame, c->lateSlot_);
            if (h.physicsStep) physicsHooks_.add(c, h.physicsStep, c->physicsSlot_);
            if (h.gui) guiHooks_.add(c, h.gui, c->guiSlot_);
        }
        startBatch_.clear();
    }
}

// --- templates ---

bool World::templateExists(std::string_view path) const {
    // With an error code, a failed lookup gives false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(resourcePath(path) + ".yaml", ec);
}

namespace {
// Accepts only non-empty relative paths without ".." or control characters: "cars/red" passes,
// "../red" and "/red" do not. The cast to unsigned keeps UTF-8 bytes above 0x7F from counting as
// control characters where char is signed.
bool goodTemplatePath(std::string_view key) {
    const bool control = std::any_of(key.begin(), key.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    return !key.empty() && key.find("..") == std::string_view::npos && key.front() != '/' &&
           !control;
}
}  // namespace

// Returns the parsed tree from the cache, or reads and caches it. Failures are not cached, so a
// later call tries the file again; they give null, with the reason in `error` if the caller passed
// one.
std::shared_ptr<const DataNode> World::templateData(RuntimeKey, std::string_view path,
                                                    std::string* error) {
    std::string key(path);
    auto it = templates_.find(key);
    if (it != templates_.end()) return it->second;
    if (!goodTemplatePath(key)) {
        if (error) *error = "bad resource path '" + key + "'";
        return nullptr;
    }
    try {
        const std::string file = resourcePath(key) + ".yaml";
        auto data = std::make_shared<const DataNode>(prefetch_ ? prefetch_->take(key, file)
                                                               : parseDataFile(file));
        templates_.emplace(key, data);
        // The templates named inside this one are likely to be needed next; outside a scene load
        // this does nothing.
        prefetchTemplatesIn(*data);
        return data;
    } catch (const LoadError& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

// Only a hint, so it ignores bad paths without a word; templateData() reports them when the
// template is really asked for. Requests count only during a scene load, because the end of the
// load stops the reading ahead.
void World::prefetchTemplate(std::string_view path) {
    if (loadingScene_ == 0 || !goodTemplatePath(path)) return;
    std::string key(path);
    if (templates_.count(key)) return;
    if (!prefetch_) prefetch_ = std::make_unique<TemplatePrefetch>();
    prefetch_->request(key, resourcePath(key) + ".yaml");
}

void World::prefetchTemplatesIn(const DataNode& tree) {
    // Tested here as well to save walking the whole tree outside a load.
    if (loadingScene_ == 0) return;
    for (const std::string& path : templatesUsed(tree)) prefetchTemplate(path);
}

void World::prefetchTemplates(std::initializer_list<std::string_view> paths) {
    for (std::string_view path : paths) prefetchTemplate(path);
}

// Failure is logged and gives null, so callers need to check the result.
SceneObject* World::instantiate(std::string_view path) {
    std::string error;
    SceneObject* o = SceneLoader(*this).instantiate(path, nullptr, nullptr, nullptr, &error);
    if (!o) log::error("Cannot create \"" + std::string(path) + "\": " + error);
    return o;
}

SceneObject* World::instantiate(std::string_view path, Vec3 position, Quat rotation,
                                SceneObject* parent) {
    std::string error;
    SceneObject* o = SceneLoader(*this).instantiate(path, &position, &rotation, parent, &error);
    if (!o) log::error("Cannot create \"" + std::string(path) + "\": " + error);
    return o;
}

std::string World::scenePath(const std::string& name) const {
    return config_.contentRoot + "/scenes/" + name + ".yaml";
}

// Gives the path without its extension; callers add ".yaml".
std::string World::resourcePath(std::string_view path) const {
    return config_.contentRoot + "/resources/" + std::string(path);
}

// --- destruction ---

void World::destroy(SceneObject* o, float delay) {
    if (!o || o->destroyed_) return;
    if (delay > 0) {
        // Held by reference, not pointer, as the object may go sooner by other means. It is not
        // marked as queued, so until then its delayed calls still fire and an earlier destroy()
        // still works.
        delayedDestroy_.push_back({ObjectRef(o), clock_ + delay});
        return;
    }
    if (o->destroyQueued_) return;
    // Keeps the object from being queued twice, and also makes runCalls() drop its calls from now
    // on.
    o->destroyQueued_ = true;
    pendingDestroy_.push_back(ObjectRef(o));
}

void World::destroy(Component* c) {
    if (!c || c->destroyed_) return;
    // Components are few and rarely removed during play: do it now, hooks and all.
    destroyImmediate(c);
}

// Runs the deactivation hook, then the destroy hook, then takes the component off its object.
void World::destroyImmediate(Component* c) {
    if (!c || c->destroyed_) return;
    if (c->live_) setLive(*c, false);
    destroyComponentNow(*c);
    auto& list = c->object_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            // Moved out before the erase, which would otherwise delete a component that may have a
            // method on the stack.
            graveyard_.push_back(std::move(*it));
            list.erase(it);
            break;
        }
}

// destroyed_ is set first, so a nested call from a hook returns at once and startRoutine() refuses
// new routines. The destroy hook runs only if create did, and the handle is released after it, so
// references to the component still resolve inside the hook.
void World::destroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    stopRoutines(RuntimeKey{}, c, 0, Name(), true);
    // An empty list is retired here because no routine is left whose removal would do it. A list
    // with entries is retired by forgetRoutine() when the last one goes.
    if (auto owned = routinesByOwner_.find(ownerKey(c.handle_));
        owned != routinesByOwner_.end() && owned->second.empty())
        forgetOwner(owned);
    if (c.created_)
        if (auto fn = c.class_->hooks().destroy) fn(&c);
    handles::release(c.handle_);
}

void World::destroyImmediate(SceneObject* o) {
    if (!o || o->destroyed_) return;
    if (o->activeInHierarchy_) deactivateTree(*o);
    // A deactivation hook may already have destroyed the object.
    if (o->destroyed_) return;
    if (o->parent_) {
        auto& siblings = o->parent_->children_;
        auto it = std::find(siblings.begin(), siblings.end(), o);
        if (it != siblings.end()) siblings.erase(it);
        o->parent_ = nullptr;
    } else {
        removeRoot(o);
    }
    destroyTree(*o);
}

// Destroys the object's components before its children, so a destroy hook on the parent still
// finds the children, while a child's hook finds no parent. The child list is cleared in one go at
// the end, as it must not shrink during the walk.
void World::destroyTree(SceneObject& o) {
    if (o.pooled_) pools_->leaving(o);
    o.destroyed_ = true;
    for (auto& c : o.components_) destroyComponentNow(*c);
    for (SceneObject* child : o.children_) {
        child->parent_ = nullptr;
        destroyTree(*child);
    }
    o.children_.clear();
    handles::release(o.handle_);
    // Freed at the end of the frame so pointers held within this frame stay readable.
    objectGraveyard_.push_back(&o);
}

void World::indexTag(SceneObject* o) {
    auto& same = tagged_[o->tag_];
    o->tagSlot_ = same.size();
    same.push_back(o);
}

// Removes in constant time by moving the last entry into the gap: taking a out of {a, b, c} leaves
// {c, b} and sets c's slot to 0. The list is looked up by the current tag_, so this has to run
// before the tag changes.
void World::unindexTag(SceneObject* o) {
    auto it = tagged_.find(o->tag_);
    if (it == tagged_.end()) return;
    auto& same = it->second;
    const std::size_t i = o->tagSlot_;
    assert(i < same.size() && same[i] == o && "tag index out of step");
    same[i] = same.back();
    same[i]->tagSlot_ = i;
    same.pop_back();
}

// The slot belongs to the list of the current name; a rename has to call unindexName() before
// changing name_ and this afterwards.
void World::indexName(SceneObject* o) {
    auto& same = named_[o->name_];
    o->nameSlot_ = same.size();
    same.push_back(o);
}

// By the object's own slot: a search of the list made tearing down a million objects of one
// name take minutes.
void World::unindexName(SceneObject* o) {
    auto it = named_.find(o->name_);
    if (it == named_.end()) return;
    auto& same = it->second;
    const std::size_t i = o->nameSlot_;
    assert(i < same.size() && same[i] == o && "name index out of step");
    same[i] = same.back();
    same[i]->nameSlot_ = i;
    same.pop_back();
    // An emptied list stays: a name that comes and goes with every shot ("(Clone)" until the
    // gun renames its round) would cost an allocation each time.
}

void World::listObject(SceneObject* o) {
    o->worldIndex_ = objects_.size();
    objects_.push_back(o);
    indexName(o);
    indexTag(o);
}

// Fills the gap with the last object, as the name and tag lists do, so objects_ does not keep
// creation order.
void World::unlistObject(SceneObject* o) {
    unindexName(o);
    unindexTag(o);
    std::size_t i = o->worldIndex_;
    assert(i < objects_.size() && objects_[i] == o && "object list out of step");
    objects_[i] = objects_.back();
    objects_[i]->worldIndex_ = i;
    objects_.pop_back();
}

// The object leaves the world's lists in either case; after that it belongs to the pool if the
// pool keeps it, and is deleted otherwise.
void World::releaseObject(SceneObject* o) {
    unlistObject(o);
    if (o->pooled_ && pools_->keep(*o)) return;
    delete o;
}

// The hook lists, the start queue and the routines let go of their pointers before the graveyards
// are emptied; the other way round, they would read freed components.
void World::reap() {
    frameHooks_.compact(&Component::frameSlot_);
    lateHooks_.compact(&Component::lateSlot_);
    physicsHooks_.compact(&Component::physicsSlot_);
    guiHooks_.compact(&Component::guiSlot_);
    std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
    // The routine now on the stack, if there is one, is spared, because its frame is still
    // executing.
    dropStoppedRoutines(detail::g_running);
    graveyard_.clear();
    for (SceneObject* o : objectGraveyard_) releaseObject(o);
    objectGraveyard_.clear();
}

void World::surviveSceneChange(SceneObject* o) {
    if (!o) return;
    // The flag goes on the root, the only level loadSceneNow() looks at, so the whole tree around
    // the object survives.
    o->root()->surviveSceneChange_ = true;
}

// --- delayed calls ---

void World::scheduleCall(RuntimeKey, Component& c, Name op, float delay, float interval) {
    // Looked up now only to report a wrong name where it is scheduled; runCalls() looks the
    // operation up again when it fires.
    const OpInfo* info = c.class_->op(op);
    if (!info) {
        log::error("Cannot call \"" + op.str() + "\" later: " + c.class_->name() + " on \"" +
                   c.object_->name() + "\" has no such operation");
        return;
    }
    // An interval of -1 marks a call that fires once, while 0 repeats every frame in which the
    // clock moves. A negative delay counts as zero, and callOrder_ settles calls due at the same
    // time.
    calls_.push_back({Ref<Component>(&c), op, clock_ + std::max(0.0f, delay),
                      interval < 0 ? -1.0 : static_cast<double>(interval), callOrder_++, false});
}

// Only marks, since an operation fired by runCalls() may cancel others while that loop holds
// indices into calls_.
void World::cancelCalls(RuntimeKey, const Component& c, Name op, bool all) {
    for (Call& k : calls_)
        if (k.target.id() == c.handle_ && (all || k.op == op)) k.cancelled = true;
}

// An empty name asks for any pending call of the component.
bool World::hasCall(RuntimeKey, const Component& c, Name op) const {
    for (const Call& k : calls_)
        if (!k.cancelled && k.target.id() == c.handle_ && (op.empty() || k.op == op)) return true;
    return false;
}

// Collects the indices of due calls first, so a call scheduled by a fired operation waits for a
// later frame. Indices are used because such scheduling may move the storage of calls_.
void World::runCalls() {
    dueCalls_.clear();
    for (std::size_t i = 0; i < calls_.size(); ++i)
        if (!calls_[i].cancelled && calls_[i].due <= clock_ + kTimeEpsilon) dueCalls_.push_back(i);
    if (dueCalls_.empty()) return;
    std::sort(dueCalls_.begin(), dueCalls_.end(), [this](std::size_t a, std::size_t b) {
        const Call& x = calls_[a];
        const Call& y = calls_[b];
        return x.due != y.due ? x.due < y.due : x.order < y.order;
    });
    for (std::size_t i : dueCalls_) {
        // An operation fired earlier in this loop may have cancelled it.
        if (calls_[i].cancelled) continue;
        Component* c = calls_[i].target.get();
        // A call ends with its component, and with its object once destroy() was asked for.
        if (!c || c->object_->destroyQueued_) {
            calls_[i].cancelled = true;
            continue;
        }
        Name op = calls_[i].op;
        if (calls_[i].interval < 0) {
            // Marked before it fires, so the operation can schedule itself anew and hasCall() no
            // longer counts this one.
            calls_[i].cancelled = true;
        } else {
            // Each repeating call fires at most once a frame, catching up over later frames.
            calls_[i].due = std::max(calls_[i].due + calls_[i].interval, clock_ + kTimeEpsilon * 2);
        }
        if (const OpInfo* info = c->class_->op(op)) callOp(RuntimeKey{}, *c, *info, Value(), op);
    }
    std::erase_if(calls_, [](const Call& k) { return k.cancelled; });
}

// True means the argument suited the operation. For a routine it does not promise a start, as
// startRoutine() may still refuse an inactive object.
bool World::callOp(RuntimeKey, Component& c, const OpInfo& op, const Value& arg, Name name) {
    if (op.routine) {
        bool ok = true;
        Routine r = op.makeRoutine(c, arg, ok);
        if (ok) {
            startRoutine(RuntimeKey{}, c, std::move(r), name);
            return true;
        }
    } else if (op.call(c, arg)) {
        return true;
    }
    log::error("\"" + name.str() + "\" of " + c.class_->name() + " on \"" + c.object_->name() +
               "\" takes " + op.argKind + ", was given " + arg.kindName());
    return false;
}

void World::logMissingReceiver(RuntimeKey, const SceneObject& target, Name name) const {
    log::error("Message \"" + name.str() + "\" to \"" + target.name() + "\" has no receiver");
}

// --- routines ---

RoutineId World::startRoutine(RuntimeKey, Component& c, Routine r, Name name) {
    // 0 stands for "not started"; stopRoutines() treats it as no id.
    if (!r.valid() || c.destroyed_) return 0;
    if (!c.object_->activeInHierarchy_) {
        log::error("Routine \"" + name.str() + "\" not started: \"" + c.object_->name() +
                   "\" is inactive");
        return 0;
    }
    std::unique_ptr<detail::RoutineRecord> rec;
    // Finished records are reused, reset to their defaults first, to save an allocation per
    // routine.
    if (spareRoutines_.empty()) {
        rec = std::make_unique<detail::RoutineRecord>();
    } else {
        rec = std::move(spareRoutines_.back());
        spareRoutines_.pop_back();
        *rec = detail::RoutineRecord();
    }
    rec->id = nextRoutineId_++;
    rec->owner = Ref<Component>(&c);
    rec->name = name;
    rec->world = this;
    // Read before the next line moves the routine away.
    rec->active = r.handle();
    rec->root = std::move(r);
    detail::RoutineRecord* raw = rec.get();
    routines_.push_back(std::move(rec));
    // Listed under its owner before the first resume, so the routine can already be stopped during
    // its first stretch.
    routinesOf(ownerKey(c.handle_)).push_back(raw);
    detail::RoutineRecord* outer = detail::g_running;
    detail::g_running = raw;
    // The body runs here up to its first wait, so its first effects are visible when this method
    // returns.
    raw->active.resume();
    detail::g_running = outer;
    // One that ended without waiting is only marked; the next dropStoppedRoutines() removes it.
    if (raw->root.done()) raw->stopped = true;
    return raw->id;
}

// Matches all routines of the component, one id, or one name; id 0 and an empty name match
// nothing. Records are only marked, as the caller may be one of these routines.
void World::stopRoutines(RuntimeKey, const Component& c, RoutineId id, Name name, bool all) {
    auto owned = routinesByOwner_.find(ownerKey(c.handle_));
    if (owned == routinesByOwner_.end()) return;
    for (detail::RoutineRecord* r : owned->second) {
        if (r->stopped) continue;
        if (all || (id != 0 && r->id == id) || (!name.empty() && r->name == name))
            r->stopped = true;
    }
}

void World::forgetRoutine(const detail::RoutineRecord* r) {
    auto owned = routinesByOwner_.find(ownerKey(r->owner.id()));
    if (owned == routinesByOwner_.end()) return;
    std::erase(owned->second, r);
    // A live owner keeps its (empty) list: a gun starting a burst each second reuses it.
    if (owned->second.empty() && !r->owner.get()) forgetOwner(owned);
}

// Takes a retired map node when there is one, gives it the new key and puts it back in, so neither
// the node nor its vector's storage is allocated again.
std::vector<detail::RoutineRecord*>& World::routinesOf(std::uint64_t owner) {
    if (auto it = routinesByOwner_.find(owner); it != routinesByOwner_.end()) return it->second;
    if (spareOwners_.empty()) return routinesByOwner_[owner];
    RoutinesByOwner::node_type node = std::move(spareOwners_.back());
    spareOwners_.pop_back();
    node.key() = owner;
    return routinesByOwner_.insert(std::move(node)).position->second;
}

void World::componentLoaded(Component& c) {
    if (auto fn = c.class_->hooks().loaded) fn(&c);
    // Sets up the list while loading, so the first routine does not have to allocate it during
    // play.
    if (c.class_->startsRoutines()) routinesOf(ownerKey(c.handle_)).reserve(1);
}

// The list has to be empty, because the node with its vector goes to another owner later; both
// callers test for that.
void World::forgetOwner(RoutinesByOwner::iterator it) {
    spareOwners_.push_back(routinesByOwner_.extract(it));
}

void World::runRoutines() {
    // Routines started during the loop have already run their first stretch and are left out of
    // this pass.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        detail::RoutineRecord* r = routines_[i].get();
        if (r->stopped) continue;
        if (!r->owner.get()) {
            r->stopped = true;
            continue;
        }
        // Skips what already ran this frame: a routine that waited in frame 7 resumes in frame 8
        // at the earliest.
        if (r->suspendedFrame >= frame_) continue;
        if (!r->waitFrame && clock_ + kTimeEpsilon < r->wake) continue;
        detail::g_running = r;
        r->active.resume();
        detail::g_running = nullptr;
        if (r->root.done()) r->stopped = true;
    }
    dropStoppedRoutines(nullptr);
}

// Closes the gaps without changing the order, so routines keep resuming in the order they were
// started. `keep` is the routine still executing, whose frame must not be destroyed under it.
void World::dropStoppedRoutines(const detail::RoutineRecord* keep) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        std::unique_ptr<detail::RoutineRecord>& r = routines_[i];
        if (r->stopped && r.get() != keep) {
            forgetRoutine(r.get());
            // Lets go of the coroutine frame now, instead of holding it while the record waits for
            // reuse.
            r->root = Routine();
            spareRoutines_.push_back(std::move(r));
        } else {
            if (kept != i) routines_[kept] = std::move(r);
            ++kept;
        }
    }
    routines_.resize(kept);
}

// --- scenes ---

void World::loadScene(std::string name) {
    // Only noted here; endFrame() makes the change, so the current scene finishes its frame. Of
    // several requests in one frame the last wins.
    pendingScene_ = std::move(name);
    sceneRequested_ = true;
}

// Builds the new scene completely before touching the old one, so a failed load leaves the old
// roots and sceneName_ as they were.
bool World::loadSceneNow(const std::string& name, std::string* error) {
    // What was read ahead and not used is dropped with the load: a later use reads the file
    // as it then stands.
    struct Loading {
        // Counts loads because they may nest; only the end of the outermost one stops the reading
        // ahead. As a destructor it also covers the early return.
        World& w;
        explicit Loading(World& world) : w(world) { ++w.loadingScene_; }
        ~Loading() {
            if (--w.loadingScene_ == 0 && w.prefetch_) w.prefetch_->stop();
        }
    } loading(*this);
    std::string why;
    std::vector<SceneObject*> built;
    if (!SceneLoader(*this).buildScene(name, built, &why)) {
        if (error) *error = why;
        return false;
    }
    for (Subsystem* s : subsystems_) s->sceneUnloading(*this);
    // Copied, as destroyImmediate() takes roots out of roots_ during the loop.
    std::vector<SceneObject*> old = roots_;
    for (SceneObject* r : old)
        if (!r->surviveSceneChange_) destroyImmediate(r);
    sceneName_ = name;
    // Activated only now, when the old roots are gone apart from those marked to survive.
    SceneLoader(*this).activateScene(built);
    for (Subsystem* s : subsystems_) s->sceneLoaded(*this);
    return true;
}

void World::changeScene() {
    // Cleared before loading, so a request made by a hook during the load is kept for the end of
    // the next frame.
    sceneRequested_ = false;
    std::string error;
    if (!loadSceneNow(pendingScene_, &error)) {
        // Makes run() stop before its next step.
        fatalError_ = error;
        log::error(error);
    }
}

// --- the frame ---

void World::setTimeScale(float scale) {
    // Written as a negation so that NaN is refused too. A scale of 0 is allowed: it halts the
    // clock, delayed calls, timed waits and physics, while frame hooks and realTime_ go on.
    if (!(scale >= 0)) {
        log::error("Time scale must not be negative");
        return;
    }
    timeScale_ = scale;
}

// attachedTo_ is null if the world ended first.
Subsystem::~Subsystem() {
    if (attachedTo_) attachedTo_->removeSubsystem(this);
}

// A subsystem belongs to one world at a time. Adding it again to the same world moves it to the
// end of the calling order.
void World::addSubsystem(Subsystem* s) {
    if (s->attachedTo_) s->attachedTo_->removeSubsystem(s);
    s->attachedTo_ = this;
    subsystems_.push_back(s);
}

void World::removeSubsystem(Subsystem* s) {
    if (s->attachedTo_ == this) s->attachedTo_ = nullptr;
    std::erase(subsystems_, s);
}

// Makes this world current for the whole frame, then restores the one before, so worlds can be
// stepped in turn or from inside one another.
void World::step() {
    World* outer = g_current;
    g_current = this;
    inFrame_ = true;

    const float dt = config_.frameSeconds;
    realTime_ += dt;
    deltaTime_ = dt * timeScale_;
    clock_ += deltaTime_;
    // Moves a fifth of the way to the new value each frame: from 0.02 towards 0.04 gives 0.024.
    // The first frame has nothing to smooth and takes its delta as it is.
    smoothDelta_ = frame_ == 0 ? deltaTime_ : smoothDelta_ + (deltaTime_ - smoothDelta_) * 0.2f;

    for (Subsystem* s : subsystems_) s->frameBegin(*this);
    runStarts();

    // Scaled time is saved up and spent in fixed slices. If the slice were 0.02, a delta of 0.05
    // would run two and carry 0.01 into the next frame.
    physicsAccum_ += deltaTime_;
    while (physicsAccum_ >= kPhysicsStep - kTimeEpsilon) {
        physicsAccum_ -= kPhysicsStep;
        inPhysics_ = true;
        physicsHooks_.run();
        for (Subsystem* s : subsystems_) s->physicsStep(*this, kPhysicsStep);
        inPhysics_ = false;
        // Components created in this slice get their start before the next slice or the frame
        // hooks.
        runStarts();
    }
    // The slack in the loop test can leave a tiny negative rest.
    if (physicsAccum_ < 0) physicsAccum_ = 0;

    // From here on no starts are run, so a component created by these hooks, calls or routines
    // starts in the next frame. Late hooks come after everything that may move objects in this
    // frame.
    frameHooks_.run();
    runCalls();
    runRoutines();
    for (Subsystem* s : subsystems_) s->tweens(*this);
    lateHooks_.run();
    for (Subsystem* s : subsystems_) s->guiBegin(*this);
    guiHooks_.run();
    endFrame();

    // Raised last, so everything in the frame, destruction included, sees one number, which the
    // waits of routines rely on.
    ++frame_;
    inFrame_ = false;
    g_current = outer;
}

void World::endFrame() {
    // Destruction can queue more destruction (hooks); drain until quiet.
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i)
        if (SceneObject* o = pendingDestroy_[i].get()) destroyImmediate(o);
    pendingDestroy_.clear();
    if (!delayedDestroy_.empty()) {
        // By index, as a destroy hook may add further delayed entries. Entries that were carried
        // out are emptied, and the erase below drops them.
        for (std::size_t i = 0; i < delayedDestroy_.size(); ++i)
            if (delayedDestroy_[i].due <= clock_ + kTimeEpsilon) {
                if (SceneObject* o = delayedDestroy_[i].object.get()) destroyImmediate(o);
                delayedDestroy_[i].object = ObjectRef();
            }
        std::erase_if(delayedDestroy_, [](const DelayedDestroy& d) { return !d.object; });
    }
    if (sceneRequested_) changeScene();
    for (Subsystem* s : subsystems_) s->frameEnd(*this);
    // Last, so the subsystems' frameEnd() can still read what was destroyed in this frame.
    reap();
}

// The error is tested before each step, so a failed scene change ends the run early.
void World::run(int frames) {
    for (int i = 0; i < frames && fatalError_.empty(); ++i) step();
}

}  // namespace ir
