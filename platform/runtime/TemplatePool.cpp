#include "platform/runtime/TemplatePool.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "platform/runtime/Component.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneLoader.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

namespace {
// However many fields name one template, a scene starts with no more than this many of it.
constexpr int kMostWarmed = 64;
}  // namespace

struct PoolEntry {
    enum class State { Free, InUse, Returning, Broken };
    TemplatePools::Pool* pool = nullptr;
    std::vector<SceneObject*> members;  // the prototype's order: parents before children
    std::vector<void*> storage;         // each component's, in the prototype's order
    std::vector<Component*> live;       // the components constructed in it while in use
    // Storage of components that play added, kept for the next use to add again.
    struct Extra {
        std::size_t member;
        const ComponentClass* cls;
        void* storage;
    };
    std::vector<Extra> extras;
    State state = State::Free;
    // Per member: gone with its part before the root went (a flash that ends first), and in
    // the pool's keeping (unlisted, its components destructed).
    std::vector<char> early, held;
    std::size_t kept = 0;  // members held, while in use or returning
};

struct TemplatePools::Pool {
    std::string path;
    bool usable = false;
    std::vector<SceneObject*> proto;                  // built, never in the scene
    std::vector<std::size_t> parent;                  // each member's parent, by index
    std::vector<std::size_t> subtreeEnd;              // past each member's last descendant
    std::vector<const Component*> protoComponents;    // all members' components in order
    std::vector<std::size_t> firstComponent;          // per member, into protoComponents
    std::vector<std::unique_ptr<PoolEntry>> entries;  // every instance ever made
    std::vector<PoolEntry*> free;
    // The most components each member has had in a use (those play adds included), and the
    // most storage of added ones an instance has kept: instances made later get room for them.
    std::vector<std::size_t> mostComponents;
    std::size_t mostExtras = 0;
};

std::size_t TemplatePools::Hash::operator()(std::string_view s) const {
    return std::hash<std::string_view>{}(s);
}

TemplatePools::TemplatePools(World& world) : world_(world) {}

TemplatePools::~TemplatePools() {
    for (auto& [path, pool] : pools_) {
        for (auto& e : pool->entries) {
            for (const PoolEntry::Extra& x : e->extras) ::operator delete(x.storage);
            // The rest were freed as objects, or are still in play (leaked, as a part moved out
            // and never destroyed would be).
            for (std::size_t i = 0; i < e->members.size(); ++i) {
                if (!e->held[i]) continue;
                delete e->members[i];
                for (std::size_t k = pool->firstComponent[i]; k < pool->firstComponent[i + 1]; ++k)
                    ::operator delete(e->storage[k]);
            }
        }
        for (SceneObject* o : pool->proto) delete o;
    }
}

TemplatePools::Pool* TemplatePools::find(std::string_view path) const {
    auto it = pools_.find(path);
    return it == pools_.end() ? nullptr : it->second.get();
}

TemplatePools::Pool* TemplatePools::make(std::string_view path) {
    auto [it, made] = pools_.emplace(std::string(path), std::make_unique<Pool>());
    Pool& p = *it->second;
    if (!made) return &p;
    p.path = std::string(path);
    std::string error;
    bool outside = false;
    SceneObject* root = SceneLoader(world_).buildPrototype(path, p.proto, &outside, &error);
    if (!root) {
        log::debug("\"" + p.path + "\" is not pooled: " + error);
        return &p;
    }
    for (SceneObject* o : p.proto) world_.unlistObject(o);
    if (outside) {
        // Resolved against the scene as it is now, not as it will be when one is spawned.
        log::debug("\"" + p.path + "\" is not pooled: it refers to the scene's objects");
        return &p;
    }
    p.usable = true;
    for (std::size_t i = 0; i < p.proto.size(); ++i) {
        std::size_t parent = 0;
        if (i > 0)
            parent = static_cast<std::size_t>(
                std::find(p.proto.begin(), p.proto.begin() + static_cast<std::ptrdiff_t>(i),
                          p.proto[i]->parent_) -
                p.proto.begin());
        assert((i == 0 || parent < i) && "a prototype lists parents before children");
        p.parent.push_back(parent);
        p.firstComponent.push_back(p.protoComponents.size());
        for (const auto& c : p.proto[i]->components_) p.protoComponents.push_back(c.get());
    }
    p.firstComponent.push_back(p.protoComponents.size());
    for (std::size_t i = 0; i < p.proto.size(); ++i) {
        std::size_t end = i + 1;  // members are in depth-first order: a subtree is a run
        while (end < p.proto.size() && p.parent[end] >= i && p.parent[end] < end) {
            std::size_t a = p.parent[end];
            while (a > i) a = p.parent[a];
            if (a != i) break;
            ++end;
        }
        p.subtreeEnd.push_back(end);
    }
    std::unordered_map<std::string, int> wanted;
    warmTree(*root, wanted);
    for (const auto& [named, count] : wanted) warm(named, count);
    return &p;
}

