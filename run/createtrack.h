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
#include "platform/runtime/FieldCodec.h"
#include "platform/runtime/Random.h"

namespace ir {

class createtrack : public Component {
  public:
    enum class Difficulty : int { low = 0, mid = 1, high = 2 };

    // The road's three lanes (its lines run at x = ±2.33), where pickups are put.
    static constexpr float kLaneX[3] = {-14.0f / 3, 0, 14.0f / 3};
    // A pickup's lane is kept clear of obstacles this far before and after it: a lane change at
    // the run's top speed takes about 35 units, so a player steering for it can get in after
    // passing what stands before and out again for what stands after.
    static constexpr float kPickupClearStretch = 50;
    // Kept free either side of the vehicle's half-width in a pickup's lane.
    static constexpr float kPickupSideMargin = 0.2f;
    static constexpr float kDefaultHalfWidth = 1.7f;  // the widest vehicle's, without a collider

    std::vector<std::string> weaponsCollectibles;  // pickup template names for the vehicle
    // What it creates from templates during a run, pooled when the scene loads so that none is
    // read and built while the run plays: the phase markers and the ammunition pickups (the
    // templates under prefabs/power/ that `weaponsCollectibles` may name).
    ResourcePath lowDiffMarker{"prefabs/obstacles/lowdiff"};
    ResourcePath midDiffMarker{"prefabs/obstacles/middiff"};
    ResourcePath highDiffMarker{"prefabs/obstacles/highdiff"};
    ResourcePath bulletPickup{"prefabs/power/ammo_bullet_SG"};
    ResourcePath rocketPickup{"prefabs/power/ammo_rocket"};
    ResourcePath missilePickup{"prefabs/power/ammo_missile"};
    int AddPointsCollectDist = 510;  // cash this far ahead of the main camera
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

    // Where a pickup drawn at x goes at z: the lane of the third of the road x fell in or, when
    // an obstacle on the road stands in that lane within kPickupClearStretch of z, the nearest
    // lane clear of them all (the drawn one when none is).
    float pickupLane(float x, float z) const;

  protected:
    std::unique_ptr<GameObjectPool> cashPool, enemiesPool, obstPool;

  private:
    bool halted() const;  // paused or over: every timer returns at once
    // Creates the pickup template far ahead when the weapon has fewer rounds than `below`.
    // `pickup` is the index into weaponsCollectibles.
    void dropAmmunition(const ObjectRef& weapon, int below, std::size_t pickup);
    std::unique_ptr<GameObjectPool> poolOfChildren(const char* containerPath) const;
    // Places a pooled object 400..499 units beyond the last one; null when the pool is full.
    SceneObject* placeAhead(GameObjectPool& pool);
    // Whether an obstacle or enemy vehicle on the road blocks the lane at laneX near z.
    bool laneBlocked(float laneX, float z) const;
    // A newly placed obstacle may stand in the lane of a pickup put there before it (the chain
    // of obstacles can run behind the cash and ammunition placed far ahead): such pickups the
    // vehicle has not reached move to a clear lane.
    void clearPickupsAround(const SceneObject& obstacle);
    float vehicleHalfWidth() const;

    std::unique_ptr<GameObjectPool> powerItemsPool, powerLifePool;
    Rng rng_;
    std::vector<SceneObject*> tagged_;  // scratch for clearPickupsAround
    // The template of weaponsCollectibles[pickup], made once per name rather than at each drop.
    const std::string& pickupPath(std::size_t pickup);
    std::vector<std::string> pickupPaths_;
};

}  // namespace ir
