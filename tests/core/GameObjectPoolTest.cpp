/*
 * Checks the object pool in its two modes. One picks at random from a list of candidates shared
 * with the caller, where an inactive object counts as free; the other keeps returned objects on a
 * stack and remembers all it was given. In the first mode a spawn places and activates a
 * candidate, and switching the object off makes it free again, so the loops here do that after
 * each spawn. Both modes take objects back through Destroy, but the stack operations are refused
 * on a random-pick pool.
 */
#include "core/GameObjectPool.h"

#include "../platform/runtime/RuntimeTestSupport.h"

namespace ir::test {
namespace {

class GameObjectPoolTest : public WorldTest {
  protected:
    // Makes n objects under one parent, the first `active` of them busy and the rest free:
    // makeCandidates(4, 3) leaves only c3 free. The test keeps the same list as the pool, so it
    // can compare results by index.
    GameObjectPool::Candidates makeCandidates(int n, int active) {
        auto list = std::make_shared<std::vector<ObjectRef>>();
        SceneObject* container = world.createObject("pool");
        for (int i = 0; i < n; ++i) {
            SceneObject* o = world.createObject("c" + std::to_string(i), container);
            o->setActive(i < active);
            list->push_back(ObjectRef(o));
        }
        return list;
    }
};

TEST_F(GameObjectPoolTest, SpawnRandomAlwaysFindsTheOnlyFreeCandidate) {
    auto list = makeCandidates(4, 3);
    GameObjectPool pool(list, true);
    // One blind pick among four would hit the free candidate only a quarter of the time, so twenty
    // successes in a row show that busy ones are passed over.
    for (int i = 0; i < 20; ++i) {
        SceneObject* o = pool.SpawnRandom({1, 2, 3}, quatFromEuler({0, 90, 0}));
        ASSERT_EQ(o, (*list)[3].get());
        EXPECT_TRUE(o->activeInHierarchy());
        EXPECT_NEAR(o->position().x, 1, 1e-6);
        EXPECT_NEAR(o->eulerAngles().y, 90, 1e-3);
        // Frees the candidate for the next round; otherwise nothing would be left to spawn.
        o->setActive(false);
    }
}

TEST_F(GameObjectPoolTest, SpawnRandomIsUniformAmongFreeCandidates) {
    auto list = makeCandidates(4, 1);  // c0 busy; c1..c3 free
    GameObjectPool pool(list, true);
    int counts[4] = {0, 0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        SceneObject* o = pool.SpawnRandom({}, Quat(1, 0, 0, 0));
        ASSERT_NE(o, nullptr);
        for (int k = 0; k < 4; ++k)
            if (o == (*list)[k].get()) ++counts[k];
        o->setActive(false);
    }
    EXPECT_EQ(counts[0], 0);
    // 3000 spawns over three free candidates give about 1000 each. The spread is about 26, so a
    // margin of 150 leaves very little room for a chance failure.
    for (int k = 1; k < 4; ++k) EXPECT_NEAR(counts[k], 1000, 150);
}

TEST_F(GameObjectPoolTest, SpawnSucceedsAtTheShareOfFreeCandidatesAndKeepsRotation) {
    auto list = makeCandidates(4, 3);
    (*list)[3]->setEulerAngles({0, 45, 0});
    GameObjectPool pool(list, true);
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        SceneObject* o = pool.Spawn({5, 0, 0}, quatFromEuler({0, 10, 0}), false);
        // Unlike SpawnRandom, Spawn may return null while a candidate is free, so a miss is
        // expected here and is not an error.
        if (!o) continue;
        ++hits;
        EXPECT_EQ(o, (*list)[3].get());
        EXPECT_NEAR(o->eulerAngles().y, 45, 1e-3);  // isRotate false leaves the rotation
        o->setActive(false);
    }
    // One free candidate in four gives 2000 / 4 = 500 hits. The spread is about 19, so 80 is
    // roughly four times that.
    EXPECT_NEAR(hits, 500, 80);
}

TEST_F(GameObjectPoolTest, NothingFreeOrNothingUsableYieldsNone) {
    auto busy = makeCandidates(3, 3);
    GameObjectPool full(busy, true);
    EXPECT_EQ(full.SpawnRandom({}, Quat(1, 0, 0, 0)), nullptr);
    GameObjectPool empty(std::make_shared<std::vector<ObjectRef>>(), true);
    EXPECT_EQ(empty.SpawnRandom({}, Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(empty.Spawn({}, Quat(1, 0, 0, 0), true), nullptr);
    auto gone = makeCandidates(2, 0);
    // The list keeps its two entries, but their references now give null. Both objects were
    // inactive, so they would have counted as free had they still existed.
    world.destroyImmediate((*gone)[0].get());
    world.destroyImmediate((*gone)[1].get());
    GameObjectPool dead(gone, true);
    EXPECT_EQ(dead.SpawnRandom({}, Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(dead.Spawn({}, Quat(1, 0, 0, 0), true), nullptr);
}

TEST_F(GameObjectPoolTest, StackModeDestroyPushesOnceAndCounts) {
    GameObjectPool pool(0, nullptr, true);
    EXPECT_EQ(pool.numActive(), 0);
    SceneObject* o = world.createObject("o");
    EXPECT_TRUE(pool.Destroy(o));
    // The object is already on the stack. A second push would make numAvailable 2 and let one
    // object be handed out twice.
    EXPECT_FALSE(pool.Destroy(o));
    EXPECT_EQ(pool.numAvailable(), 1);
    EXPECT_FALSE(o->activeSelf());
}

TEST_F(GameObjectPoolTest, StackModeKnowsEveryObjectItWasGiven) {
    GameObjectPool pool(0, nullptr, true);
    SceneObject* a = world.createObject("a");
    SceneObject* b = world.createObject("b");
    SceneObject* c = world.createObject("c");
    SceneObject* cChild = world.createObject("cChild", c);
    a->setActive(false);
    pool.InsertToPool(a);
    // Inserting the same object again changes nothing: with b returned below, two objects are
    // available and not three.
    pool.InsertToPool(a);
    // The pool never handed b out, yet Destroy accepts it and remembers it from then on.
    EXPECT_TRUE(pool.Destroy(b));
    EXPECT_EQ(pool.numAvailable(), 2);
    EXPECT_EQ(pool.numActive(), 0);

    pool.InsertToPool(c);
    c->setActive(true);
    b->setActive(true);  // taken back into use by its owner while still on the stack
    std::vector<std::string> visited;
    // With false as the last argument every known object is visited, in the order it was first
    // given; with true only the active ones are, which leaves out a.
    pool.ForEach([&](SceneObject* o) { visited.push_back(o->name()); }, false);
    EXPECT_EQ(visited, (std::vector<std::string>{"a", "b", "c"}));
    visited.clear();
    pool.ForEach([&](SceneObject* o) { visited.push_back(o->name()); }, true);
    EXPECT_EQ(visited, (std::vector<std::string>{"b", "c"}));

    pool.DestroyAll();
    // cChild was never given to the pool itself. Its own flag goes off because the pool was built
    // with recursive activation.
    for (SceneObject* o : {a, b, c, cChild}) {
        SCOPED_TRACE(o->name());
        EXPECT_FALSE(o->activeSelf());
    }
    // b was on the stack already when it was switched on, so DestroyAll must not push it again: a,
    // b and c make three.
    EXPECT_EQ(pool.numAvailable(), 3);
    EXPECT_EQ(pool.numActive(), 0);

    // Clear forgets the objects as well as the stack, so ForEach finds nothing afterwards.
    pool.Clear();
    EXPECT_EQ(pool.numAvailable(), 0);
    EXPECT_EQ(pool.numActive(), 0);
    int calls = 0;
    pool.ForEach([&](SceneObject*) { ++calls; }, false);
    EXPECT_EQ(calls, 0);
}

// Both modes take an object back by switching it and its children off; only the stack mode
// refuses one it already holds.
TEST_F(GameObjectPoolTest, DestroyInBothModes) {
    struct Case {
        const char* name;
        bool stack;
        bool secondResult;
    };
    for (const Case& k : {Case{"random pick", false, true}, Case{"stack", true, false}}) {
        SCOPED_TRACE(k.name);
        auto list = makeCandidates(1, 1);
        SceneObject* o = (*list)[0].get();
        SceneObject* child = world.createObject("child", o);
        std::unique_ptr<GameObjectPool> pool =
            k.stack ? std::make_unique<GameObjectPool>(0, nullptr, true)
                    : std::make_unique<GameObjectPool>(list, true);
        EXPECT_TRUE(pool->Destroy(o));
        EXPECT_FALSE(o->activeSelf());
        EXPECT_FALSE(child->activeSelf());
        EXPECT_EQ(pool->Destroy(o), k.secondResult);
        EXPECT_FALSE(pool->Destroy(nullptr));
        EXPECT_EQ(pool->numActive(), 0);
        // numAvailable counts the stack only. The random-pick pool reports 0 even though its one
        // candidate is now free.
        EXPECT_EQ(pool->numAvailable(), k.stack ? 1 : 0);
    }
}

TEST_F(GameObjectPoolTest, StackOperationsOnARandomPickPoolAreRefused) {
    auto list = makeCandidates(2, 2);
    GameObjectPool pool(list, true);
    LogCapture capture;
    pool.InsertToPool((*list)[0].get());
    pool.DestroyAll();
    int calls = 0;
    pool.ForEach([&](SceneObject*) { ++calls; }, false);
    // ForEach has nothing to visit here, since the candidates of a random-pick pool are not
    // objects it was given.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(pool.numAvailable(), 0);
    EXPECT_TRUE((*list)[0]->activeSelf());  // DestroyAll touches nothing it does not manage
    EXPECT_TRUE(
        capture.contains("GameObjectPool.InsertToPool needs a stack pool", LogLevel::Error));
    EXPECT_TRUE(capture.contains("GameObjectPool.DestroyAll needs a stack pool", LogLevel::Error));
}

TEST_F(GameObjectPoolTest, RecursiveActivationSetsEveryDescendantFlag) {
    auto list = makeCandidates(1, 0);
    SceneObject* child = world.createObject("child", (*list)[0].get());
    child->setActive(false);
    GameObjectPool deep(list, true);
    deep.SpawnRandom({}, Quat(1, 0, 0, 0));
    EXPECT_TRUE(child->activeSelf());
    (*list)[0]->setActive(false);
    // The deep spawn left the child's own flag on. It has to be off before the shallow spawn, or
    // the last check could not tell whether that spawn had touched it.
    child->setActive(false);
    GameObjectPool shallow(list, false);
    shallow.SpawnRandom({}, Quat(1, 0, 0, 0));
    EXPECT_FALSE(child->activeSelf());
}

}  // namespace
}  // namespace ir::test
