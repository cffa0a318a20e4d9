#pragma once
// Components for runtime tests: each records what happens to it in test::events().
#include <array>
#include <string>

#include "RuntimeTestSupport.h"
#include "platform/runtime/Component.h"

namespace ir::test {

class Probe : public Component {
  public:
    std::string label = "p";
    int hits = 0;
    float speed = 0;
    ObjectRef other;
    std::vector<int> numbers;
    std::array<float, 2> pair{};
    bool frameLog = true;

    void note(const std::string& what) { events().push_back(label + ":" + what); }
    void onCreate() { note("create"); }
    void onStart() { note("start"); }
    void onFrame() {
        if (frameLog) note("frame");
    }
    void onActivated() { note("on"); }
    void onDeactivated() { note("off"); }
    void onDestroy() { note("destroy"); }
    void Ping() { note("Ping"); }
    void Damage(int amount) {
        hits += amount;
        note("Damage=" + std::to_string(amount));
    }
    Routine Walk() {
        note("walk0");
        co_await wait(0.1f);
        note("walk1");
        co_await nextFrame();
        note("walk2");
    }
};

// Starts before Probe: the ordering a HUD needs so others can read it at their start.
class EarlyProbe : public Probe {};

}  // namespace ir::test
