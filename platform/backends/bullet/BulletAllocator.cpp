#include "platform/backends/bullet/BulletAllocator.h"

#include "platform/runtime/FreeLists.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>
#include <new>
#include <utility>

namespace ir::bullet {

namespace {
// Blocks up to 1 KiB are kept by size, in steps of 16 bytes; larger ones are rare.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 64;
// Before each block: its size class, padded so the block keeps malloc's 16-byte alignment.
struct alignas(16) Header {
    std::size_t sizeClass;
};
// Per thread: tests run worlds on their own threads. A block freed on another thread than the
// one that made it joins that thread's lists, which is as good.
// A block freed after the thread's lists went (a static freed late) goes straight back.
thread_local bool t_listsGone = false;
struct Lists : FreeLists<kClasses> {
    ~Lists() {
        t_listsGone = true;
        drain([](void* block) { std::free(static_cast<Header*>(block) - 1); });
    }
};
thread_local Lists t_lists;

void* allocate(std::size_t bytes) {
    const std::size_t k = (bytes + kGrain - 1) / kGrain;
    if (!t_listsGone)
        if (void* block = t_lists.take(k)) return block;
    auto* h =
        static_cast<Header*>(std::malloc(sizeof(Header) + (k < kClasses ? k * kGrain : bytes)));
    if (!h) throw std::bad_alloc();
    h->sizeClass = k;
    return h + 1;
}

void release(void* block) {
    if (!block) return;
    Header* h = static_cast<Header*>(block) - 1;
    if (!t_listsGone && t_lists.give(h->sizeClass, block)) return;
    std::free(h);
}
}  // namespace

void useKeptBlocks() {
    static const bool set = [] {
        btAlignedAllocSetCustom(allocate, release);
        return true;
    }();
    (void)set;
}

}  // namespace ir::bullet
