#pragma once
// The track content spawner on "scriptObject": on repeating timers it places obstacles and enemy
// vehicles far ahead from pools, cash ahead of the main camera and ammunition when a weapon runs
// low, and switches the obstacle rate between the low, mid and high phases as the vehicle
// reaches their markers. It builds every pool of the run when it starts; the small-explosion
// pool is shared with the combat code.
#include <memory>
#include <string>
#include <vector>

#include "core/GameObjectPool.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Random.h"

namespace ir {

class createtrack : public Component {
  public:
    enum class Difficulty : int { low = 0, mid = 1, high = 2 };

    std::vector<std::string> weaponsCollectibles;  // pickup template names for the vehicle
    int AddPointsCollectDist = 510;                // cash this far ahead of the main camera
    int AddWeaponsCollectDist = 1500;
    int countObstacles = 0;  // obstacles since the last enemy vehicle
    float roadBoundary = 6.5f;
    float obstCurrentPos = 0;  // z of the last obstacle or enemy vehicle placed
    // How far ahead of the main camera the marker of the next phase goes.
    int lowDiffDist = 0;
    int midDiffDist = 0;
    int highDiffDist = 0;
    ObjectRef Weapon_Primary;
    ObjectRef Weapon_Secondary;  // may be missing
    int addAmmoCollectiblePrimaryAfter = 30;
    int addAmmoCollectibleSecondaryAfter = 10;

    std::unique_ptr<GameObjectPool> bulletPool, smallExpPool, shellPool, grenadesPool, missilesPool,
        rocketsPool;
    std::vector<ObjectRef> arrObstacles;  // candidates of obstPool, set in the scene
    std::vector<ObjectRef> arrEnemies;    // candidates of enemiesPool, set in the scene
    Difficulty currDifficulty = Difficulty::low;

    void onCreate();
    void onStart();
    void onDestroy();
    void onFrame();

    // The direct children of objMain, active or not, in child order.
    static std::vector<ObjectRef> getChilds(const SceneObject& objMain);

    void AddObstacles();
    void AddEnemy();
    void AddPointsCollectibles();
    void AddWeaponsCollectiblePrimary();
    void AddWeaponsCollectibleSecondary();
    void setDifficulty(const std::string& difficulty);
    void ChangeDifficulty(const std::string& difficulty);

  protected:
    std::unique_ptr<GameObjectPool> cashPool, enemiesPool, obstPool;

  private:
    bool halted() const;  // paused or over: every timer returns at once
    // Creates the pickup template far ahead when the weapon has fewer rounds than `below`.
    void dropAmmunition(const ObjectRef& weapon, int below, const std::string& pickup);
    std::unique_ptr<GameObjectPool> poolOfChildren(const char* containerPath) const;
    // Places a pooled object 400..499 units beyond the last one; null when the pool is full.
    SceneObject* placeAhead(GameObjectPool& pool);

    std::unique_ptr<GameObjectPool> powerItemsPool, powerLifePool;
    Rng rng_;
};

}  // namespace ir
