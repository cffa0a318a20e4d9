#pragma once
// Application services for headless runs and tests: a fixed platform (desktop unless told),
// always reachable over the local network, a stored screen size (1280x720 until set), and
// addresses recorded instead of opened.
#include <string>
#include <vector>

#include "platform/services/App.h"

namespace ir {

class NullServices final : public AppBackend {
  public:
    explicit NullServices(Platform platform = Platform::Desktop) : platform_(platform) {}

    Platform platform() const override { return platform_; }
    bool openURL(const std::string& address) override;
    Reachability internetReachability() override { return Reachability::ViaLocalAreaNetwork; }
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }
    void setScreenSize(int width, int height) override;

    // Every address handed to openURL, oldest first.
    const std::vector<std::string>& opened() const { return opened_; }

  private:
    Platform platform_;
    int width_ = App::kHeadlessWidth;
    int height_ = App::kHeadlessHeight;
    std::vector<std::string> opened_;
};

}  // namespace ir
