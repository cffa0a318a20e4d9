/*
 * Callables collect under a mutex and are drained once a frame by swapping two vectors, so posting
 * threads are held up for the swap and not for the work.
 */
#include "platform/services/MainThreadQueue.h"

namespace ir {

MainThreadQueue::MainThreadQueue(World& world) : world_(world) {
    world_.addSubsystem(this);
}

MainThreadQueue::~MainThreadQueue() {
    world_.removeSubsystem(this);
}

void MainThreadQueue::post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(work));
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queued_.size();
}

void MainThreadQueue::frameBegin(World&) {
    {
        std::lock_guard lock(mutex_);
        running_.swap(queued_);
    }
    // Unlocked while running: a handler may post the next report.
    for (auto& work : running_) work();
    // Must be empty before the next swap, or finished work would run again.
    running_.clear();
}

}  // namespace ir
