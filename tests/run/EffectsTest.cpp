/*
 * Steps a test world frame by frame and checks the small scene effects and aids of a run, from
 * lightning and the nitro flame to frame rate and on-screen buttons. The fixtures build on each
 * other: EffectsTest turns seconds into frames, LightningTest loads a scene with a storm light,
 * and ButtonsTest feeds scripted clicks and touches. Content files are written before the scene or
 * component that uses them is loaded; the world is then stepped and the components' own fields are
 * read back. The pause and game-over flags in RunState::current() are shared state, which some
 * tests set to hold an effect still.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/backends/script/ScriptedInput.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Assets.h"
#include "platform/render/Gui.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Time.h"
#include "platform/tween/TweenSystem.h"
#include "run/FPSCounter.h"
#include "run/NosEffect.h"
#include "run/Points_Number.h"
#include "run/RotateModel.h"
#include "run/carscript.h"
#include "run/lightflicker.h"
#include "run/objectshake.h"
#include "run/stormeffect.h"
#include "run/zoominzoomout.h"
#include "tests/platform/audio/Wav.h"
#include "tests/platform/runtime/RuntimeTestSupport.h"

namespace ir::test {

// Stands in for the vehicle's damage handler.
class DamageTaker : public Component {
  public:
    std::vector<int> taken;
    void DecreasePlayerLife(int damage) { taken.push_back(damage); }
};
// The name sent by the storm test is bound to the method here; nothing else links the storm object
// to this class.
IR_COMPONENT(DamageTaker) {
    c.op("DecreasePlayerLife", &DamageTaker::DecreasePlayerLife);
}

namespace {

class EffectsTest : public WorldTest {
  protected:
    // The caches are emptied for each test, so an asset loaded by an earlier test cannot stand in
    // for a file this one writes under the same path.
    EffectsTest() { assets::clearCaches(); }
    // Rounds rather than truncates, because a float quotient can land just under a whole number:
    // 0.46 s must give 23 frames, not 22.
    void runFor(float seconds) { world.run(static_cast<int>(std::lround(seconds / 0.02f))); }
};

// --- the storm's lightning ---

class LightningTest : public EffectsTest {
  protected:
    // The clip has to exist before the scene that names it is loaded. The flicker starts disabled,
    // so the light keeps the scene's intensity of 1 until a test enables it.
    void SetUp() override {
        content.write("resources/sounds/test_thunder.wav", wav(8000, 1, 16, 8000));  // 1 s
        loadText(R"(
objects:
  - name: thunder
    components: [{AudioSource: {clip: "sounds/test_thunder", playOnAwake: false}}]
  - name: Directional_light
    components:
      - Light: {intensity: 1}
      - lightflicker: {enabled: false, auThunder: {ref: thunder}}
)");
        world.step();
        flicker = world.find("Directional_light")->getComponent<lightflicker>();
        light = world.find("Directional_light")->getComponent<Light>();
        thunder = world.find("thunder")->getComponent<AudioSource>();
    }
    // Borrowed from the world, which owns the components; they are looked up again for each test.
    lightflicker* flicker = nullptr;
    Light* light = nullptr;
    AudioSource* thunder = nullptr;
};

TEST_F(LightningTest, TheStormDimsTheLightAndFlashesWithThunderOnItsSchedule) {
    EXPECT_EQ(light->intensity, 1) << "the scene's value before any storm";
    flicker->setEnabled(true);  // the storm power begins
    // Read without a step in between: the dimming must happen in the enabling call itself, not in
    // the next frame.
    EXPECT_EQ(light->intensity, 0.3f);
    runFor(0.46f);
    EXPECT_FALSE(flicker->doFlicker);
    EXPECT_EQ(light->intensity, 0.3f);

    runFor(0.1f);  // the first flash, 0.5 s in
    EXPECT_TRUE(flicker->doFlicker);
    EXPECT_TRUE(thunder->isPlaying());
    EXPECT_NE(light->intensity, 0.3f);
    // The brightness may change from frame to frame during a flash, so only its range is checked.
    for (int i = 0; i < 20; ++i) {
        world.step();
        EXPECT_GE(light->intensity, 0.1f);
        EXPECT_LE(light->intensity, 2.5f);
    }
    runFor(1.7f);  // 2 s after the flash began
    EXPECT_FALSE(flicker->doFlicker);
    EXPECT_EQ(light->intensity, 0.3f);

    flicker->setEnabled(false);  // the storm power ends
    // The light goes to a fixed 1.54, not back to the scene's value of 1.
    EXPECT_EQ(light->intensity, 1.54f);
    runFor(2);  // just past the flash due 4.5 s in
    EXPECT_FALSE(flicker->doFlicker);
    // The clip lasts 1 s and began at about 0.5 s, so sound at 4.66 s could only come from a new
    // flash.
    EXPECT_FALSE(thunder->isPlaying());
    // Reaches 6.66 s, past the time a flash begun at 4.5 s would end, so a late dimming to 0.3
    // would show as well.
    runFor(2);
    EXPECT_EQ(light->intensity, 1.54f);
}

TEST_F(LightningTest, AStormThatEndsDuringAFlashLeavesTheLightBright) {
    flicker->setEnabled(true);
    runFor(0.6f);
    ASSERT_TRUE(flicker->doFlicker);
    flicker->setEnabled(false);
    EXPECT_EQ(light->intensity, 1.54f);
    runFor(2.5f);  // past the flash's end
    EXPECT_FALSE(flicker->doFlicker);
    EXPECT_EQ(light->intensity, 1.54f);
}

// The pause covers the flash due at 0.5 s. Game over then covers the time up to 4.6 s, past the
// one due at 4.5 s, so each flag is tested alone.
TEST_F(LightningTest, NoFlashWhileThePauseOrTheEndOfTheRunHolds) {
    flicker->setEnabled(true);
    RunState::current().blnPause = true;
    runFor(0.6f);
    EXPECT_FALSE(flicker->doFlicker);
    RunState::current().blnPause = false;
    RunState::current().isGameOver = true;
    runFor(4);
    EXPECT_FALSE(flicker->doFlicker);
    EXPECT_FALSE(thunder->isPlaying());
}

// --- the nitro flame ---

TEST_F(EffectsTest, TheNitroFlameSwingsBetweenTopAndARandomMiddleWhileSpinning) {
    SceneObject* flame = world.createObject("flame");
    flame->addComponent<MeshRenderer>();
    auto* nos = flame->addComponent<NosEffect>();
    // At 50 frames a second the default smoothing reaches each goal in one frame.
    for (int frame = 1; frame <= 6; ++frame) {
        // Taken before the step, since the step moves the flame to this middle and then draws a
        // new one for the next swing.
        const Vec3 mid = nos->vScaleMid;
        world.step();
        const bool top = frame % 2 == 1;
        SCOPED_TRACE(frame);
        // scaleState names the goal last reached: odd frames arrive at the top, even frames at the
        // middle.
        EXPECT_EQ(nos->scaleState, top ? NosEffect::ScaleState::Top : NosEffect::ScaleState::Mid);
        const Vec3 expected = top ? Vec3(1.7f, 1.7f, 1) : mid;
        EXPECT_NEAR(glm::distance(flame->localScale(), expected), 0, 1e-5f);
        // The range of the new middle depends on the goal just reached: 1.1 to 1.3 after the top,
        // 1.3 to 1.5 after the middle.
        EXPECT_GE(nos->vScaleMid.x, top ? 1.1f : 1.3f);
        EXPECT_LE(nos->vScaleMid.x, top ? 1.3f : 1.5f);
        EXPECT_EQ(nos->vScaleMid.y, 1.3f);
        EXPECT_NEAR(flame->localEulerAngles().y, static_cast<float>(frame), 1e-3f);
    }

    // The share covered in a frame is smooth times the frame time, 10 * 0.02 = 0.2. From a middle
    // of 1.2 the flame would go to 1.2 + 0.5 * 0.2 = 1.3.
    nos->smooth = 10;                          // a fifth of the way each frame
    const float from = flame->localScale().x;  // at the middle, heading for the top
    world.step();
    EXPECT_NEAR(flame->localScale().x, from + (1.7f - from) * 0.2f, 1e-5f);
    // The state stays at Mid because the top has not been reached yet.
    EXPECT_EQ(nos->scaleState, NosEffect::ScaleState::Mid);

    // Switching the object off also disables its renderer. Switching it on restores the renderer
    // and restarts the flame at the current middle, not at the size where the smoothing stopped.
    flame->setActive(false);
    EXPECT_FALSE(flame->getComponent<Renderer>()->enabled());
    flame->setActive(true);
    EXPECT_TRUE(flame->getComponent<Renderer>()->enabled());
    EXPECT_EQ(flame->localScale(), nos->vScaleMid);
    EXPECT_EQ(nos->scaleState, NosEffect::ScaleState::Mid);
}

// --- small behaviours ---

TEST_F(EffectsTest, ShakingDrawsTheLocalZInItsRangeAndHoldsWhilePaused) {
    SceneObject* o = world.createObject("shaker");
    // The z of 3 lies outside the range set below, so the first frame already shows that the draw
    // replaces z and is not added to it.
    o->setLocalPosition({1, 2, 3});
    auto* shake = o->addComponent<objectshake>();
    shake->minRange = -0.5f;
    shake->maxRange = 0.25f;
    std::vector<float> seen;
    for (int i = 0; i < 50; ++i) {
        world.step();
        EXPECT_EQ(o->localPosition().x, 1);
        EXPECT_EQ(o->localPosition().y, 2);
        EXPECT_GE(o->localPosition().z, -0.5f);
        EXPECT_LE(o->localPosition().z, 0.25f);
        seen.push_back(o->localPosition().z);
    }
    EXPECT_NE(seen.front(), seen.back());
    // Each flag is set alone and cleared again, so either one must be enough to hold the object.
    for (bool* flag : {&RunState::current().blnPause, &RunState::current().isGameOver}) {
        const Vec3 held = o->localPosition();
        *flag = true;
        world.run(5);
        EXPECT_EQ(o->localPosition(), held);
        *flag = false;
    }
}

TEST_F(EffectsTest, StormDamageIsPassedOnToTheVehicle) {
    auto* vehicle = world.createObject("playertruck")->addComponent<DamageTaker>();
    SceneObject* storm = world.createObject("storm");
    storm->addComponent<stormeffect>();
    world.step();
    storm->sendMessage(Name("DecreasePlayerLife"), 2);
    EXPECT_EQ(vehicle->taken, std::vector<int>{2});

    LogCapture log;
    // Destroyed at once, so the very next message finds no vehicle. It must log an error and not
    // reach for the old object; `vehicle` dangles from here on.
    world.destroyImmediate(&vehicle->object());
    storm->sendMessage(Name("DecreasePlayerLife"), 1);
    EXPECT_TRUE(log.contains("no \"playertruck\"", LogLevel::Error));
}

TEST_F(EffectsTest, AScoreNumberRisesAndGoesAfterItsTime) {
    SceneObject* number = world.createObject("points");
    // Turning up, (0, 1, 0), by 90 degrees about z gives (-1, 0, 0). At speed 2 the number is at x
    // = -1 after 0.5 s, and the tolerance of 0.02 is half of one frame's movement.
    number->setEulerAngles({0, 0, 90});  // its own up is world -x
    auto* points = number->addComponent<Points_Number>();
    points->speed = 2;
    points->destroyTime = 1;
    // The reference turns false when the object is destroyed, where the raw pointer would dangle.
    ObjectRef ref(number);
    runFor(0.5f);
    ASSERT_TRUE(ref);
    EXPECT_NEAR(number->position().x, -1, 0.02f);
    EXPECT_NEAR(number->position().y, 0, 1e-4f);
    runFor(0.46f);
    EXPECT_TRUE(ref) << "still there just before its second";
    runFor(0.08f);
    EXPECT_FALSE(ref);
}

TEST_F(EffectsTest, PulsingRestartsOneBouncingScaleTweenEachFrame) {
    TweenSystem tweens;
    world.addSubsystem(&tweens);
    SceneObject* o = world.createObject("pulse");
    // A z other than 1 shows that the tween leaves the depth alone.
    o->setLocalScale({1, 1, 0.5f});
    auto* pulse = o->addComponent<zoominzoomout>();
    pulse->MaxScaleX = 3;
    pulse->MaxScaleY = 2;
    pulse->speed = 0.5f;
    world.run(50);
    // After 50 restarts there must still be one tween: each restart replaces the last instead of
    // adding to it.
    EXPECT_EQ(Tween::count(*o, TweenKind::Scale), 1);
    EXPECT_GT(o->localScale().x, 1);
    EXPECT_LT(o->localScale().x, 3);
    EXPECT_GT(o->localScale().y, 1);
    EXPECT_LT(o->localScale().y, 2);
    EXPECT_EQ(o->localScale().z, 0.5f);
    // The tween system is local to this test while the world belongs to the fixture and outlives
    // it, so it must be taken out before it goes out of scope.
    world.removeSubsystem(&tweens);
}

TEST_F(EffectsTest, HaloIsHeldAtHalfStrength) {
    loadText(R"(
objects:
  - {name: look, components: [{RenderSettings: {haloStrength: 0.9}}]}
  - {name: sun, components: [ZoomInZoomOut]}
)");
    // The scene sets 0.9, so a reading of 0.5 can only come from the component.
    world.step();
    EXPECT_EQ(RenderSettings::current()->haloStrength, 0.5f);
}

TEST_F(EffectsTest, TheLoadingSceneGoesOnToTheRun) {
    content.write("scenes/loading.yaml", "objects:\n  - {name: step, components: [loading]}\n");
    content.write("scenes/GamePlay.yaml", "objects:\n  - {name: scriptObject}\n");
    ASSERT_TRUE(world.loadSceneNow("loading"));
    world.step();
    EXPECT_EQ(world.sceneName(), "GamePlay");
    EXPECT_NE(world.find("scriptObject"), nullptr);
}

TEST_F(EffectsTest, FrameRateShowsEachSecondOfRealTimeEvenWhenGameTimeStands) {
    SceneObject* o = world.createObject("fps");
    auto* text = o->addComponent<TextMesh>();
    auto* counter = o->addComponent<FPSCounter>();
    // Game time stands still from here, so the counter can only advance on real time.
    world.setTimeScale(0);
    world.step();  // starts it
    runFor(0.9f);
    EXPECT_EQ(text->text, "");
    // GetFPS gives 15 until the first full second has been measured, while the text stays empty.
    EXPECT_EQ(counter->GetFPS(), 15);
    runFor(0.2f);
    EXPECT_EQ(text->text, "FPS=50.00");
    EXPECT_NEAR(counter->GetFPS(), 50, 0.01f);
    EXPECT_FALSE(counter->HasFPS());
    runFor(1);
    EXPECT_FALSE(counter->HasFPS()) << "two values";
    runFor(1);
    EXPECT_TRUE(counter->HasFPS()) << "the third value";
    EXPECT_EQ(counter->gotIntervals, 3);
}

// --- development aids with buttons ---

class ButtonsTest : public EffectsTest {
  protected:
    // A click at a point given from the top left, as the buttons are laid out.
    void clickAt(int frame, float x, float yFromTop) {
        // Buttons are laid out from the top, but the script measures y from the bottom of a 720
        // high screen: 50 from the top becomes 670.
        const std::string at = std::to_string(x) + " " + std::to_string(720 - yFromTop);
        script += std::to_string(frame) + " mouse 0 down " + at + "\n" + std::to_string(frame + 1) +
                  " mouse 0 up " + at + "\n";
    }
    void play() {
        std::vector<ScriptedEvent> events;
        ASSERT_EQ(parseInputScript(script, "clicks.txt", events), "");
        input.setSource(std::make_unique<ScriptedInput>(std::move(events)));
    }
    // Events gather here, so clicks must be added before play() parses them.
    std::string script;
    InputSystem input{world};
};

TEST_F(ButtonsTest, TheModelViewerSpinsTheWheelsAndRepaintsTheModel) {
    for (const char* m : {"red", "yellow", "blue"})
        content.write(std::string("resources/materials/") + m + ".yaml", "shader: Standard\n");
    loadText(R"(
objects:
  - name: viewer
    components:
      - RotateModel: {matColor: ["materials/red", "materials/yellow", "materials/blue"]}
    children:
      - {name: hull, components: [MeshRenderer]}
  - name: wheels
    children: [{name: FL}, {name: FR}, {name: RL}, {name: RR}]
)");
    // Frames count from 0 and each release comes one frame after its press, so the releases fall
    // on frames 3, 6 and 9. The runs of 4, 3 and 3 frames below each end just after one.
    clickAt(2, 1230, 160);  // Yellow, the second button down the right edge
    clickAt(5, 1230, 215);  // between two buttons
    clickAt(8, 1230, 270);  // Blue
    play();
    auto paint = [&] {
        const auto& m = world.find("viewer/hull")->getComponent<Renderer>()->sharedMaterial();
        return m ? m->name() : std::string("none");
    };
    world.run(4);
    EXPECT_EQ(paint(), "yellow");
    world.run(3);
    EXPECT_EQ(paint(), "yellow");
    world.run(3);
    EXPECT_EQ(paint(), "blue");
    // Ten frames at 5 degrees backwards leave 360 - 50 = 310 degrees.
    for (const char* wheel : {"FL", "FR", "RL", "RR"})
        EXPECT_NEAR(world.find(wheel)->localEulerAngles().z, 360 - 10 * 5, 1e-3f) << wheel;
}

TEST_F(ButtonsTest, TheColourTestSetsItsGreysOnARelease) {
    SceneObject* swatch = world.createObject("swatch");
    swatch->addComponent<MeshRenderer>()->setSharedMaterial(std::make_shared<Material>("paint"));
    // The component's class shares its name with this namespace, so it is made by name.
    swatch->addComponent(*ComponentClass::find("test"));
    // The touch begins on the button but is dragged away and lifted outside, so it must not fire.
    // The mouse click that follows is released inside, on frame 7.
    script = "2 touch 0 began 50 670\n4 touch 0 moved 300 300\n5 touch 0 ended 300 300\n";
    clickAt(6, 50, 50);
    play();
    const Material* drawn = nullptr;
    auto colour = [&](const char* property) {
        drawn = swatch->getComponent<Renderer>()->drawnMaterial();
        return drawn->color(property);
    };
    world.run(6);
    EXPECT_NE(colour("_Color"), glm::vec4(0.098f, 0.098f, 0.098f, 1)) << "released outside";
    world.run(2);
    EXPECT_EQ(colour("_Color"), glm::vec4(0.098f, 0.098f, 0.098f, 1));
    EXPECT_EQ(colour("_SpecColor"), glm::vec4(0.196f, 0.196f, 0.196f, 1));
    EXPECT_EQ(colour("_Emission"), glm::vec4(0, 0, 0, 1));
    // The colours go to the renderer's own instance, so the shared "paint" material is not the one
    // drawn.
    EXPECT_EQ(drawn->name(), "paint (Instance)");
}

TEST_F(ButtonsTest, AButtonFiresOnTheReleaseOfTouchZeroInsideIt) {
    script = "1 touch 0 began 50 670\n3 touch 0 ended 60 660\n";
    play();
    // One entry per frame, so the index is the script's frame number; the touch that ends on frame
    // 3 fires in that frame alone.
    std::vector<bool> fired;
    for (int f = 0; f < 5; ++f) {
        world.step();
        fired.push_back(Gui::button({0, 0, 100, 100}, "Go"));
    }
    EXPECT_EQ(fired, (std::vector<bool>{false, false, false, true, false}));
}

}  // namespace
}  // namespace ir::test
