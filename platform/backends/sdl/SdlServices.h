#pragma once
// Application services on a Linux desktop. Addresses open through `xdg-open`, started directly
// with the address as its one argument (no shell sees it). Reachability looks at the network
// interfaces (getifaddrs) at most once a second. The screen size is the window's drawable size
// in pixels while a window is attached, else the size last set (1280x720 at first).
#include <sys/types.h>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/App.h"

struct SDL_Window;

namespace ir {

class SdlServices final : public AppBackend {
  public:
    // Starts argv[0] (searched on PATH) with the rest as its arguments, without waiting; false
    // when it cannot be started. Tests put a recorder here.
    using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

    // An empty spawner starts real processes.
    explicit SdlServices(SDL_Window* window = nullptr, Spawner spawner = {});
    ~SdlServices() override;
    SdlServices(const SdlServices&) = delete;
    SdlServices& operator=(const SdlServices&) = delete;

    void setWindow(SDL_Window* window) { window_ = window; }

    Platform platform() const override { return Platform::Desktop; }
    // Refuses (logged) what App::isOpenableURL refuses, so no caller can slip an option or a
    // scheme past the check.
    bool openURL(const std::string& address) override;
    Reachability internetReachability() override;
    int screenWidth() const override;
    int screenHeight() const override;
    void setScreenSize(int width, int height) override;

    // The command that opens an address.
    static std::vector<std::string> openCommand(const std::string& address);

    // One network interface as the reachability check sees it.
    struct Interface {
        std::string name;
        bool up = false;  // up and running
        bool loopback = false;
        bool routable = false;  // has an IPv4 or IPv6 address that is not link-local
    };
    // A local-network interface wins over a mobile-data one (wwan*, ppp*, rmnet*).
    static Reachability classify(const std::vector<Interface>& interfaces);

  private:
    bool spawn(const std::vector<std::string>& argv);
    void reapChildren();

    SDL_Window* window_;
    Spawner spawner_;
    int width_ = App::kHeadlessWidth;
    int height_ = App::kHeadlessHeight;
    std::vector<pid_t> children_;
    Reachability reachability_ = Reachability::NotReachable;
    std::chrono::steady_clock::time_point checkedAt_{};
    bool checked_ = false;
    std::vector<Interface> interfaces_;  // reused between checks
};

}  // namespace ir
