/*
 * Checks that a dispatcher calls its listeners in attach order, once per pass, even when a
 * listener changes the list or dispatches again. The fixture attaches named recorders that share
 * one list of calls, and most tests compare that list with the expected order. A recorder's action
 * runs inside the pass, after its name is logged, and is where a test removes, adds or dispatches.
 */
#include "input/EventDispatcher.h"

#include <gtest/gtest.h>

namespace ir {
namespace {

// Listeners that record their calls and can act on the dispatcher while called.
struct Recorder {
    EventDispatcher* d = nullptr;
    std::vector<std::string>* calls = nullptr;
    std::string name;
    std::function<void()> action;
    void handle(const EventArgs*) {
        calls->push_back(name);
        if (action) action();
    }
    // Built anew on each call from the same object and method, so two results must compare equal
    // for removal and the check for duplicates to work.
    EventListener listener() { return EventListener::of(this, &Recorder::handle); }
};

class EventDispatcherTest : public ::testing::Test {
  protected:
    Recorder& make(const std::string& name) {
        // Held by pointer because listeners keep the recorder's address, which must survive growth
        // of the vector.
        recorders.push_back(std::make_unique<Recorder>());
        Recorder& r = *recorders.back();
        r.d = &d;
        r.calls = &calls;
        r.name = name;
        d.AttachListener(r.listener());
        return r;
    }
    EventDispatcher d;
    std::vector<std::string> calls;
    std::vector<std::unique_ptr<Recorder>> recorders;
};

TEST_F(EventDispatcherTest, SameListenerAttachedTwiceIsCalledOnce) {
    Recorder& a = make("A");
    d.AttachListener(a.listener());
    d.Dispatch();
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
    EXPECT_EQ(d.ToString(), "[EventsDispatcher] 1");
}

struct RemovalCase {
    const char* what;
    int remover;  // index of the listener that removes
    int removed;  // index it removes (3: one added during the pass)
    std::vector<std::string> expected;
};

class Removal : public EventDispatcherTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(Removal, DuringDispatchNobodyIsSkippedOrCalledTwice) {
    const RemovalCase& c = GetParam();
    // A braced list is evaluated left to right, so the attach order is A, B, C.
    Recorder* r[4] = {&make("A"), &make("B"), &make("C"), nullptr};
    // Built by hand because make() would attach it before the pass starts.
    auto late = std::make_unique<Recorder>();
    late->d = &d;
    late->calls = &calls;
    late->name = "D";
    r[3] = late.get();
    r[c.remover]->action = [&, c] {
        if (c.removed == 3) d.AttachListener(r[3]->listener());
        d.RemoveListener(r[c.removed]->listener());
    };
    d.Dispatch();
    EXPECT_EQ(calls, c.expected) << c.what;
}

// In "earlier", B removes A, already called, and C must still be reached. In "later", C goes
// before its turn. D is attached and removed within one call, so it never runs.
INSTANTIATE_TEST_SUITE_P(Cases, Removal,
                         ::testing::Values(RemovalCase{"self", 0, 0, {"A", "B", "C"}},
                                           RemovalCase{"earlier", 1, 0, {"A", "B", "C"}},
                                           RemovalCase{"later", 0, 2, {"A", "B"}},
                                           RemovalCase{
                                               "added during the pass", 1, 3, {"A", "B", "C"}}));

TEST_F(EventDispatcherTest, NestedDispatchKeepsItsOwnPosition) {
    Recorder& a = make("A");
    make("B");
    bool nested = false;
    a.action = [&] {
        if (nested) return;
        nested = true;
        // The inner pass runs A and B to the end while the outer one is still at A, which gives A,
        // A, B, B.
        d.Dispatch();
    };
    d.Dispatch();
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "A", "B", "B"}));
}

TEST_F(EventDispatcherTest, SingleArgumentIsPassedAndKept) {
    int seen = 0;
    int key = 0;
    d.AttachListener(EventListener::keyed(&key, [&](const EventArgs* args) {
        ASSERT_NE(args, nullptr);
        ASSERT_EQ(args->size(), 1u);
        seen = std::any_cast<int>((*args)[0]);
    }));
    d.Dispatch(std::any(42));
    EXPECT_EQ(seen, 42);
    EventDispatcher empty;
    empty.Dispatch();  // returns at once
    EXPECT_EQ(empty.ToString(), "[EventsDispatcher] 0");
}

}  // namespace
}  // namespace ir
