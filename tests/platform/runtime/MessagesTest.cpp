/*
 * Checks how messages find their handlers in a tree of truck, turret and gun, where the gun
 * carries two probes. A message goes to one object's components, up through its parents or down
 * through its children, and the probes it reaches add a line to the shared events() list. The
 * tests read that list for reach and order, and the returned count or the captured log for misses
 * and refusals.
 */
#include "Probes.h"

namespace ir::test {
namespace {

using Events = std::vector<std::string>;

class MessagesTest : public WorldTest {
  protected:
    void SetUp() override {
        loadText(R"(
objects:
  - name: truck
    components: [{Probe: {label: truck, frameLog: false}}]
    children:
      - name: turret
        components: [{Probe: {label: turret, frameLog: false}}]
        children:
          - name: gun
            components: [{Probe: {label: gun, frameLog: false}}, {Probe: {label: gun2, frameLog: false}}]
)");
        // The step gets the start hooks over with, so after the clear the list holds only what a
        // test sends; frameLog is off for the same reason.
        world.step();
        events().clear();
    }
    SceneObject* gun() { return world.find("truck/turret/gun"); }
    const Name ping{"Ping"};
    const Name damage{"Damage"};
};

TEST_F(MessagesTest, SendReachesEveryHandlerOnTheObjectOnly) {
    EXPECT_EQ(gun()->sendMessage(ping), 2);
    EXPECT_EQ(events(), (Events{"gun:Ping", "gun2:Ping"}));
}

TEST_F(MessagesTest, UpwardsAndBroadcastFollowTheHierarchy) {
    world.find("turret")->sendMessageUpwards(ping);
    EXPECT_EQ(events(), (Events{"turret:Ping", "truck:Ping"}));
    events().clear();
    world.find("truck")->broadcastMessage(damage, 3);
    EXPECT_EQ(events(),
              (Events{"truck:Damage=3", "turret:Damage=3", "gun:Damage=3", "gun2:Damage=3"}));
}

TEST_F(MessagesTest, MissingReceiverIsAnErrorUnlessOptional) {
    LogCapture log;
    EXPECT_EQ(gun()->sendMessage(Name("Nobody")), 0);
    EXPECT_TRUE(log.contains("Message \"Nobody\" to \"gun\" has no receiver", LogLevel::Error));
    log.clear();
    EXPECT_EQ(gun()->sendMessage(Name("Nobody"), {}, Receiver::Optional), 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(MessagesTest, DisabledComponentsAndInactiveObjectsDoNotReceive) {
    gun()->getComponent<Probe>()->setEnabled(false);
    // Only one of the gun's two probes is off, so the other still takes the message.
    EXPECT_EQ(gun()->sendMessage(ping), 1);
    SceneObject* turret = world.find("turret");
    turret->setActive(false);
    LogCapture log;
    // The turret's own probe is still enabled, but its object is inactive: nobody is reached,
    // which counts as having no receiver.
    EXPECT_EQ(turret->sendMessage(ping), 0);
    EXPECT_TRUE(log.contains("has no receiver"));
}

TEST_F(MessagesTest, WrongArgumentKindIsLoggedAndNotCalled) {
    LogCapture log;
    gun()->sendMessage(damage, "lots");
    EXPECT_EQ(gun()->getComponent<Probe>()->hits, 0);
    EXPECT_TRUE(log.contains("\"Damage\" of Probe on \"gun\" takes int, was given string",
                             LogLevel::Error));
}

TEST_F(MessagesTest, HandlerDestroyingItsObjectEndsDelivery) {
    class Killer : public Component {
      public:
        void Ping() { world().destroyImmediate(&object()); }
    };
    // A registration lasts as long as the process, so the flag keeps a repeated run of this test
    // from registering the class twice.
    static bool registered = false;
    if (!registered) {
        registerComponent<Killer>("MessagesTestKiller",
                                  [](ClassBuilder<Killer>& c) { c.op("Ping", &Killer::Ping); });
        registered = true;
    }
    SceneObject* o = world.createObject("victim");
    o->addComponent<Killer>();
    // Added after Killer, so its turn would come when the object is already gone.
    o->addComponent<Probe>()->label = "after";
    events().clear();
    // Killer's own call counts, hence 1 and not 0.
    EXPECT_EQ(o->sendMessage(ping), 1);
    EXPECT_EQ(std::count(events().begin(), events().end(), "after:Ping"), 0);
}

}  // namespace
}  // namespace ir::test
