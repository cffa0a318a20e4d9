// The generated road content against the follow camera: the camera rides along the middle of the
// road at a height set by the vehicle, so nothing drawn may stand around that line, or it sweeps
// through the lens (a phase marker's banner once filled the screen for a moment at every arch).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneLoader.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "run/Smoothfollow.h"

namespace ir::test {
namespace {

void collectDrawn(const SceneObject& o, std::vector<const Renderer*>& out) {
    if (!o.activeSelf()) return;
    for (const Renderer* r : o.getComponents<Renderer>())
        if (r->enabled()) out.push_back(r);
    for (const SceneObject* child : o.children()) collectDrawn(*child, out);
}

std::string pathOf(const SceneObject& o) {
    std::string p = o.name();
    for (const SceneObject* a = o.parent(); a; a = a->parent()) p = a->name() + "/" + p;
    return p;
}

TEST(SceneryClearance, NothingOverTheRoadComesNearTheFollowCamerasPath) {
    // Whatever the camera's lens passes within this of fills the picture; the near plane itself
    // reaches 0.8 from the camera.
    constexpr float kMargin = 1.5f;
    constexpr float kHalfWidth = 1.5f;  // the camera eases to the road's centre line
    const char* templates[] = {
        "prefabs/roadpatch/roadBlock",  "prefabs/roadpatch/roadBlock1",
        "prefabs/roadpatch/roadBlock2", "prefabs/obstacles/lowdiff",
        "prefabs/obstacles/middiff",    "prefabs/obstacles/highdiff",
        "prefabs/obstacles/turret_L",   "prefabs/obstacles/turret_R",
        "prefabs/obstacles/chopper_L",  "prefabs/obstacles/chopper_R",
        "prefabs/enemies/trailertruck", "prefabs/enemies/truck",
    };
    LogCapture log;  // the road block's environment switch finds no weather
    World world(WorldConfig{IRONROAD_SOURCE_DIR, 3, 0.02f});
    {
        // What the road block's environment switch refers to.
        std::vector<SceneObject*> roots;
        std::string error;
        SceneLoader loader(world);
        ASSERT_TRUE(loader.buildSceneText(
            "objects:\n  - name: Main Camera\n    children:\n      - name: rain\n"
            "      - name: snow\n",
            "camera.yaml", roots, &error))
            << error;
        loader.activateScene(roots);
    }
    for (const char* t : templates) {
        SCOPED_TRACE(t);
        SceneObject* o = world.instantiate(t);
        ASSERT_NE(o, nullptr) << (log.lines().empty() ? "" : log.lines().back().text);
        std::vector<const Renderer*> drawn;
        collectDrawn(*o, drawn);
        EXPECT_GT(drawn.size(), 0u);
        for (const Smoothfollow::Placement& cam : Smoothfollow::kPerVehicle) {
            for (const Renderer* r : drawn) {
                const Bounds b = r->bounds();
                if (b.empty()) continue;
                const bool across =
                    b.min.x < kHalfWidth + kMargin && b.max.x > -kHalfWidth - kMargin;
                const bool level = b.min.y < cam.height + kMargin && b.max.y > cam.height - kMargin;
                EXPECT_FALSE(across && level)
                    << pathOf(r->object()) << " spans y " << b.min.y << ".." << b.max.y << " and x "
                    << b.min.x << ".." << b.max.x << ", a camera rides at " << cam.height;
            }
        }
    }
}

}  // namespace
}  // namespace ir::test
