// Screen-anchored placement under an orthographic camera of size 5: elements keep their
// distance from the nearer side edge of the layout's 4:3 screen, once, and land on the same
// place however often they are placed.
#include <gtest/gtest.h>

#include "screens/AutomaticPositioning.h"
#include "tests/screens/ScreenTestSupport.h"

namespace ir::test {
namespace {

// The text in `placed` continues the camera's list, so it must start with a two-space "- name"
// entry and bring its own line ends; element() returns that shape, and several results can be
// joined with +.
std::string sceneWith(const std::string& placed) {
    return R"(objects:
  - name: cam
    tag: MainCamera
    position: [0, 0, -10]
    components: [{Camera: {orthographic: true, orthographicSize: 5}}]
)" + placed;
}

// `fields` lands inside the braces of the component's map, so it takes comma-separated "key:
// value" pairs; left empty, the component keeps its defaults.
std::string element(const std::string& name, float x, const std::string& component,
                    const std::string& fields = "", float y = 0) {
    return "  - name: " + name + "\n    position: [" + std::to_string(x) + ", " +
           std::to_string(y) + ", 0]\n    components: [{" + component + ": {" + fields + "}}]\n";
}

TEST(AutomaticPositioning, KeepsTheDistanceFromTheNearerEdge) {
    struct Case {
        int width, height;
        float x, placed;
    };
    // At 1280x720 the view reaches 8.8889 to each side, while the 4:3 reference reaches 6.66034, a
    // little under 6.6667. So -6 lies 0.66034 from its edge and lands at -(8.8889 - 0.66034) =
    // -8.2285. The same small gap makes 960x720 move -6 to -6.0063.
    const Case cases[] = {
        {1280, 720, -6, -8.2285f}, {1280, 720, 5, 7.2285f}, {1280, 720, 0, 0},
        {960, 720, -6, -6.0063f},  {960, 720, 5, 5.0063f},  {1600, 720, -6, -10.4508f},
        {720, 1280, 2, 2.0000f},  // portrait: the 9:16 reference, about as wide
    };
    for (const char* component : {"AutomaticPositioning", "AutomaticPositioning1"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(component) + " " + std::to_string(c.width) + "x" +
                         std::to_string(c.height) + " x " + std::to_string(c.x));
            ScreenRig rig(c.width, c.height);
            rig.load(sceneWith(element("e", c.x, component)));
            rig.run(1);
            EXPECT_NEAR(rig.named("e").position().x, c.placed, 2e-3f);
            // The lookup by AutomaticPositioning1 has to succeed for both scene names, so one set
            // of checks serves both.
            const auto& p = *rig.named("e").getComponent<AutomaticPositioning1>();
            EXPECT_TRUE(p.IsObjectPositionSet);
            EXPECT_EQ(p.BaseDeviceAspect, c.width >= c.height ? Vec2(4, 3) : Vec2(9, 16));
        }
    }
}

TEST(AutomaticPositioning, PlacesOnceAndNeverDrifts) {
    ScreenRig rig;
    // With its parent at x = 1000, the child reaches 7.2285 only if placement works on local x: 5
    // is 1.66034 from the reference edge, and 8.8889 - 1.66034 = 7.2285.
    rig.load(sceneWith(element("auto", -6, "AutomaticPositioning1") +
                       element("manual", -6, "AutomaticPositioning1", "isRunAutomatic: false") +
                       R"(  - name: parent
    position: [1000, 0, 0]
    children:
      - name: child
        position: [5, 0, 0]
        components: [AutomaticPositioning1]
)"));
    rig.run(1);
    SceneObject& automatic = rig.named("auto");
    SceneObject& manual = rig.named("manual");
    EXPECT_NEAR(automatic.position().x, -8.2285f, 2e-3f);
    EXPECT_NEAR(manual.position().x, -6, 1e-4f);  // nothing placed it yet
    EXPECT_NEAR(rig.named("parent/child").localPosition().x, 7.2285f, 2e-3f);

    // Every pass must reuse the distance measured first. Measuring again from -8.2285 would give
    // -1.568 and push the element out to -10.457. For `manual`, the first SetPos here is also its
    // first placement.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        automatic.setActive(false);
        automatic.setActive(true);
        automatic.getComponent<AutomaticPositioning1>()->SetPos();
        manual.getComponent<AutomaticPositioning1>()->SetPos();
        rig.run(1);
        EXPECT_NEAR(automatic.position().x, -8.2285f, 2e-3f);
        EXPECT_NEAR(manual.position().x, -8.2285f, 2e-3f);
        EXPECT_NEAR(manual.getComponent<AutomaticPositioning1>()->OrigPos, 0.66034f, 1e-3f);
    }
}

TEST(AutomaticPositioning, SwitchedOffItMovesNothing) {
    ScreenRig rig;
    rig.load(sceneWith(
        element("e", -6, "AutomaticPositioning1", "IsProportionatePositioningEnabled: false")));
    rig.run(2);
    rig.named("e").setActive(false);
    rig.named("e").setActive(true);
    // Read before another frame runs, so a move made by the reactivation itself would show.
    EXPECT_NEAR(rig.named("e").position().x, -6, 1e-4f);
    EXPECT_EQ(rig.named("e").getComponent<AutomaticPositioning1>()->OrigPos,
              AutomaticPositioning1::kUnplaced);
}

TEST(AutomaticPositioning, SlidesBackFromItsStartAlongOneAxis) {
    ScreenRig rig;
    rig.load(
        sceneWith(element("e", -6, "AutomaticPositioning",
                          "isAnimate: true, animPos: [-20, 3, 0], animAxe: x, animTime: 0.5", 1)));
    rig.run(1);
    SceneObject& e = rig.named("e");
    EXPECT_NEAR(e.localPosition().x, -20, 1e-4f);
    EXPECT_NEAR(e.localPosition().y, 3, 1e-4f);
    rig.run(2);  // within the 0.1 s wait
    EXPECT_NEAR(e.localPosition().x, -20, 1e-4f);
    // The 0.1 s wait and the 0.5 s slide take 0.6 s together, which these frames have to cover; a
    // longer animTime needs a higher count.
    rig.run(40);
    EXPECT_NEAR(e.localPosition().x, -8.2285f, 2e-3f);
    EXPECT_NEAR(e.localPosition().y, 3, 1e-4f);  // only x slides back
}

TEST(AutomaticPositioning, ScalesAlongOneAxis) {
    ScreenRig rig;
    rig.load(sceneWith(element("e", 0, "AutomaticPositioning",
                               "isAnimate: true, animType: scale, scaleAxe: y, scaleValue: 2.5, "
                               "animTime: 0.2")));
    rig.run(30);
    const Vec3 s = rig.named("e").localScale();
    EXPECT_NEAR(s.y, 2.5f, 1e-4f);
    // Only the axis named by scaleAxe may change.
    EXPECT_NEAR(s.x, 1, 1e-4f);
}

}  // namespace
}  // namespace ir::test