bool TemplatePools::warm(std::string_view path, int count) {
    Pool* p = find(path);
    if (!p) p = make(path);
    if (!p->usable) return false;
    count = std::min(count, kMostWarmed);
    growTo(*p, static_cast<std::size_t>(count));
    return true;
}

void TemplatePools::growTo(Pool& pool, std::size_t count) {
    // Every instance can be waiting at once: the free list never grows while they come back.
    pool.free.reserve(count);
    pool.entries.reserve(count);
    while (pool.entries.size() < count) pool.free.push_back(grow(pool));
}

void TemplatePools::warmTree(const SceneObject& o,
                             std::unordered_map<std::string, int>& wanted) const {
    for (const auto& c : o.components_)
        c->componentClass().forEachPooledField([&](const FieldInfo& f) {
            const auto* named = static_cast<const ResourcePath*>(f.address(*c));
            if (!named->empty()) wanted[std::string(named->path)] += f.pooled;
        });
    for (const SceneObject* child : o.children_) warmTree(*child, wanted);
}

void TemplatePools::warmFor(const std::vector<SceneObject*>& trees) {
    std::unordered_map<std::string, int> wanted;
    for (const SceneObject* t : trees) warmTree(*t, wanted);
    for (const auto& [path, count] : wanted) warm(path, count);
}

void TemplatePools::warmForTemplate(std::string_view path, const SceneObject& root) {
    if (scanned_.find(path) != scanned_.end()) return;
    scanned_.emplace(std::string(path), true);
    std::unordered_map<std::string, int> wanted;
    warmTree(root, wanted);
    for (const auto& [named, count] : wanted) warm(named, count);
}

PoolEntry* TemplatePools::grow(Pool& pool) {
    auto e = std::make_unique<PoolEntry>();
    e->pool = &pool;
    if (pool.mostComponents.size() < pool.proto.size())
        pool.mostComponents.resize(pool.proto.size(), 0);
    e->members.reserve(pool.proto.size());
    for (std::size_t i = 0; i < pool.proto.size(); ++i) {
        auto* o = new SceneObject(world_, std::string());
        handles::release(o->handle_);  // it takes one each time it is handed out
        o->pooled_ = e.get();
        // Its first use fills these as every later one does.
        o->name_.reserve(pool.proto[i]->name_.size());
        o->tag_.reserve(pool.proto[i]->tag_.size());
        o->children_.reserve(pool.proto[i]->children_.size());
        o->components_.reserve(std::max(pool.proto[i]->components_.size(), pool.mostComponents[i]));
        e->members.push_back(o);
    }
    e->extras.reserve(pool.mostExtras);
    e->storage.reserve(pool.protoComponents.size());
    for (const Component* c : pool.protoComponents)
        e->storage.push_back(::operator new(c->componentClass().storageSize()));
    e->live.resize(pool.protoComponents.size(), nullptr);
    e->early.assign(pool.proto.size(), 0);
    e->held.assign(pool.proto.size(), 1);
    e->kept = pool.proto.size();
    pool.entries.push_back(std::move(e));
    return pool.entries.back().get();
}

