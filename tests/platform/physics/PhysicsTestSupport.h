/*
 * Tests build objects with the fixture, attach probes, advance the world by whole steps, then
 * compare poses and the log. Every probe appends to one shared log, so its order is the order of
 * delivery across all objects. The fixture empties that log for each test.
 */
#pragma once
// Shared fixture for physics tests: a world with the Bullet subsystem, builders for bodies and
// colliders, and a probe component that records the contacts it receives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/SceneObject.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::test {

// One list for the whole test program, which outlives any single world; a test that runs a second
// world must clear it in between.
inline std::vector<std::string>& contactLog() {
    static std::vector<std::string> log;
    return log;
}

// Writes "label:begin:other", "label:end:other", "label:enter:other", "label:exit:other"
// (other = the other collider's object name) to contactLog().
class PhysicsProbe : public Component {
  public:
    std::string label = "probe";
    bool deactivateOnBegin = false;
    // Overwritten by each new begin; ends leave it alone, so it can still be read after the
    // contact is over.
    Collision lastBegin;

    void onCollisionBegin(const Collision& c) {
        note("begin", c.object->name());
        lastBegin = c;
        // Comes last, so the contact that triggers the deactivation is still logged and kept.
        if (deactivateOnBegin) object().setActive(false);
    }
    void onCollisionEnd(const Collision& c) { note("end", c.object->name()); }
    void onTriggerBegin(Collider& other) { note("enter", other.object().name()); }
    void onTriggerEnd(Collider& other) { note("exit", other.object().name()); }

  private:
    void note(const char* what, const std::string& other) {
        contactLog().push_back(label + ":" + what + ":" + other);
    }
};

using Log = std::vector<std::string>;

class PhysicsTest : public WorldTest {
  protected:
    // The physics is built on the base fixture's world, which therefore exists first and is
    // destroyed after it.
    PhysicsTest() : physics(makePhysicsSubsystem(world)) { contactLog().clear(); }

    // A box; mass 0 makes it static.
    SceneObject* box(const std::string& name, Vec3 position, Vec3 size, float mass = 0) {
        SceneObject* o = world.createObject(name);
        o->setPosition(position);
        o->addComponent<BoxCollider>()->size = size;
        // Without a Rigidbody, body() has nothing to return for this object, so use it only on
        // boxes given a mass.
        if (mass > 0) o->addComponent<Rigidbody>()->mass = mass;
        return o;
    }
    // Unlike a box, a ball is dynamic unless mass 0 is passed.
    SceneObject* ball(const std::string& name, Vec3 position, float radius, float mass = 1) {
        SceneObject* o = world.createObject(name);
        o->setPosition(position);
        o->addComponent<SphereCollider>()->radius = radius;
        if (mass > 0) o->addComponent<Rigidbody>()->mass = mass;
        return o;
    }
    PhysicsProbe* probe(SceneObject* o, const std::string& label) {
        // Each call adds another probe, so one object can carry several, told apart by label.
        auto* p = o->addComponent<PhysicsProbe>();
        p->label = label;
        return p;
    }
    static Rigidbody* body(SceneObject* o) { return o->getComponent<Rigidbody>(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step();
    }

    std::unique_ptr<PhysicsWorld> physics;
};

}  // namespace ir::test
