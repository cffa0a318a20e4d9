#pragma once
// A small gameplay scene for the vehicle's tests: the objects the vehicle and the follow camera
// look up, the eighteen sound objects with a short clip, and the player vehicle last. Frames are
// 0.02 s with one physics step each; input comes from a script; tweens run.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/script/ScriptedInput.h"
#include "platform/input/InputSystem.h"
#include "platform/runtime/SceneLoader.h"
#include "platform/runtime/World.h"
#include "platform/settings/Settings.h"
#include "platform/tween/TweenSystem.h"
#include "run/carscript.h"
#include "tests/platform/audio/Wav.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::test {

inline const char* const kSoundNames[] = {"snd_bg1",
                                          "snd_bg2",
                                          "snd_bg3",
                                          "snd_btnclick",
                                          "snd_collect_coin",
                                          "snd_collect_ammo",
                                          "snd_collect_nitro",
                                          "snd_military_alarm",
                                          "snd_military_attack",
                                          "snd_military_baseunderattack",
                                          "snd_military_CoverMe",
                                          "snd_military_enemydown",
                                          "snd_military_enemyspotted",
                                          "snd_military_fire",
                                          "snd_military_getready",
                                          "snd_military_GoGoGo",
                                          "snd_military_ineedbackup",
                                          "snd_military_letsmove",
                                          "snd_military_moveout",
                                          "snd_military_reloading"};

// The scene around the vehicle; `extra` adds objects before the vehicle, `vehicle` its
// components. The vehicle comes last, or first (created before everything it looks up).
// `hud` is the component list of "scriptObject" (a YAML flow list), none by default.
inline std::string runScene(const std::string& extra = "", const std::string& vehicle = "carscript",
                            bool vehicleFirst = false, const std::string& hud = "") {
    const std::string car = "  - name: playertruck\n    components:\n      - " + vehicle + "\n";
    std::string sounds;
    for (const char* n : kSoundNames)
        sounds += std::string("      - name: ") + n +
                  "\n        components: [{AudioSource: {clip: \"sounds/beep\", playOnAwake: "
                  "false}}]\n";
    return "objects:\n" + (vehicleFirst ? car : "") + R"(  - name: Main Camera
    tag: MainCamera
    position: [3, 0, 0]
    components:
      - Camera
      - Smoothfollow: {distance: 5, camYPos: 2}
  - name: startingscenario_cam
    position: [10, 3, -20]
    components:
      - Camera
      - ObjectLookAt: {target: {ref: playertruck}}
  - name: startingscenario
    children:
      - name: BasicExplosion
        active: false
        children:
          - name: spark
            active: false
  - name: power1
  - name: scriptObject
)" + (hud.empty() ? "" : "    components: " + hud + "\n") +
           R"(  - name: Directional_light
  - name: sounds
    children:
)" + sounds +
           extra + (vehicleFirst ? "" : car);
}

// The world, its input, tweens and an in-memory settings store, for one test or one seed.
class VehicleRig {
  public:
    explicit VehicleRig(std::uint64_t seed = 7)
        : settings_(makeMemorySettings()), world(WorldConfig{content.path(), seed, 0.02f}) {
        Settings::setCurrent(settings_.get());
        content.write("resources/sounds/beep.wav", wavSeconds(5));
        world.addSubsystem(&tweens);
    }
    ~VehicleRig() { Settings::setCurrent(nullptr); }
    VehicleRig(const VehicleRig&) = delete;
    VehicleRig& operator=(const VehicleRig&) = delete;

    void load(const std::string& yaml) {
        std::vector<SceneObject*> roots;
        std::string error;
        SceneLoader loader(world);
        ASSERT_TRUE(loader.buildSceneText(yaml, "run.yaml", roots, &error)) << error;
        loader.activateScene(roots);
    }
    void script(const std::string& text) {
        std::vector<ScriptedEvent> events;
        ASSERT_EQ(parseInputScript(text, "input.txt", events), "");
        input.setSource(std::make_unique<ScriptedInput>(std::move(events)));
    }
    SceneObject& car() const { return named("playertruck"); }
    carscript& vehicle() const { return *car().getComponent<carscript>(); }
    SceneObject& named(const std::string& path) const {
        SceneObject* o = world.find(path);
        if (!o) o = world.findIncludingInactive(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    void run(int frames) { world.run(frames); }

    TempContent content;
    std::unique_ptr<Settings> settings_;
    World world;
    InputSystem input{world};  // after the world: joins its subsystems first
    TweenSystem tweens;
};

class VehicleTest : public ::testing::Test, public VehicleRig {};

// Yaw in degrees, -180..180.
inline float yawOf(const SceneObject& o) {
    return deltaAngle(0, o.eulerAngles().y);
}

// A tilt line of length one, so normalising keeps x as written.
inline std::string tiltLine(int frame, float x) {
    return std::to_string(frame) + " tilt " + std::to_string(x) + " 0 " +
           std::to_string(-std::sqrt(1 - x * x)) + "\n";
}

}  // namespace ir::test
