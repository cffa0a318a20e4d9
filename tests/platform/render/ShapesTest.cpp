/*
 * Builds each primitive shape and checks its geometry: size, centring, attribute counts, normals
 * and winding. One parameterised test runs the same checks over a table of shapes, and separate
 * tests cover the facing of flat shapes, winding as projected by a camera, road texture repeats
 * and rejected arguments. Winding is tested both in the world and on the screen, since a shape
 * wound the wrong way would be culled.
 */
#include "platform/render/Shapes.h"

#include "platform/render/CameraMath.h"
#include "platform/runtime/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ir {
namespace {

struct ShapeCase {
    const char* name;
    std::function<void(Mesh&)> build;
    glm::vec3 size;  // expected bounds size
    bool closed;     // convex and closed: every face points away from the centre
};

class ShapeBuilders : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeBuilders, BoundsIndicesAndClockwiseOutsideFaces) {
    const ShapeCase& tc = GetParam();
    Mesh m;
    tc.build(m);
    // Fatal on purpose: the loops below index positions and normals straight from the index list,
    // so a malformed mesh must stop here.
    ASSERT_TRUE(m.problem().empty()) << tc.name << ": " << m.problem();
    ASSERT_GT(m.triangleCount(), 0u) << tc.name;
    EXPECT_EQ(m.normals().size(), m.vertexCount()) << tc.name;
    EXPECT_EQ(m.uvs().size(), m.vertexCount()) << tc.name;

