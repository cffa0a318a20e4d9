/*
 * Hands out and takes back scene objects in one of two modes, chosen by the constructor. A
 * random-pick pool draws from a shared candidate list and treats inactive objects as free, so
 * switching one off is enough to return it. A stack pool keeps two lists: every object it has been
 * given, and those now free; Destroy() moves an object to the free list and switches it off.
 * Operations that need the lists go through requireStack(), which logs and refuses in the other
 * mode.
 */
#include "core/GameObjectPool.h"

#include <algorithm>

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

namespace {
// Pools draw from the run's seed so a seed replays the same spawns.
Rng poolRng() {
    World* w = World::currentOrNull();
    // Without a world the seed is fixed, so such a pool repeats the same draws.
    return w ? w->makeRng() : Rng(1);
}

void setActiveDeep(SceneObject* o, bool value) {
    // Children are switched before their parent, so their own flags are already set when the
    // parent comes on.
    for (SceneObject* c : o->children()) setActiveDeep(c, value);
    o->setActive(value);
}
}  // namespace

// The length is taken once, so the shared list must not shrink afterwards. It reads RandomPool,
// which therefore has to be declared before poolLength_ in the class.
GameObjectPool::GameObjectPool(Candidates target, bool setActiveRecursively_)
    : rnd(poolRng()),
      setActiveRecursively(setActiveRecursively_),
      RandomPool(target ? std::move(target) : std::make_shared<std::vector<ObjectRef>>()),
      poolLength_(static_cast<int>(RandomPool->size())) {}

GameObjectPool::GameObjectPool(unsigned initialCapacity, InitAction action,
                               bool setActiveRecursively_)
    : GameObjectPool(ResourcePath{}, initialCapacity, std::move(action), setActiveRecursively_) {}

GameObjectPool::GameObjectPool(ResourcePath prefab, unsigned initialCapacity, InitAction action,
                               bool setActiveRecursively_)
    : _prefab(prefab),
      rnd(poolRng()),
      initAction(std::move(action)),
      setActiveRecursively(setActiveRecursively_),
      stackMode_(true) {
    // This only reserves list space; no objects are created here.
    unsigned capacity = initialCapacity ? initialCapacity : kDefaultCapacity;
    available.reserve(capacity);
    all.reserve(capacity);
}

SceneObject* GameObjectPool::SpawnRandom(Vec3 position, Quat rotation) {
    if (!RandomPool || poolLength_ == 0) return nullptr;
    // Redrawing until a free one comes up keeps each free candidate equally likely; counting
    // first makes sure the loop ends.
    int free = 0;
    for (int i = 0; i < poolLength_; ++i) {
        SceneObject* o = (*RandomPool)[static_cast<std::size_t>(i)].get();
        if (o && !o->activeInHierarchy()) ++free;
    }
    if (free == 0) return nullptr;
    SceneObject* choice = nullptr;
    do {
        // Dead handles and busy objects are drawn again. With 2 free among 5 candidates a draw
        // succeeds 2 times in 5, so 2.5 draws are needed on average.
        SceneObject* drawn =
            (*RandomPool)[static_cast<std::size_t>(rnd.range(0, poolLength_))].get();
        if (drawn) choice = drawn;
    } while (!choice || choice->activeInHierarchy());
    // Placed while still inactive, so code that runs on activation finds the new position.
    choice->setPositionAndRotation(position, rotation);
    SetActive(choice, true);
    return choice;
}

SceneObject* GameObjectPool::Spawn(Vec3 position, Quat rotation, bool isRotate) {
    if (!RandomPool || poolLength_ == 0) return nullptr;
    // A single draw: if it hits a busy or dead candidate the call returns null, even when others
    // are free. Busy here means the object's own flag, not its state in the hierarchy as in
    // SpawnRandom().
    SceneObject* o = (*RandomPool)[static_cast<std::size_t>(rnd.range(0, poolLength_))].get();
    if (!o || o->activeSelf()) return nullptr;
    o->setPosition(position);
    if (isRotate) o->setRotation(rotation);
    SetActive(o, true);
    return o;
}

void GameObjectPool::SetActive(SceneObject* obj, bool value) {
    if (!obj) return;
    if (setActiveRecursively)
        setActiveDeep(obj, value);
    else
        obj->setActive(value);
}

bool GameObjectPool::requireStack(const char* operation) const {
    if (stackMode_) return true;
    log::error(std::string("GameObjectPool.") + operation + " needs a stack pool");
    return false;
}

void GameObjectPool::track(const ObjectRef& ref) {
    // Each object is listed once, which numActive() relies on.
    if (std::find(all.begin(), all.end(), ref) == all.end()) all.push_back(ref);
}

// The object's active flag is left as it is; only the lists change.
void GameObjectPool::InsertToPool(SceneObject* obj) {
    if (!requireStack("InsertToPool") || !obj) return;
    ObjectRef ref(obj);
    track(ref);
    // Twice on the stack would count it free twice and hand it out twice.
    if (std::find(available.begin(), available.end(), ref) == available.end())
        available.push_back(ref);
}

bool GameObjectPool::Destroy(SceneObject* obj) {
    if (!obj) return false;
    if (!stackMode_) {  // a random-pick pool's objects return by going inactive
        SetActive(obj, false);
        return true;
    }
    ObjectRef ref(obj);
    track(ref);
    if (std::find(available.begin(), available.end(), ref) != available.end()) return false;
    // Listed as free before it is switched off, so a Destroy() of the same object from its
    // deactivation code returns false instead of listing it twice.
    available.push_back(ref);
    SetActive(obj, false);
    return true;
}

void GameObjectPool::DestroyAll() {
    if (!requireStack("DestroyAll")) return;
    // Going by index with the size read anew keeps the loop valid if deactivation code adds
    // objects to the list.
    for (std::size_t i = 0; i < all.size(); ++i) {
        SceneObject* o = all[i].get();
        if (!o || !o->activeSelf()) continue;
        // One already on the stack but switched on again from outside still goes off.
        if (!Destroy(o)) SetActive(o, false);
    }
}

void GameObjectPool::Clear() {
    if (!requireStack("Clear")) return;
    // Objects are switched off while still listed; afterwards the pool no longer knows them.
    DestroyAll();
    available.clear();
    all.clear();
}

void GameObjectPool::ForEach(const std::function<void(SceneObject*)>& action, bool activeOnly) {
    if (!requireStack("ForEach") || !action) return;
    for (std::size_t i = 0; i < all.size(); ++i) {
        SceneObject* o = all[i].get();
        if (!o || (activeOnly && !o->activeSelf())) continue;
        action(o);
    }
}

int GameObjectPool::numActive() const {
    // Counts by the lists, not by active flags: 5 known and 2 free give 3, and an object switched
    // off without Destroy() still counts as active.
    return static_cast<int>(all.size()) - static_cast<int>(available.size());
}

int GameObjectPool::numAvailable() const {
    return static_cast<int>(available.size());
}

}  // namespace ir
