#pragma once
// The platform's social and leaderboard service: signing in the local user.
//
// Social::authenticate(callback) asks the installed service to sign the local user in; the
// callback gets true or false on the main thread at the start of a later frame (never inside
// the call). After a success, Social::localUser() describes who signed in. With no service
// installed the answer is false, delivered the same way when a MainThreadQueue runs, else at
// once.
#include <functional>
#include <string>

namespace ir {

class MainThreadQueue;

struct LocalUser {
    bool authenticated = false;
    std::string userName;
    std::string id;
    bool underage = false;
};

class SocialBackend {
  public:
    virtual ~SocialBackend() = default;
    virtual void authenticate(std::function<void(bool success)> callback) = 0;
    virtual LocalUser localUser() const = 0;
};

class Social {
  public:
    static void authenticate(std::function<void(bool success)> callback);
    static LocalUser localUser();
    // Not owned; it must outlive its installation. nullptr restores the fallback.
    static void setBackend(SocialBackend* backend);
};

// The desktop has no such service: nobody is ever signed in.
class StandInSocial final : public SocialBackend {
  public:
    explicit StandInSocial(MainThreadQueue& queue) : queue_(queue) {}
    void authenticate(std::function<void(bool success)> callback) override;
    LocalUser localUser() const override { return {}; }

  private:
    MainThreadQueue& queue_;
};

}  // namespace ir