SceneObject* TemplatePools::take(std::string_view path) {
    Pool* p = find(path);
    if (!p || !p->usable) return nullptr;
    if (p->free.empty()) {
        // By as many again, as a vector grows: a fight that keeps reaching new peaks makes its
        // instances in a few frames, not one in each frame that sets a record.
        growTo(*p, std::max<std::size_t>(1, 2 * p->entries.size()));
        if (log::debugWanted())
            log::debug("The pool of \"" + p->path + "\" grew to " +
                       std::to_string(p->entries.size()));
    }
    PoolEntry* e = p->free.back();
    p->free.pop_back();
    reset(*p, *e);
    return e->members.front();
}

namespace {
// The prototype's objects and components map to those of the instance being made.
class InstanceMap final : public CloneMap {
  public:
    InstanceMap(const std::vector<SceneObject*>& protoObjects,
                const std::vector<SceneObject*>& objects,
                const std::vector<const Component*>& protoComponents,
                const std::vector<Component*>& components)
        : protoObjects_(protoObjects),
          objects_(objects),
          protoComponents_(protoComponents),
          components_(components) {}
    SceneObject* object(SceneObject* source) const override {
        for (std::size_t i = 0; i < protoObjects_.size(); ++i)
            if (protoObjects_[i] == source) return objects_[i];
        return source;
    }
    Component* component(Component* source) const override {
        for (std::size_t i = 0; i < protoComponents_.size(); ++i)
            if (protoComponents_[i] == source) return components_[i];
        return source;
    }

  private:
    const std::vector<SceneObject*>& protoObjects_;
    const std::vector<SceneObject*>& objects_;
    const std::vector<const Component*>& protoComponents_;
    const std::vector<Component*>& components_;
};
}  // namespace

void TemplatePools::reset(Pool& p, PoolEntry& e) {
    for (std::size_t i = 0; i < e.members.size(); ++i) {
        SceneObject& o = *e.members[i];
        const SceneObject& q = *p.proto[i];
        o.handle_ = handles::acquire(&o);
        o.name_ = q.name_;
        o.tag_ = q.tag_;
        o.layer_ = q.layer_;
        o.activeSelf_ = q.activeSelf_;
        o.activeInHierarchy_ = false;
        o.destroyed_ = false;
        o.destroyQueued_ = false;
        o.surviveSceneChange_ = q.surviveSceneChange_;
        o.building_ = false;
        o.children_.clear();
        o.parent_ = i == 0 ? nullptr : e.members[p.parent[i]];
        if (o.parent_) o.parent_->children_.push_back(&o);
        o.localPosition_ = q.localPosition_;
        o.localRotation_ = q.localRotation_;
        o.localScale_ = q.localScale_;
        o.worldDirty_ = true;
        ++o.placementVersion_;  // never back to an old value: caches keyed by it stay honest
        world_.listObject(&o);
        for (std::size_t k = p.firstComponent[i]; k < p.firstComponent[i + 1]; ++k) {
            const Component& qc = *p.protoComponents[k];
            Component* c = qc.componentClass().constructAt(e.storage[k]);
            c->object_ = &o;
            c->class_ = &qc.componentClass();
            c->handle_ = handles::acquire(c);
            c->enabled_ = qc.enabled_;
            o.components_.emplace_back(c);
            e.live[k] = c;
        }
    }
    const InstanceMap map(p.proto, e.members, p.protoComponents, e.live);
    for (std::size_t k = 0; k < e.live.size(); ++k)
        p.protoComponents[k]->componentClass().copyFields(*e.live[k], *p.protoComponents[k], map);
    for (Component* c : e.live) world_.componentLoaded(*c);
    e.state = PoolEntry::State::InUse;
    std::fill(e.early.begin(), e.early.end(), 0);
    std::fill(e.held.begin(), e.held.end(), 0);
    e.kept = 0;
}

