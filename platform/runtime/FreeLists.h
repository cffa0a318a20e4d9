#pragma once
// Freed blocks kept by size class for the next block of that class: for memory a frame makes and
// frees again and again (routine frames, the physics engine's small blocks). Keep one per thread
// (tests run worlds on their own threads). Under AddressSanitizer nothing is kept, so a use after
// free still meets a freed block.
#include <cstddef>
#include <new>
#include <utility>

namespace ir {

template <std::size_t Classes>
class FreeLists {
  public:
#ifdef __SANITIZE_ADDRESS__
    static constexpr bool kReuse = false;
#else
    static constexpr bool kReuse = true;
#endif

    // A kept block of class k, or null.
    void* take(std::size_t k) {
        if (!kReuse || k >= Classes || !heads_[k]) return nullptr;
        return std::exchange(heads_[k], heads_[k]->next);
    }
    // Keeps `block` (at least a pointer in size) for class k; false when it is not kept.
    bool give(std::size_t k, void* block) {
        if (!kReuse || k >= Classes) return false;
        heads_[k] = new (block) Free{heads_[k]};
        return true;
    }
    // Hands every kept block to `release`.
    template <class Release>
    void drain(Release release) {
        for (Free*& h : heads_)
            while (h) release(static_cast<void*>(std::exchange(h, h->next)));
    }

  private:
    struct Free {
        Free* next;
    };
    Free* heads_[Classes] = {};
};

}  // namespace ir
