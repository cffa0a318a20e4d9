/*
 * Keeps one process-wide table of slots that turns index and generation pairs into pointers;
 * release raises a slot's generation, so older Ids stop resolving even when the slot is reused.
 */
#include "platform/runtime/Handle.h"

#include <cassert>
#include <vector>

namespace ir::handles {

namespace {
struct Slot {
    void* target = nullptr;
    std::uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: the null handle
    std::vector<std::uint32_t> freeList;
};
Table& table() {
    static Table t;
    return t;
}
}  // namespace

Id acquire(void* target) {
    Table& t = table();
    std::uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].target = target;
    // The first acquire gives {1, 1}. Its release raises the generation to 2, so the next acquire
    // reuses the slot as {1, 2}, and {1, 1} resolves to null.
    return {index, t.slots[index].generation};
}

void release(Id id) {
    Table& t = table();
    assert(id.index > 0 && id.index < t.slots.size() && "release of a handle never acquired");
    Slot& s = t.slots[id.index];
    assert(s.generation == id.generation && "handle released twice");
    s.target = nullptr;
    ++s.generation;
    t.freeList.push_back(id.index);
}

void* resolve(Id id) {
    Table& t = table();
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.target : nullptr;
}

}  // namespace ir::handles
