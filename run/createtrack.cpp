/*
 * Fills the road ahead of a vehicle that drives toward negative z, using named repeating timers
 * that onStart sets going once the pools exist. Obstacles and enemy vehicles form one chain, each
 * placed beyond the last, while cash and ammunition go a fixed distance ahead of the main camera.
 * The two advance independently, so lanes are checked from both sides: a new pickup looks for a
 * lane clear of obstacles, and a new obstacle moves the pickups it blocks. The obstacle total and
 * the pause and game-over flags sit in the shared RunState, which the timer methods consult before
 * placing anything.
 */
#include "run/createtrack.h"

#include <algorithm>
#include <cmath>

#include "core/Armament.h"
#include "core/RunState.h"
#include "core/SettingsKeys.h"
#include "core/VehicleChoice.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/settings/Settings.h"

namespace ir {

IR_COMPONENT(createtrack) {
    c.field("weaponsCollectibles", &createtrack::weaponsCollectibles);
    c.field("lowDiffMarker", &createtrack::lowDiffMarker).pooled(1);
    c.field("midDiffMarker", &createtrack::midDiffMarker).pooled(1);
    c.field("highDiffMarker", &createtrack::highDiffMarker).pooled(1);
    // A pickup is placed 1500 units ahead every 17 or 25 s: two of a kind can be on the road.
    c.field("bulletPickup", &createtrack::bulletPickup).pooled(2);
    c.field("rocketPickup", &createtrack::rocketPickup).pooled(2);
    c.field("missilePickup", &createtrack::missilePickup).pooled(2);
    c.field("AddPointsCollectDist", &createtrack::AddPointsCollectDist);
    c.field("AddWeaponsCollectDist", &createtrack::AddWeaponsCollectDist);
    c.field("roadBoundary", &createtrack::roadBoundary);
    c.field("lowDiffDist", &createtrack::lowDiffDist);
    c.field("midDiffDist", &createtrack::midDiffDist);
    c.field("highDiffDist", &createtrack::highDiffDist);
    c.field("addAmmoCollectiblePrimaryAfter", &createtrack::addAmmoCollectiblePrimaryAfter);
    c.field("addAmmoCollectibleSecondaryAfter", &createtrack::addAmmoCollectibleSecondaryAfter);
    c.field("arrObstacles", &createtrack::arrObstacles);
    c.field("arrEnemies", &createtrack::arrEnemies);
    c.op("AddObstacles", &createtrack::AddObstacles);
    c.op("AddEnemy", &createtrack::AddEnemy);
    c.op("AddPointsCollectibles", &createtrack::AddPointsCollectibles);
    c.op("AddWeaponsCollectiblePrimary", &createtrack::AddWeaponsCollectiblePrimary);
    c.op("AddWeaponsCollectibleSecondary", &createtrack::AddWeaponsCollectibleSecondary);
    c.op("setDifficulty", &createtrack::setDifficulty);
    c.op("ChangeDifficulty", &createtrack::ChangeDifficulty);
}

namespace {
// The timers find their method by name, so these must match the ops registered above; the same
// names cancel the timers again.
const Name kAddObstacles("AddObstacles");
const Name kAddPoints("AddPointsCollectibles");
const Name kAddPrimary("AddWeaponsCollectiblePrimary");
const Name kAddSecondary("AddWeaponsCollectibleSecondary");

const Quat kNoRotation(1, 0, 0, 0);
}  // namespace

void createtrack::onCreate() {
    // AddObstacles places nothing once this total passes 9, so a count left over from an earlier
    // run would hold back the new one.
    RunState::current().totalObstacles = 0;
    rng_ = world().makeRng();
}

void createtrack::onDestroy() {
    RunState& run = RunState::current();
    // The pool dies with this component, so the shared raw pointer has to go too, but only while
    // it still points at this pool and not at one published since.
    if (run.smallExplosions == smallExpPool.get()) run.smallExplosions = nullptr;
}

void createtrack::onStart() {
    // The pool gets its own copy of the list, so later edits to arrObstacles or arrEnemies would
    // reach laneBlocked, which reads those arrays directly, but not the pool.
    auto fromList = [](const std::vector<ObjectRef>& list) {
        return std::make_unique<GameObjectPool>(std::make_shared<std::vector<ObjectRef>>(list),
                                                true);
    };
    cashPool = poolOfChildren("_gameitems/_cashCollectibles");
    bulletPool = poolOfChildren("_gameitems/_bullets");
    powerItemsPool = poolOfChildren("_gameitems/_powerItems");
    smallExpPool = poolOfChildren("_gameitems/_explosions");
    RunState::current().smallExplosions = smallExpPool.get();
    shellPool = poolOfChildren("_gameitems/_bulletShell");
    grenadesPool = poolOfChildren("_gameitems/_grenades");
    rocketsPool = poolOfChildren("_rockets");
    missilesPool = poolOfChildren("_gameitems/_missiles");
    enemiesPool = fromList(arrEnemies);
    obstPool = fromList(arrObstacles);
    powerLifePool = poolOfChildren("_gameitems/_powerLife");

    currDifficulty = Difficulty::low;
    Weapon_Primary = world().find("playertruck/Weapon_Primary");
    Weapon_Secondary = world().find("playertruck/Weapon_Secondary");
    // Order matters: index 0 feeds the primary weapon and index 1 the secondary. This replaces any
    // list set through the registered field.
    switch (selectedTank()) {
        case 2:
            weaponsCollectibles = {"ammo_bullet_SG", "ammo_rocket"};
            break;
        case 3:
            weaponsCollectibles = {"ammo_bullet_SG", "ammo_missile"};
            break;
        default:
            weaponsCollectibles = {"ammo_bullet_SG"};
            break;
    }
    roadBoundary = 6.5f;

    // The arguments are first delay, then interval, in seconds. Obstacles start at the low phase's
    // rate, and setDifficulty later replaces this timer alone.
    invokeRepeating(kAddObstacles, 5, 5);
    invokeRepeating(kAddPoints, 4, 4);
    invokeRepeating(kAddPrimary, 17, 17);
    invokeRepeating(kAddSecondary, 25, 25);
}

void createtrack::onFrame() {
    // The timers run in the phase after frame hooks, so cancelling here also stops one that is
    // due in the frame the run ended.
    if (!RunState::current().isGameOver) return;
    // This repeats each frame after the run ends, so a timer that setDifficulty starts late is
    // removed as well.
    cancelInvoke(kAddObstacles);
    cancelInvoke(kAddPoints);
    cancelInvoke(kAddPrimary);
    cancelInvoke(kAddSecondary);
}

std::vector<ObjectRef> createtrack::getChilds(const SceneObject& objMain) {
    std::vector<ObjectRef> out;
    out.reserve(objMain.children().size());
    for (SceneObject* child : objMain.children()) out.emplace_back(child);
    return out;
}

// A missing container is logged and yields a pool without candidates, so the pool pointers are
// non-null after onStart either way.
std::unique_ptr<GameObjectPool> createtrack::poolOfChildren(const char* containerPath) const {
    auto candidates = std::make_shared<std::vector<ObjectRef>>();
    if (SceneObject* container = world().find(containerPath))
        *candidates = getChilds(*container);
    else
        log::error(std::string("createtrack: no pool container \"") + containerPath + "\"");
    return std::make_unique<GameObjectPool>(std::move(candidates), true);
}

bool createtrack::halted() const {
    return RunState::current().blnPause || RunState::current().isGameOver;
}

// Ahead means smaller z: from 0, draws of 450 and then 420 put objects at -450 and -870. When the
// pool has nothing to give, obstCurrentPos stays put and the chain resumes from the same spot.
SceneObject* createtrack::placeAhead(GameObjectPool& pool) {
    const int r = rng_.range(400, 500);
    SceneObject* placed =
        pool.SpawnRandom({0, 0, obstCurrentPos - static_cast<float>(r)}, kNoRotation);
    if (placed) {
        obstCurrentPos = placed->position().z;
        // This has to follow the spawn, because laneBlocked sees only obstacles already active in
        // the scene.
        clearPickupsAround(*placed);
    }
    return placed;
}

float createtrack::vehicleHalfWidth() const {
    if (const SceneObject* car = RunState::current().playerVehicle.get())
        if (const auto* c = car->getComponent<Collider>(); c && !c->bounds().empty())
            return c->bounds().extents().x;
    return kDefaultHalfWidth;
}

bool createtrack::laneBlocked(float laneX, float z) const {
    // With the default half-width this is 1.7 + 0.2 = 1.9, so the lane at 4.67 is tested from
    // about x = 2.77 to 6.57.
    const float half = vehicleHalfWidth() + kPickupSideMargin;
    for (const std::vector<ObjectRef>* candidates : {&arrObstacles, &arrEnemies})
        for (const ObjectRef& ref : *candidates) {
            const SceneObject* o = ref.get();
            // Inactive candidates are not on the road and cannot block a lane.
            if (!o || !o->activeInHierarchy()) continue;
            // Only the body on the obstacle's own object: the zones below an enemy that start
            // its guns span the whole road.
            for (const auto& component : o->components()) {
                const auto* c = dynamic_cast<const Collider*>(component.get());
                if (!c || !c->enabled()) continue;
                const Bounds b = c->bounds();
                if (b.empty() || b.max.x < laneX - half || b.min.x > laneX + half) continue;
                if (b.min.z > z + kPickupClearStretch || b.max.z < z - kPickupClearStretch)
                    continue;
                return true;
            }
        }
    return false;
}

float createtrack::pickupLane(float x, float z) const {
    const float band = 2 * roadBoundary;
    // Maps x to a third of the road: with a boundary of 6.5, x = -3 gives 3.5 / 13 * 3 = 0.81,
    // lane 0. The clamp catches x = 6.5, which gives 3, and a road without width falls back to the
    // middle lane instead of dividing by zero.
    const int drawn =
        band > 0 ? std::clamp(static_cast<int>(std::floor((x + roadBoundary) / band * 3)), 0, 2)
                 : 1;
    if (!laneBlocked(kLaneX[drawn], z)) return kLaneX[drawn];
    // While best equals drawn, no clear lane has been found yet, so the first clear one is taken
    // whatever its distance. After that, distance counts from x itself: for x = 1 with the middle
    // lane blocked, the right lane (3.67 away) beats the left (5.67). A tie keeps the lower index.
    int best = drawn;
    for (int i = 0; i < 3; ++i) {
        if (i == drawn || laneBlocked(kLaneX[i], z)) continue;
        if (best == drawn || std::fabs(kLaneX[i] - x) < std::fabs(kLaneX[best] - x)) best = i;
    }
    return kLaneX[best];
}

void createtrack::clearPickupsAround(const SceneObject& obstacle) {
    const SceneObject* car = RunState::current().playerVehicle.get();
    const float obstacleZ = obstacle.position().z;
    for (const char* tag : {"tagCash", "tagAmmos"}) {
        world().findAllWithTag(tag, tagged_);
        for (SceneObject* pickup : tagged_) {
            Vec3 p = pickup->position();
            if (car && p.z > car->position().z) continue;  // reached already
            // Obstacles are far shorter than the stretch kept clear around a pickup.
            if (std::fabs(p.z - obstacleZ) > 2 * kPickupClearStretch) continue;
            // This tests against every active obstacle, not just the new one, so a pickup whose
            // lane is still clear keeps its place.
            if (!laneBlocked(p.x, p.z)) continue;
            // A pickup at a lane's centre falls in that lane's own third, so when all three lanes
            // are blocked it gets its own x back and does not move.
            p.x = pickupLane(p.x, p.z);
            pickup->setPosition(p);
        }
    }
}

void createtrack::AddObstacles() {
    // Checking obstPool covers enemiesPool too, since onStart creates that one first. At a total
    // of 10 placing stops until the count drops.
    if (halted() || RunState::current().totalObstacles > 9 || !obstPool) return;
    // A full pool places nothing; the counters then wait for the next call unchanged.
    if (countObstacles == 2) {
        if (!placeAhead(*enemiesPool)) return;
        countObstacles = 0;
    } else {
        if (!placeAhead(*obstPool)) return;
        ++countObstacles;
    }
    ++RunState::current().totalObstacles;
}

// Extends the same chain but leaves both counters alone, so an enemy placed here neither uses up
// the limit nor shifts the pattern in AddObstacles.
void createtrack::AddEnemy() {
    if (halted() || !enemiesPool) return;
    placeAhead(*enemiesPool);
}

void createtrack::AddPointsCollectibles() {
    if (halted() || RunState::current().isStartingScenario || !cashPool) return;
    const Camera* cam = Camera::main();
    if (!cam) return;
    const float x = rng_.range(-roadBoundary, roadBoundary);
    // With the camera at z = -1000 and the default distance of 510, the cash lands at z = -1510.
    const float z = cam->object().position().z - static_cast<float>(AddPointsCollectDist);
    if (cashPool->Spawn({pickupLane(x, z), 0, z}, kNoRotation, true))
        ++RunState::current().pickupsPlaced;
}

void createtrack::AddWeaponsCollectiblePrimary() {
    if (halted() || weaponsCollectibles.empty()) return;
    dropAmmunition(Weapon_Primary, addAmmoCollectiblePrimaryAfter, 0);
}

void createtrack::AddWeaponsCollectibleSecondary() {
    // A vehicle with one pickup name has no secondary weapon to feed.
    if (halted() || !Weapon_Secondary || weaponsCollectibles.size() < 2) return;
    dropAmmunition(Weapon_Secondary, addAmmoCollectibleSecondaryAfter, 1);
}

// The caller must make sure `pickup` is a valid index, as both callers do by checking the list's
// size; even the error message reads the entry.
void createtrack::dropAmmunition(const ObjectRef& weapon, int below, std::size_t pickup) {
    SceneObject* holder = weapon.get();
    const Armament* gun = holder ? holder->getComponent<Armament>() : nullptr;
    if (!gun) {
        log::error("createtrack: no weapon to drop \"" + weaponsCollectibles[pickup] + "\" for");
        return;
    }
    // The limit is exclusive: with 30, a weapon holding 30 rounds gets nothing and one holding 29
    // gets a drop. While it stays low, each further timer call drops another.
    if (gun->roundsLeft() >= below) return;
    const Camera* cam = Camera::main();
    if (!cam) return;
    const float x = rng_.range(-roadBoundary, roadBoundary);
    const float z = cam->object().position().z - static_cast<float>(AddWeaponsCollectDist);
    if (world().instantiate(pickupPath(pickup), {pickupLane(x, z), 0, z}, kNoRotation))
        ++RunState::current().pickupsPlaced;
}

const std::string& createtrack::pickupPath(std::size_t pickup) {
    static constexpr std::string_view kFolder = "prefabs/power/";
    if (pickupPaths_.size() < weaponsCollectibles.size())
        pickupPaths_.resize(weaponsCollectibles.size());
    std::string& path = pickupPaths_[pickup];
    const std::string& name = weaponsCollectibles[pickup];
    // A cached path begins with the folder, so length and ending are enough to spot a changed name
    // without building a string. For "ammo_rocket" the length is 14 + 11 = 25; a fresh, empty slot
    // fails the length test and is filled.
    if (path.size() != kFolder.size() + name.size() || !path.ends_with(name))
        path = std::string(kFolder) + name;
    return path;
}

void createtrack::setDifficulty(const std::string& difficulty) {
    float interval = 0;
    if (difficulty == "low")
        interval = 5;
    else if (difficulty == "mid")
        interval = 3.5f;
    else if (difficulty == "high")
        interval = 2.5f;
    else
        return;
    // Without the cancel, the old timer would keep running beside the new one. The zero delay
    // makes the new rate begin at once, and an unknown name returned earlier, leaving the current
    // timer untouched.
    cancelInvoke(kAddObstacles);
    invokeRepeating(kAddObstacles, 0, interval);
}

// The argument names the phase to come next, not the one that begins: "mid" begins low at 5 s and
// places the mid marker lowDiffDist ahead. "low" begins high and places the low marker, which
// closes the cycle.
void createtrack::ChangeDifficulty(const std::string& difficulty) {
    // Reaching a phase's marker starts that phase and places the marker of the one after it.
    const char* phase = nullptr;
    const ResourcePath* marker = nullptr;
    int ahead = 0;
    if (difficulty == "mid") {
        phase = "low";
        marker = &midDiffMarker;
        ahead = lowDiffDist;
    } else if (difficulty == "high") {
        phase = "mid";
        marker = &highDiffMarker;
        ahead = midDiffDist;
    } else if (difficulty == "low") {
        phase = "high";
        marker = &lowDiffMarker;
        ahead = highDiffDist;
    } else {
        return;
    }
    // The rate changes before the camera is looked up, so a missing camera costs only the next
    // marker.
    setDifficulty(phase);
    const Camera* cam = Camera::main();
    if (!cam) {
        log::error("createtrack: no main camera to place \"" + std::string(marker->path) + "\" by");
        return;
    }
    const float z = cam->object().position().z - static_cast<float>(ahead);
    world().instantiate(marker->path, {0, 0, z}, kNoRotation);
}

}  // namespace ir
