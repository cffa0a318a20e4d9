#pragma once
// A pool of pre-placed scene objects: free while inactive, in use while active. The random-pick
// mode hands out a free candidate at random; the stack mode keeps a template and a stack of
// returned objects. Spawning allocates nothing and searches no scene.
#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/FieldCodec.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Random.h"

namespace ir {

class SceneObject;

class GameObjectPool {
  public:
    using Candidates = std::shared_ptr<std::vector<ObjectRef>>;
    using InitAction = std::function<void(SceneObject*)>;

    // Random-pick mode over `target`, shared with the caller (not copied).
    GameObjectPool(Candidates target, bool setActiveRecursively);
    // Stack mode; a capacity of 0 takes the default.
    GameObjectPool(unsigned initialCapacity, InitAction initAction, bool setActiveRecursively);
    GameObjectPool(ResourcePath prefab, unsigned initialCapacity, InitAction initAction,
                   bool setActiveRecursively);

    // A free candidate placed at `position` with `rotation` and activated; none when no
    // candidate is free.
    SceneObject* SpawnRandom(Vec3 position, Quat rotation);
    // One draw: the candidate if it is free (its own active flag clear), else none.
    SceneObject* Spawn(Vec3 position, Quat rotation, bool isRotate);
    void SetActive(SceneObject* obj, bool value);

    void InsertToPool(SceneObject* obj);
    bool Destroy(SceneObject* obj);
    void DestroyAll();
    void Clear();
    void ForEach(const std::function<void(SceneObject*)>& action, bool activeOnly);

    const ResourcePath& prefab() const { return _prefab; }
    int numActive() const;
    int numAvailable() const;
    int poolLength() const { return poolLength_; }
    bool isStackMode() const { return stackMode_; }

  private:
    static constexpr unsigned kDefaultCapacity = 16;
    bool requireStack(const char* operation) const;
    // Every object the stack mode has been given, once, in the order it first came.
    void track(const ObjectRef& ref);

    ResourcePath _prefab;
    std::vector<ObjectRef> available;
    std::vector<ObjectRef> tempAvailable;
    std::vector<ObjectRef> all;
    Rng rnd;
    InitAction initAction;
    bool setActiveRecursively;
    Candidates RandomPool;
    int poolLength_ = 0;
    bool stackMode_ = false;
};

}  // namespace ir
