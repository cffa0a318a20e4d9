#include "input/EventDispatcher.h"

#include <algorithm>

namespace ir {

void EventDispatcher::AttachListener(const EventListener& l) {
    if (!HasListener(l)) delegates.push_back(l);
}

void EventDispatcher::RemoveListener(const EventListener& l) {
    auto it = std::find(delegates.begin(), delegates.end(), l);
    if (it == delegates.end()) return;
    int removed = static_cast<int>(it - delegates.begin());
    // Keep every running pass pointing at the same next listener: one already called (or being
    // called) shifts the position back; one still to come shortens the pass; one added during
    // the pass lies beyond it and changes nothing.
    for (Pass* p = passes_; p; p = p->outer) {
        if (removed <= p->idx) {
            --p->idx;
            --p->count;
        } else if (removed < p->count) {
            --p->count;
        }
    }
    delegates.erase(it);
}

bool EventDispatcher::HasListener(const EventListener& l) const {
    return std::find(delegates.begin(), delegates.end(), l) != delegates.end();
}

void EventDispatcher::run(const EventArgs* args) {
    Pass pass{0, static_cast<int>(delegates.size()), passes_};
    passes_ = &pass;
    while (pass.idx < pass.count) {
        // A copy: the listener may remove itself, which would destroy the callable mid-call.
        EventListener l = delegates[static_cast<std::size_t>(pass.idx)];
        l(args);
        ++pass.idx;
    }
    passes_ = pass.outer;
}

void EventDispatcher::Dispatch(const EventArgs& parameters) {
    run(&parameters);
}

void EventDispatcher::Dispatch(std::any param) {
    objTemp[0] = param;
    EventArgs args{std::move(param)};
    run(&args);
}

void EventDispatcher::Dispatch() {
    run(nullptr);
}

std::string EventDispatcher::ToString() const {
    return "[EventsDispatcher] " + std::to_string(delegates.size());
}

}  // namespace ir
