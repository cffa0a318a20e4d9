// Explosions rumble the pad by their distance from the player vehicle, and not at all with the
// rumble option off; the request reaches the input source.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/Options.h"
#include "core/Rumble.h"
#include "platform/input/InputSystem.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/settings/Settings.h"

namespace ir::test {
namespace {

// Takes the pad's place: it counts the rumble requests that reach it and keeps the last strength
// and duration, so a test can tell no request from a weak one.
class MotorProbe : public InputSource {
  public:
    void poll(std::int64_t, InputFrame&) override {}
    void rumble(float strength, float seconds) override {
        ++calls;
        last = strength;
        lastSeconds = seconds;
    }
    int calls = 0;
    float last = 0, lastSeconds = 0;
};

class RumbleTest : public ::testing::Test {
  protected:
    RumbleTest() : store_(makeMemorySettings()) {
        Settings::setCurrent(store_.get());
        auto probe = std::make_unique<MotorProbe>();
        // The raw pointer is taken before the move, because input_ owns the probe afterwards.
        motors_ = probe.get();
        input_.setSource(std::move(probe));
    }
    ~RumbleTest() override { Settings::setCurrent(nullptr); }

    std::unique_ptr<Settings> store_;
    World world_{WorldConfig{IRONROAD_SOURCE_DIR, 1, 0.02f}};
    InputSystem input_{world_};
    MotorProbe* motors_ = nullptr;
};

TEST_F(RumbleTest, AnExplosionIsFeltByItsDistanceFromThePlayer) {
    world_.createObject("playertruck")->setPosition({2, 0, -100});
    struct Case {
        const char* what;
        Vec3 at;
        bool on;
        int calls;
        float strength;
    };
    // The player stands at z = -100, so z = -110 is 10 units away and expects 0.6, against 0.9 at
    // no distance. The reach is exclusive: an explosion exactly kExplosionFeltWithin away makes no
    // request.
    const Case cases[] = {
        {"under the vehicle", {2, 0, -100}, true, 1, 0.9f},
        {"10 units ahead", {2, 0, -110}, true, 1, 0.6f},
        {"just out of reach", {2, 0, -100 - kExplosionFeltWithin}, true, 0, 0},
        {"far behind", {2, 0, 400}, true, 0, 0},
        {"close, rumble off", {2, 0, -101}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setOption(Option::rumble, c.on ? 1.0f : 0.0f);
        // The count runs on through the cases, so each one is judged by its difference.
        const int before = motors_->calls;
        rumbleExplosion(world_, c.at);
        EXPECT_EQ(motors_->calls - before, c.calls);
        EXPECT_EQ(input_.rumbleCount(), motors_->calls);
        // Without a new request the probe still holds the values of an earlier case.
        if (c.calls) {
            EXPECT_FLOAT_EQ(motors_->last, c.strength);
            EXPECT_FLOAT_EQ(motors_->lastSeconds, kExplosionRumbleSeconds);
        }
    }
}

TEST_F(RumbleTest, NoPlayerNoRumbleAndRequestsAreClamped) {
    // This world has no "playertruck", so there is no vehicle to measure the distance from.
    rumbleExplosion(world_, {0, 0, 0});
    EXPECT_EQ(motors_->calls, 0);
    Input::rumble(7, 60);
    EXPECT_FLOAT_EQ(motors_->last, 1);
    EXPECT_FLOAT_EQ(motors_->lastSeconds, Input::kMaxRumbleSeconds);
    Input::rumble(0.5f, 0);  // nothing to feel
    // NaN compares false with both ends of a range, so limits alone would not stop it. The count
    // staying at 1 shows that both requests were dropped.
    Input::rumble(std::nanf(""), 1);
    EXPECT_EQ(motors_->calls, 1);
}

}  // namespace
}  // namespace ir::test
