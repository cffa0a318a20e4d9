#pragma once
// One value of each type per world, made on first use and destroyed with the world: state that
// lives as long as one run of the game and no longer (a new world starts it afresh), without the
// world knowing the game's types.
#include <memory>
#include <vector>

namespace ir {

class WorldSlots {
  public:
    WorldSlots() = default;
    WorldSlots(const WorldSlots&) = delete;
    WorldSlots& operator=(const WorldSlots&) = delete;

    template <class T>
    T& get() {
        if (T* t = find<T>()) return *t;
        slots_.push_back({key<T>(), Value(new T(), [](void* p) { delete static_cast<T*>(p); })});
        return *static_cast<T*>(slots_.back().value.get());
    }
    // Null until the first get.
    template <class T>
    T* find() const {
        for (const Slot& s : slots_)
            if (s.key == key<T>()) return static_cast<T*>(s.value.get());
        return nullptr;
    }

  private:
    using Value = std::unique_ptr<void, void (*)(void*)>;
    struct Slot {
        const void* key;
        Value value;
    };
    template <class T>
    static const void* key() {
        static const char k = 0;
        return &k;
    }
    std::vector<Slot> slots_;
};

}  // namespace ir
