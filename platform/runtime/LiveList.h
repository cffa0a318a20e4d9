#pragma once
// The components of one kind that are live now (enabled on active objects), in the order they
// became live. A component adds itself in onActivated and leaves in onDeactivated; destruction
// deactivates first, so the list never holds a dead component.
#include <algorithm>
#include <vector>

namespace ir {

template <class T>
class LiveList {
  public:
    static const std::vector<T*>& all() { return items(); }
    static T* first() { return items().empty() ? nullptr : items().front(); }
    static void add(T* t) { items().push_back(t); }
    static void remove(T* t) { std::erase(items(), t); }

  private:
    static std::vector<T*>& items() {
        static std::vector<T*> list;
        return list;
    }
};

}  // namespace ir
