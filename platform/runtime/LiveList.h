#pragma once
// The components of one kind that are live now (enabled on active objects), in the order they
// became live. A component adds itself in onActivated and leaves in onDeactivated; destruction
// deactivates first, so the list never holds a dead component. A component is in one such list
// at most.
#include <cstddef>
#include <vector>

#include "platform/runtime/Component.h"

namespace ir {

template <class T>
class LiveList {
  public:
    static const std::vector<T*>& all() {
        compact();
        return items();
    }
    static T* first() { return all().empty() ? nullptr : all().front(); }
    static void add(T* t) {
        // Nothing may look at the list for a long time (headless, nothing draws): the gaps are
        // closed once they are half of it, so it stays as long as what is live.
        if (gaps() > items().size() / 2) compact();
        slot(t) = items().size();
        items().push_back(t);
    }
    // Leaves a gap, closed at the next look at the list: a road block put away takes hundreds of
    // renderers out of a list of thousands at once.
    static void remove(T* t) {
        auto& list = items();
        const std::size_t i = slot(t);
        if (i >= list.size() || list[i] != t) return;
        list[i] = nullptr;
        ++gaps();
    }

  private:
    static std::size_t& slot(T* t) { return static_cast<Component*>(t)->liveSlot_; }
    static void compact() {
        if (gaps() == 0) return;
        auto& list = items();
        std::size_t n = 0;
        for (T* t : list)
            if (t) {
                slot(t) = n;
                list[n++] = t;
            }
        list.resize(n);
        gaps() = 0;
    }
    static std::vector<T*>& items() {
        static std::vector<T*> list;
        return list;
    }
    static std::size_t& gaps() {
        static std::size_t n = 0;
        return n;
    }
};

}  // namespace ir