bool TemplatePools::intact(const PoolEntry& e, std::size_t from, std::size_t to) const {
    const Pool& p = *e.pool;
    for (std::size_t i = from; i < to; ++i) {
        if (e.early[i]) continue;
        const SceneObject& o = *e.members[i];
        if (o.destroyed_ || (i > from && o.parent_ != e.members[p.parent[i]])) return false;
        const std::size_t first = p.firstComponent[i];
        const std::size_t count = p.firstComponent[i + 1] - first;
        if (o.components_.size() < count) return false;
        for (std::size_t j = 0; j < count; ++j)
            if (o.components_[j].get() != e.live[first + j]) return false;
    }
    return true;
}

std::size_t TemplatePools::indexOf(const PoolEntry& e, const SceneObject& o) {
    const auto i = static_cast<std::size_t>(std::find(e.members.begin(), e.members.end(), &o) -
                                            e.members.begin());
    assert(i < e.members.size() && "a pooled object its instance does not list");
    return i;
}

void TemplatePools::leaving(SceneObject& o) {
    PoolEntry& e = *o.pooled_;
    if (e.state != PoolEntry::State::InUse) return;
    const std::size_t i = indexOf(e, o);
    if (e.early[i]) return;  // below a part already leaving
    const std::size_t end = e.pool->subtreeEnd[i];
    if (!intact(e, i, end)) {
        e.state = PoolEntry::State::Broken;
        return;
    }
    if (i == 0) {
        e.state = PoolEntry::State::Returning;
        return;
    }
    // A part with all of its own parts: it waits in the pool's keeping for its root.
    for (std::size_t j = i; j < end; ++j) e.early[j] = 1;
}

bool TemplatePools::keep(SceneObject& o) {
    PoolEntry& e = *o.pooled_;
    const std::size_t i = indexOf(e, o);
    const bool partFirst = e.state == PoolEntry::State::InUse && e.early[i];
    if (e.state != PoolEntry::State::Returning && !partFirst) {
        e.state = PoolEntry::State::Broken;
        return false;
    }
    Pool& p = *e.pool;
    p.mostComponents[i] = std::max(p.mostComponents[i], o.components_.size());
    const std::size_t first = p.firstComponent[i];
    for (std::size_t j = 0; j < p.firstComponent[i + 1] - first; ++j) {
        Component* c = o.components_[j].release();
        assert(c == e.live[first + j] && "a pooled instance changed after it was checked");
        c->~Component();
        e.live[first + j] = nullptr;
    }
    // Those added in play go as on any object, but for their storage.
    for (std::size_t j = p.firstComponent[i + 1] - first; j < o.components_.size(); ++j) {
        Component* c = o.components_[j].release();
        const ComponentClass* cls = &c->componentClass();
        void* storage = dynamic_cast<void*>(c);
        c->~Component();
        e.extras.push_back({i, cls, storage});
    }
    p.mostExtras = std::max(p.mostExtras, e.extras.size());
    o.components_.clear();
    e.held[i] = 1;
    if (++e.kept == e.members.size() && e.state == PoolEntry::State::Returning) {
        e.state = PoolEntry::State::Free;
        e.pool->free.push_back(&e);
    }
    return true;
}

void* TemplatePools::keptStorage(SceneObject& o, const ComponentClass& cls) {
    PoolEntry& e = *o.pooled_;
    if (e.state != PoolEntry::State::InUse) return nullptr;
    for (std::size_t k = 0; k < e.extras.size(); ++k) {
        const PoolEntry::Extra x = e.extras[k];
        if (x.cls != &cls || e.members[x.member] != &o) continue;
        e.extras[k] = e.extras.back();
        e.extras.pop_back();
        return x.storage;
    }
    return nullptr;
}

std::size_t TemplatePools::made(std::string_view path) const {
    const Pool* p = find(path);
    return p ? p->entries.size() : 0;
}

std::size_t TemplatePools::waiting(std::string_view path) const {
    const Pool* p = find(path);
    return p ? p->free.size() : 0;
}

}  // namespace ir