    const glm::vec3 size = m.bounds().size();
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(size[k], tc.size[k], 1e-4f) << tc.name << " axis " << k;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.bounds().center()[k], 0.0f, 1e-4f) << tc.name;

    // Only u is held to 0..1. v may run past 1, as on the road strip, where it counts repeats
    // along the length.
    for (glm::vec2 uv : m.uvs()) {
        EXPECT_GE(uv.x, -1e-5f) << tc.name;
        EXPECT_LE(uv.x, 1 + 1e-5f) << tc.name;
    }
    const auto& p = m.positions();
    const auto& n = m.normals();
    const auto& idx = m.indices();
    for (std::size_t i = 0; i < idx.size(); i += 3) {
        const glm::vec3 a = p[idx[i]], b = p[idx[i + 1]], c = p[idx[i + 2]];
        // In this left-handed world a triangle that is clockwise seen from the side its normal
        // points to has cross(b - a, c - a) along that normal.
        const glm::vec3 face = glm::cross(b - a, c - a);
        // The three corner normals are summed without normalising because only the sign of the dot
        // product matters. The sum also serves smooth shading, where the corners of one triangle
        // have different normals.
        const glm::vec3 normal = n[idx[i]] + n[idx[i + 1]] + n[idx[i + 2]];
        EXPECT_GT(glm::dot(face, normal), 0.0f) << tc.name << " triangle " << i / 3;
        if (tc.closed) {
            // The triangle's centroid serves as the outward direction. That works because the
            // shape is convex and its bounds were just shown to be centred on the origin; open
            // shapes such as the plane pass through the origin, so they skip this.
            EXPECT_GT(glm::dot(face, (a + b + c) / 3.0f), 0.0f)
                << tc.name << " triangle " << i / 3 << " faces inwards";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, ShapeBuilders,
    ::testing::Values(
        ShapeCase{"box",
                  [](Mesh& m) {
                      shapes::box(m, {2, 3, 4});
                  },
                  {2, 3, 4},
                  true},
        ShapeCase{"cylinder flat",
                  [](Mesh& m) { shapes::cylinder(m, 1, 2, 8, shapes::Shading::Flat); },
                  {2, 2, 2},
                  true},
        ShapeCase{"cylinder smooth",
                  [](Mesh& m) { shapes::cylinder(m, 0.5f, 3, 12, shapes::Shading::Smooth); },
                  {1, 3, 1},
                  true},
        ShapeCase{"cone", [](Mesh& m) { shapes::cone(m, 1, 2, 16); }, {2, 2, 2}, true},
        ShapeCase{"sphere smooth", [](Mesh& m) { shapes::sphere(m, 1, 8, 16); }, {2, 2, 2}, true},
        ShapeCase{"sphere flat",
                  [](Mesh& m) { shapes::sphere(m, 1, 6, 8, shapes::Shading::Flat); },
                  {2, 2, 2},
                  true},
        ShapeCase{"plane", [](Mesh& m) { shapes::plane(m, 6, 4, 3); }, {6, 0, 4}, false},
        ShapeCase{"quad", [](Mesh& m) { shapes::quad(m, 2, 1); }, {2, 1, 0}, false},
        ShapeCase{"road", [](Mesh& m) { shapes::roadStrip(m, 8, 100, 10); }, {8, 0, 100}, false}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) {
        std::string n = info.param.name;
        // GoogleTest allows no spaces in parameter names, so "cylinder flat" becomes
        // "cylinder_flat".
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(Shapes, FlatFacesFaceTheWayTheyPoint) {
    const struct {
        const char* name;
        std::function<void(Mesh&)> build;
        glm::vec3 normal;
    } cases[] = {{"plane", [](Mesh& m) { shapes::plane(m, 2, 2, 2); }, {0, 1, 0}},
                 {"road", [](Mesh& m) { shapes::roadStrip(m, 2, 10, 4); }, {0, 1, 0}},
                 {"quad", [](Mesh& m) { shapes::quad(m); }, {0, 0, -1}}};
    for (const auto& c : cases) {
        Mesh m;
        c.build(m);
        // Compared exactly, at every vertex: the flat shapes must carry the pure axis normal, with
        // no rounding.
        for (glm::vec3 n : m.normals()) EXPECT_EQ(n, c.normal) << c.name;
    }
}

// The GL device culls counter-clockwise screen triangles, so what a camera looking along +z
// sees of a quad must wind clockwise on the bottom-left-origin screen.
TEST(Shapes, QuadIsClockwiseOnScreenForACameraLookingAlongZ) {
    Mesh m;
    shapes::quad(m, 2, 2);
    CameraView cam;
    // Column 3 of the matrix is the translation. From z = -5 the camera looks at the side of the
    // quad its normal, (0, 0, -1), points to.
    cam.cameraWorld[3] = glm::vec4(0, 0, -5, 1);
    const auto& p = m.positions();
    const auto& idx = m.indices();
    for (std::size_t i = 0; i < idx.size(); i += 3) {
        const glm::vec3 a = cam.worldToScreen(p[idx[i]]);
        const glm::vec3 b = cam.worldToScreen(p[idx[i + 1]]);
        const glm::vec3 c = cam.worldToScreen(p[idx[i + 2]]);
        // Twice the triangle's area, negative when clockwise with y up. For (0,0), (0,1), (1,0) it
        // gives 0 * 0 - 1 * 1 = -1.
        const float signedArea = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        EXPECT_LT(signedArea, 0.0f) << "triangle " << i / 3 << " is counter-clockwise";
    }
}

TEST(Shapes, RoadUvsRepeatAlongItsLength) {
    Mesh m;
    shapes::roadStrip(m, 10, 100, 5);
    float vMax = 0;
    for (glm::vec2 uv : m.uvs()) vMax = std::max(vMax, uv.y);
    EXPECT_FLOAT_EQ(vMax, 10.0f);  // one square tile per width of road
    // With an explicit tile length of 25 the 100 long road repeats 100 / 25 = 4 times. The mesh is
    // reused, so vertices left from the first build would still show a v of 10.
    shapes::roadStrip(m, 10, 100, 5, 25);
    vMax = 0;
    for (glm::vec2 uv : m.uvs()) vMax = std::max(vMax, uv.y);
    EXPECT_FLOAT_EQ(vMax, 4.0f);
}

TEST(Shapes, BadArgumentsAreLoggedAndLeaveTheMeshEmpty) {
    const struct {
        std::function<void(Mesh&)> build;
        const char* fragment;
    } cases[] = {{[](Mesh& m) {
                      shapes::box(m, {1, 0, 1});
                  },
                  "mesh box"},
                 {[](Mesh& m) { shapes::cylinder(m, 1, 1, 2); }, "segments must be >= 3"},
                 {[](Mesh& m) { shapes::sphere(m, 1, 1, 8); }, "rings >= 2"},
                 {[](Mesh& m) { shapes::plane(m, 1, 1, 0); }, "subdivisions"},
                 {[](Mesh& m) { shapes::roadStrip(m, -1, 10, 2); }, "mesh roadStrip"}};
    for (const auto& c : cases) {
        Mesh m;
        // Starting from a filled mesh proves that a refused build also removes the old geometry,
        // not just that it adds none.
        shapes::box(m);
        LogCapture log;
        c.build(m);
        EXPECT_TRUE(log.contains(c.fragment, LogLevel::Error)) << c.fragment;
        EXPECT_EQ(m.vertexCount(), 0u) << c.fragment;
        EXPECT_EQ(m.triangleCount(), 0u) << c.fragment;
    }
}

}  // namespace
}  // namespace ir
