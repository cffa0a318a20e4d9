#pragma once
// A small fight scene for the enemy and destructible tests: the vehicle rig's world (settings,
// input, tweens, a short sound) with physics, builders for projectiles that touch a target on
// the next physics step, and probes that record the messages the combat code sends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/policecar.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/SceneObject.h"
#include "run/carscript.h"
#include "tests/run/CarscriptTestSupport.h"

namespace ir::test {

// Records the named messages the combat code sends to an object.
class CombatProbe : public Component {
  public:
    std::vector<int> lifeLost;  // arguments of each "DecreasePlayerLife"
    int fires = 0;              // "Fire"
    int primaryFires = 0;       // "Fire_Primary"
    int detonations = 0;        // "Detonate"
    int childDetonations = 0;   // "DetonateChild"
    int chopperStarts = 0;      // "StartChopper"

    void DecreasePlayerLife(int damage) { lifeLost.push_back(damage); }
    void Fire() { ++fires; }
    void Fire_Primary() { ++primaryFires; }
    void Detonate() { ++detonations; }
    void DetonateChild() { ++childDetonations; }
    void StartChopper() { ++chopperStarts; }
};

class CombatRig : public VehicleRig {
  public:
    CombatRig() : physics(makePhysicsSubsystem(world)) {
        content.write("resources/fx/boom.yaml", "components:\n  - AutoDestroy: {time: 5}\n");
        content.write("resources/materials/paint.yaml", "shader: Standard\n");
    }
    ~CombatRig() {
        // The rig's tween system goes before its world and does not leave it by itself; the
        // colliders the world tears down ask the world's subsystems for physics.
        world.removeSubsystem(&tweens);
    }

    // A small kinematic ball named `name` at `at`: it touches whatever is there at the next
    // physics step, as a projectile arriving does.
    SceneObject* shot(const std::string& name, Vec3 at) {
        SceneObject* o = world.createObject(name);
        o->setPosition(at);
        o->addComponent<SphereCollider>()->radius = 0.3f;
        o->addComponent<Rigidbody>()->isKinematic = true;
        return o;
    }
    // One projectile that hits `target` and goes.
    void hit(SceneObject& target, const std::string& name) {
        SceneObject* o = shot(name, target.position());
        world.step();
        world.destroyImmediate(o);
    }
    SceneObject* find(const std::string& path) const {
        SceneObject* o = world.find(path);
        return o ? o : world.findIncludingInactive(path);
    }
    template <class T>
    T& component(const std::string& path) const {
        SceneObject* o = find(path);
        EXPECT_NE(o, nullptr) << path;
        T* c = o ? o->getComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }

    std::unique_ptr<PhysicsWorld> physics;
};

class CombatTest : public ::testing::Test, public CombatRig {};

// An enemy vehicle on the road at z = -50: trigger box on a frozen dynamic body, a body part
// coloured by its renderer, a spin that waits to be switched on. `fields` go to its policecar;
// `children` are added below it (indented for the vehicle's children list).
inline std::string enemyScene(const std::string& fields = "", const std::string& children = "",
                              const std::string& extra = "") {
    return "objects:\n"
           "  - name: enemy\n"
           "    position: [2, 0, -50]\n"
           "    rotation: [0, 30, 0]\n"
           "    components:\n"
           "      - BoxCollider: {isTrigger: true, size: [2, 2, 4]}\n"
           "      - Rigidbody: {constraints: FreezeAll}\n"
           "      - RotateObject: {enabled: false, rotationSpeed: 90, rotaionAxis: y}\n"
           "      - policecar: {" +
           fields +
           "}\n"
           "      - CombatProbe\n"
           "    children:\n"
           "      - name: body\n"
           "        components:\n"
           "          - MeshRenderer: {mesh: {primitive: box}, useColor: true, color: [0.2, 0.5, "
           "0.1]}\n"
           "      - name: glass\n"
           "        components:\n"
           "          - MeshRenderer: {mesh: {primitive: box}, material: \"materials/paint\"}\n" +
           children + extra;
}

inline Color colorOf(const SceneObject& o) {
    Color c;
    const Renderer* r = o.getComponent<Renderer>();
    EXPECT_TRUE(r && wreck::mainColor(*r, c));
    return c;
}

}  // namespace ir::test
