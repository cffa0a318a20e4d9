#include "platform/backends/bullet/BulletAllocator.h"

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
struct FreeBlock {
    FreeBlock* next;
};
// Per thread: tests run worlds on their own threads. A block freed on another thread than the
// one that made it joins that thread's lists, which is as good.
// A block freed after the thread's lists went (a static freed late) goes straight back.
thread_local bool t_listsGone = false;
struct Lists {
    FreeBlock* heads[kClasses] = {};
    ~Lists() {
        t_listsGone = true;
        for (FreeBlock*& h : heads)
            while (h) std::free(reinterpret_cast<Header*>(std::exchange(h, h->next)) - 1);
    }
};
thread_local Lists t_lists;

#ifdef __SANITIZE_ADDRESS__
constexpr bool kReuse = false;  // the sanitizer sees use after free only in fresh blocks
#else
constexpr bool kReuse = true;
#endif

void* allocate(std::size_t bytes) {
    const std::size_t k = (bytes + kGrain - 1) / kGrain;
    if (kReuse && k < kClasses && !t_listsGone)
        if (FreeBlock* f = t_lists.heads[k]) {
            t_lists.heads[k] = f->next;
            return f;
        }
    auto* h =
        static_cast<Header*>(std::malloc(sizeof(Header) + (k < kClasses ? k * kGrain : bytes)));
    if (!h) throw std::bad_alloc();
    h->sizeClass = k;
    return h + 1;
}

void release(void* block) {
    if (!block) return;
    Header* h = static_cast<Header*>(block) - 1;
    if (kReuse && h->sizeClass < kClasses && !t_listsGone) {
        auto* f = static_cast<FreeBlock*>(block);
        f->next = t_lists.heads[h->sizeClass];
        t_lists.heads[h->sizeClass] = f;
        return;
    }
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
