/*
 * Checks two scene components through small scenes written in YAML. ExclusiveSibling acts as soon
 * as an object is switched on, so its test needs no world step, while Leapfrog compares positions
 * with the camera and is checked after a step.
 */
#include "../platform/runtime/RuntimeTestSupport.h"
#include "platform/render/Camera.h"

namespace ir::test {
namespace {

class SceneHelpersTest : public WorldTest {};

TEST_F(SceneHelpersTest, OnlyTheNewestExclusiveSiblingStaysOn) {
    loadText(R"(
objects:
  - name: track_jungle
    children:
      - {name: Level1, components: [ExclusiveSibling]}
      - {name: Level2, active: false, components: [ExclusiveSibling]}
      - {name: Level3, active: false, components: [ExclusiveSibling]}
      - {name: kerbs}
)");
    SceneObject* t = world.find("track_jungle");
    t->find("Level2")->setActive(true);
    EXPECT_FALSE(t->find("Level1")->activeSelf());
    EXPECT_TRUE(t->find("Level2")->activeSelf());
    EXPECT_TRUE(t->find("kerbs")->activeSelf());  // not one of the alternatives
    t->find("Level2")->setActive(false);          // the switch turns the old one off and on again
    t->find("Level2")->setActive(true);
    // Level2 has been off and on again by now, and it must still give way to a newer sibling.
    t->find("Level3")->setActive(true);
    EXPECT_FALSE(t->find("Level2")->activeSelf());
    EXPECT_TRUE(t->find("Level3")->activeSelf());
}

TEST_F(SceneHelpersTest, GroundTilesLeapAheadOnceFarEnoughBehindTheCamera) {
    loadText(R"(
objects:
  - name: Main Camera
    tag: MainCamera
    components: [Camera]
  - name: ground
    position: [0, 0, -700]
    components: [{Leapfrog: {leap: 5600, behind: 800}}]
)");
    SceneObject* cam = world.find("Main Camera");
    SceneObject* ground = world.find("ground");
    cam->setPosition({0, 0, -1400});
    world.step();
    EXPECT_FLOAT_EQ(ground->position().z, -700);  // 700 behind: stays
    cam->setPosition({0, 0, -1600});
    world.step();
    // The tile is now 900 behind, past the limit of 800, so it moves by one leap: -700 - 5600 =
    // -6300.
    EXPECT_FLOAT_EQ(ground->position().z, -6300);
}

}  // namespace
}  // namespace ir::test
