/*
 * Opens web addresses in a separate process, judges the network from the local interfaces and
 * reports the screen size. openURL() checks the address, collects openers that have finished and
 * then starts a new one, whose process id is kept until it can be collected. Reachability is a
 * cached answer, renewed when it is a second old; no host is contacted, so it says which kind of
 * link exists and not whether anything answers.
 */
#include "platform/backends/sdl/SdlServices.h"

#include <SDL.h>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/runtime/Log.h"

// POSIX leaves it to the program to declare this; the child inherits our environment through it.
extern char** environ;

namespace ir {

namespace {

// Reachability is asked for by menus and ad code, sometimes every frame; the interfaces
// change far more slowly than that.
constexpr auto kRecheck = std::chrono::seconds(1);

bool routableAddress(const sockaddr* a) {
    // getifaddrs gives a null address for an interface that has none.
    if (!a) return false;
    if (a->sa_family == AF_INET) {
        // In host byte order the top 16 bits are the first two numbers of the address: 169.254.x.x
        // gives 0xA9FE.
        std::uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr);
        return (ip >> 16) != 0xA9FE && (ip >> 24) != 127;  // 169.254/16 link-local, 127/8
    }
    if (a->sa_family == AF_INET6) {
        const in6_addr& ip = reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr;
        return !IN6_IS_ADDR_LINKLOCAL(&ip) && !IN6_IS_ADDR_LOOPBACK(&ip);
    }
    return false;
}

bool mobileData(const std::string& name) {
    for (const char* prefix : {"wwan", "wwp", "ppp", "rmnet"})
        if (name.starts_with(prefix)) return true;
    return false;
}

}  // namespace

SdlServices::SdlServices(SDL_Window* window, Spawner spawner)
    : window_(window), spawner_(std::move(spawner)) {}

// Does not wait for openers still running; they carry on without us.
SdlServices::~SdlServices() {
    reapChildren();
}

// --- addresses ---

std::vector<std::string> SdlServices::openCommand(const std::string& address) {
    return {"xdg-open", address};
}

bool SdlServices::openURL(const std::string& address) {
    if (!App::isOpenableURL(address)) {
        log::error("openURL: refused an address that is not http or https");
        return false;
    }
    reapChildren();
    std::vector<std::string> argv = openCommand(address);
    return spawner_ ? spawner_(argv) : spawn(argv);
}

bool SdlServices::spawn(const std::vector<std::string>& argv) {
    // The pointers lead into the strings of argv, which must stay unchanged until the process has
    // been started. The list has to end with a null pointer.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The child starts with no signals blocked, whatever SDL's threads block in ours.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    // posix_spawnp returns the error number instead of setting errno, hence strerror(rc). Zero
    // means only that the process started, not that the address was opened.
    int rc = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        log::error(std::string("openURL: cannot start ") + argv[0] + ": " + std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    return true;
}

// Finished openers are collected without waiting for the ones still running.
void SdlServices::reapChildren() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        // Zero means still running, so the id is kept. ECHILD means there is no such child left to
        // collect, and keeping its id would be pointless.
        pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

// --- reachability ---

Reachability SdlServices::classify(const std::vector<Interface>& interfaces) {
    bool carrier = false;
    for (const Interface& i : interfaces) {
        if (!i.up || i.loopback || !i.routable) continue;
        // A local interface settles the answer at once, while mobile data is only noted: ppp0
        // followed by eth0 still gives the local network.
        if (!mobileData(i.name)) return Reachability::ViaLocalAreaNetwork;
        carrier = true;
    }
    return carrier ? Reachability::ViaCarrierData : Reachability::NotReachable;
}

Reachability SdlServices::internetReachability() {
    auto now = std::chrono::steady_clock::now();
    // checked_ is needed because checkedAt_ means nothing before the first check. The time is
    // stored before the interfaces are read, so a failed reading is also kept for a second.
    if (checked_ && now - checkedAt_ < kRecheck) return reachability_;
    checked_ = true;
    checkedAt_ = now;

    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        reachability_ = Reachability::NotReachable;
        return reachability_;
    }
    // getifaddrs lists an interface once per address.
    interfaces_.clear();
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        Interface i;
        i.name = a->ifa_name ? a->ifa_name : "";
        // IFF_UP says the interface is switched on, IFF_RUNNING that it is operational; a network
        // card without a cable usually has only the first.
        i.up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        i.loopback = a->ifa_flags & IFF_LOOPBACK;
        i.routable = routableAddress(a->ifa_addr);
        interfaces_.push_back(std::move(i));
    }
    freeifaddrs(list);
    reachability_ = classify(interfaces_);
    return reachability_;
}

// --- screen ---

int SdlServices::screenWidth() const {
    if (!window_) return width_;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // A window that reports no width falls back to the size last set, so callers don't get zero
    // from it.
    return w > 0 ? w : width_;
}

int SdlServices::screenHeight() const {
    if (!window_) return height_;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h > 0 ? h : height_;
}

void SdlServices::setScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
}

}  // namespace ir
