#pragma once
// Hands work to the game's main thread. Platform services (the ad networks, the sign-in) post
// what they report here, from any thread; the queue runs it at the start of the next game frame,
// after input and before any component, in the order posted. Work posted while the queue runs
// waits for the frame after, so a report never arrives in the frame that caused it.
#include <functional>
#include <mutex>
#include <vector>

#include "platform/runtime/World.h"

namespace ir {

class MainThreadQueue : public Subsystem {
  public:
    // Joins `world`'s subsystems (add it right after input) and leaves them when destroyed.
    explicit MainThreadQueue(World& world);
    ~MainThreadQueue() override;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // Safe from any thread.
    void post(std::function<void()> work);
    std::size_t pending() const;

    void frameBegin(World& world) override;

  private:
    World& world_;
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queued_;
    std::vector<std::function<void()>> running_;  // reused between frames
};

}  // namespace ir
