#include "../runtime/RuntimeTestSupport.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PoseHistory.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/DataNode.h"
#include "platform/services/App.h"

namespace ir::test {
namespace {

class RenderComponentsTest : public WorldTest {
  protected:
    void SetUp() override {
        assets::clearCaches();
        App::setScreenSize(1280, 720);
        content.write("resources/materials/red.yaml",
                      "shader: Standard\ncolors: {_Color: [1, 0, 0]}\n");
    }
};

TEST_F(RenderComponentsTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
    loadText(R"(
objects:
  - name: other
    components: [Camera]
  - name: Main Camera
    tag: MainCamera
    components: [{Camera: {fieldOfView: 40}}]
)");
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_FLOAT_EQ(Camera::main()->fieldOfView, 40);
    Camera::main()->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderComponentsTest, SameDescriptionsShareMeshAndMaterialSoTheyBatch) {
    loadText(R"(
objects:
  - name: a
    components: [{MeshRenderer: {mesh: {primitive: box, size: 2}, material: "materials/red"}}]
  - name: b
    components: [{MeshRenderer: {mesh: {primitive: box, size: 2}, material: "materials/red"}}]
  - name: c
    components: [{MeshRenderer: {mesh: {primitive: box, size: 3}, material: {shader: Unlit/Color}}}]
)");
    auto* a = world.find("a")->getComponent<MeshRenderer>();
    auto* b = world.find("b")->getComponent<MeshRenderer>();
    auto* c = world.find("c")->getComponent<MeshRenderer>();
    EXPECT_EQ(a->mesh, b->mesh);
    EXPECT_NE(a->mesh, c->mesh);
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
    EXPECT_EQ(a->sharedMaterial()->name(), "red");
    // A renderer's own copy leaves the shared one alone.
    Material* mine = a->material();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->name(), "red (Instance)");
    mine->setColor("_Color", {0, 1, 0, 1});
    EXPECT_EQ(b->drawnMaterial()->color("_Color"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(a->material(), mine);
}

// Round primitives come with coarser versions of the same size for where they are small on
// screen, each with fewer triangles than the one above; shapes that cannot lose triangles have
// none.
TEST_F(RenderComponentsTest, RoundPrimitivesHaveCoarserVersionsOfTheSameSize) {
    struct Case {
        const char* description;
        int levels;
    };
    const Case cases[] = {
        {"{primitive: sphere, radius: 0.5, rings: 5, segments: 8, smooth: false}", 2},
        {"{primitive: cylinder, radius: 0.5, height: 1, segments: 10}", 2},
        {"{primitive: cone, radius: 0.5, height: 1, segments: 8}", 2},
        {"{primitive: cone, segments: 5}", 1},
        {"{primitive: cone, segments: 4}", 0},
        {"{primitive: box, size: 2}", 0},
        {"{primitive: plane, subdivisions: 4}", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        auto mesh = assets::primitive(parseData(c.description, "mesh.yaml"));
        ASSERT_TRUE(mesh);
        int levels = 0;
        for (const Mesh* above = mesh.get(); above->coarser(); above = above->coarser().get()) {
            const Mesh& coarse = *above->coarser();
            ++levels;
            EXPECT_LT(coarse.triangleCount(), above->triangleCount());
            EXPECT_TRUE(coarse.problem().empty()) << coarse.problem();
            // Inscribed in the same round outline, and not much smaller. A corner of each lies
            // on x, so the wider of x and z is about the outline's radius (a sphere of odd rings
            // falls short of it by 1 - cos 18 degrees at its widest ring).
            const glm::vec3 fine = mesh->bounds().extents(), less = coarse.bounds().extents();
            const float radius = std::max(fine.x, fine.z);
            const glm::vec3 outline = glm::vec3(radius, fine.y, radius) * 1.052f;
            for (int k = 0; k < 3; ++k) {
                EXPECT_LE(less[k], outline[k]);
                EXPECT_GE(less[k], fine[k] * 0.7f);
            }
        }
        EXPECT_EQ(levels, c.levels);
    }
}

TEST_F(RenderComponentsTest, BadAssetDescriptionsAreRefusedWithTheirPlace) {
    std::string e1 = refusal(
        "objects:\n  - name: a\n    components: [{MeshRenderer: {mesh: {primitive: blob}}}]\n");
    EXPECT_NE(e1.find("unknown primitive 'blob'"), std::string::npos) << e1;
    std::string e2 =
        refusal("objects:\n  - name: a\n    components: [{MeshRenderer: {material: nowhere}}]\n");
    EXPECT_NE(e2.find("bad.yaml:3:"), std::string::npos) << e2;
    EXPECT_NE(e2.find("no material at 'nowhere'"), std::string::npos) << e2;
    std::string e3 = refusal(
        "objects:\n  - name: a\n    components: [{MeshRenderer: {material: {shader: Bogus}}}]\n");
    EXPECT_NE(e3.find("unknown shader 'Bogus'"), std::string::npos) << e3;
}

TEST_F(RenderComponentsTest, FrameHoldsLiveRenderersCamerasInDepthOrderAndRespectsEnable) {
    loadText(R"(
objects:
  - name: hud
    components: [{Camera: {depth: 1, orthographic: true}}]
  - name: Main Camera
    tag: MainCamera
    components: [{Camera: {depth: 0}}]
  - name: a
    components: [{MeshRenderer: {mesh: {primitive: box}, material: "materials/red"}}]
  - name: hidden
    active: false
    components: [{MeshRenderer: {mesh: {primitive: box}, material: "materials/red"}}]
)");
    RenderSystem rs;
    RenderFrame frame;
    rs.build(frame, 1.0f);
    ASSERT_EQ(frame.cameras.size(), 2u);
    EXPECT_FALSE(frame.cameras[0].orthographic);
    EXPECT_TRUE(frame.cameras[1].orthographic);
    EXPECT_EQ(frame.items.size(), 1u);
    world.find("a")->getComponent<MeshRenderer>()->setEnabled(false);
    rs.build(frame, 1.0f);
    EXPECT_EQ(frame.items.size(), 0u);
}

TEST_F(RenderComponentsTest, PosesBlendBetweenGameFramesButTeleportsSnap) {
    SceneObject* o = world.createObject("o");
    PoseHistory h;
    h.snap(*o);
    o->setPosition({2, 0, 0});
    h.advance(*o);
    EXPECT_NEAR(h.at(0.5f)[3].x, 1.0f, 1e-5);
    EXPECT_NEAR(h.at(1.0f)[3].x, 2.0f, 1e-5);
    o->setPosition({2, 0, -4000});  // a road block leaping ahead
    h.advance(*o);
    EXPECT_NEAR(h.at(0.0f)[3].z, -4000.0f, 1e-3);
}

// A pose at rest is kept as one matrix: it must be where the object stopped, with its rotation
// and scale, and moving again must blend again rather than keep the old matrix.
TEST_F(RenderComponentsTest, APoseAtRestIsWhereItStoppedAndMovingAgainBlends) {
    SceneObject* o = world.createObject("o");
    PoseHistory h;
    h.snap(*o);
    o->setPosition({4, 0, 0});
    o->setRotation(angleAxis(90, {0, 1, 0}));
    o->setLocalScale({2, 2, 2});
    h.advance(*o);
    h.advance(*o);  // a frame unmoved: at rest
    for (float alpha : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(alpha);
        const Mat4 m = h.at(alpha);
        EXPECT_NEAR(m[3].x, 4.0f, 1e-5);
        EXPECT_NEAR(glm::length(glm::vec3(m[0])), 2.0f, 1e-5);
        EXPECT_NEAR(m[0].z, -2.0f, 1e-5);  // x turned a quarter about y
    }
    o->setPosition({6, 0, 0});
    h.advance(*o);
    EXPECT_NEAR(h.at(0.5f)[3].x, 5.0f, 1e-5);
    EXPECT_NEAR(h.at(1.0f)[3].x, 6.0f, 1e-5);
}

}  // namespace
}  // namespace ir::test

namespace ir::test {
namespace {

TEST_F(RenderComponentsTest, OnlyWhatSomeCameraSeesIsHandedToTheDevice) {
    loadText(R"(
objects:
  - name: Main Camera
    tag: MainCamera
    components: [{Camera: {farClipPlane: 100, cullingMask: 1}}]
  - name: ahead
    position: [0, 0, 20]
    components: [{MeshRenderer: {mesh: {primitive: box}, material: "materials/red"}}]
  - name: behind
    position: [0, 0, -20]
    components: [{MeshRenderer: {mesh: {primitive: box}, material: "materials/red"}}]
  - name: beyond the far plane
    position: [0, 0, 300]
    components: [{MeshRenderer: {mesh: {primitive: box}, material: "materials/red"}}]
  - name: other layer
    layer: 5
    position: [0, 0, 20]
    components: [{MeshRenderer: {mesh: {primitive: box}, material: "materials/red"}}]
  - name: big and half in view
    position: [0, 0, -5]
    components: [{MeshRenderer: {mesh: {primitive: box, size: 20}, material: "materials/red"}}]
)");
    RenderSystem rs;
    RenderFrame frame;
    rs.build(frame, 1.0f);
    EXPECT_EQ(frame.items.size(), 2u);  // "ahead" and the big box reaching into view
}

// Past the end of linear fog an opaque fogged surface is the fog colour alone: it is left out.
// What could still show there (blended, exponential fog, a sphere reaching back) is kept.
TEST_F(RenderComponentsTest, WhatTheFogHidesCompletelyIsNotHandedToTheDevice) {
    content.write("resources/materials/glass.yaml",
                  "shader: Transparent/Diffuse\ncolors: {_Color: [1, 1, 1, 0.5]}\n");
    loadText(R"(
objects:
  - name: Main Camera
    tag: MainCamera
    components: [{Camera: {farClipPlane: 1000}}]
  - name: near
    position: [0, 0, 90]
    components: [{MeshRenderer: {mesh: {primitive: box}, material: "materials/red"}}]
  - name: far
    position: [0, 0, 300]
    components: [{MeshRenderer: {mesh: {primitive: box}, material: "materials/red"}}]
  - name: far but blended
    position: [0, 0, 300]
    components: [{MeshRenderer: {mesh: {primitive: box}, material: "materials/glass"}}]
  - name: far but reaching back
    position: [0, 0, 300]
    components: [{MeshRenderer: {mesh: {primitive: box, size: 400}, material: "materials/red"}}]
  - name: RenderSettings
    components: [{RenderSettings: {fog: true, fogStartDistance: 10, fogEndDistance: 100}}]
)");
    const Mesh* farMesh = world.find("far")->getComponent<MeshRenderer>()->mesh.get();
    struct Case {
        FogMode mode;
        bool fog;
        bool farDrawn;
    };
    for (const Case& c :
         {Case{FogMode::Linear, true, false}, Case{FogMode::Exponential, true, true},
          Case{FogMode::Linear, false, true}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        SCOPED_TRACE(c.fog);
        auto* settings = world.find("RenderSettings")->getComponent<RenderSettings>();
        settings->fogMode = c.mode;
        settings->fog = c.fog;
        RenderSystem rs;
        RenderFrame frame;
        rs.build(frame, 1.0f);
        EXPECT_EQ(frame.items.size(), c.farDrawn ? 4u : 3u);
        bool farDrawn = false;
        for (const DrawItem& d : frame.items)
            farDrawn |= d.mesh == farMesh && d.world[3].z > 200 && !d.material->isTransparent();
        EXPECT_EQ(farDrawn, c.farDrawn);
    }
}

// Attached to the world, culling reads what each game frame left: a renderer that moves, whose
// mesh grows (replaced or edited in place) or changes layer is drawn or left out from the next
// game frame on; one switched off is gone at once.
TEST_F(RenderComponentsTest, CullingFollowsWhatEachGameFrameChanged) {
    loadText(R"(
objects:
  - name: Main Camera
    tag: MainCamera
    components: [{Camera: {farClipPlane: 100, cullingMask: 1}}]
  - name: a
    position: [0, 0, 20]
    components: [{MeshRenderer: {mesh: {primitive: box}, material: "materials/red"}}]
  - name: b
    position: [0, 0, 10]
    components: [{MeshRenderer: {mesh: {primitive: box}, material: "materials/red"}}]
  - name: c
    position: [0, 0, -5]
    components: [{MeshRenderer: {mesh: {primitive: box}, material: "materials/red"}}]
)");
    RenderSystem rs;
    world.addSubsystem(&rs);
    RenderFrame frame;
    auto* a = world.find("a");
    auto* b = world.find("b")->getComponent<MeshRenderer>();
    auto* c = world.find("c")->getComponent<MeshRenderer>();
    const auto drawn = [&](float alpha) {
        rs.build(frame, alpha);
        std::vector<float> zs;
        for (const DrawItem& d : frame.items) zs.push_back(d.world[3].z);
        return zs;
    };
    using Zs = std::vector<float>;
    world.step();
    EXPECT_EQ(drawn(1.0f), (Zs{20, 10}));

    a->setPosition({0, 0, -1});  // behind the camera, blended from in front of it
    world.step();
    EXPECT_EQ(drawn(0.0f), (Zs{20, 10}));
    EXPECT_EQ(drawn(1.0f), (Zs{10}));
    world.step();  // at rest behind
    EXPECT_EQ(drawn(0.0f), (Zs{10}));
    a->setPosition({0, 0, 20});
    world.step();
    world.step();
    EXPECT_EQ(drawn(0.5f), (Zs{20, 10}));

    // c's own mesh, still behind the camera; then grown in place until it reaches into view.
    auto own = std::make_shared<Mesh>(*c->mesh);
    c->mesh = own;
    world.step();
    EXPECT_EQ(drawn(1.0f), (Zs{20, 10}));
    for (glm::vec3& p : own->editPositions()) p *= 20.0f;
    world.step();
    EXPECT_EQ(drawn(1.0f), (Zs{20, 10, -5}));
    c->mesh = std::make_shared<Mesh>();  // nothing to bound: handed on, draws nothing
    world.step();
    EXPECT_EQ(drawn(1.0f), (Zs{20, 10, -5}));

    a->setLayer(5);  // a layer the camera leaves out
    world.step();
    EXPECT_EQ(drawn(1.0f), (Zs{10, -5}));

    b->setEnabled(false);
    EXPECT_EQ(drawn(1.0f), (Zs{-5}));
    b->setEnabled(true);
    EXPECT_EQ(drawn(1.0f), (Zs{-5, 10}));  // live again: at the end of the list
    world.removeSubsystem(&rs);
}

}  // namespace
}  // namespace ir::test
