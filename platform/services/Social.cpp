/*
 * Static sign-in calls go to one replaceable backend pointer, or to a built-in fallback that
 * answers false and an empty user.
 */
#include "platform/services/Social.h"

#include "platform/services/MainThreadQueue.h"

namespace ir {

namespace {

class Fallback final : public SocialBackend {
  public:
    void authenticate(std::function<void(bool)> callback) override {
        if (!callback) return;
        World* w = World::currentOrNull();
        // Without a world or a queue in it, the callback runs inside this call, so the caller's
        // state must be ready before it asks.
        if (auto* q = w ? w->findSubsystem<MainThreadQueue>() : nullptr)
            q->post([cb = std::move(callback)] { cb(false); });
        else
            callback(false);
    }
    LocalUser localUser() const override { return {}; }
};

SocialBackend*& installed() {
    // Returned by reference below, so setBackend() can assign through the same function that
    // backend() reads.
    static SocialBackend* b = nullptr;
    return b;
}

SocialBackend& backend() {
    static Fallback fallback;
    SocialBackend* b = installed();
    return b ? *b : fallback;
}

}  // namespace

void Social::authenticate(std::function<void(bool success)> callback) {
    backend().authenticate(std::move(callback));
}

LocalUser Social::localUser() {
    return backend().localUser();
}

void Social::setBackend(SocialBackend* b) {
    installed() = b;
}

void StandInSocial::authenticate(std::function<void(bool success)> callback) {
    if (callback) queue_.post([cb = std::move(callback)] { cb(false); });
}

}  // namespace ir
