/*
 * Tests the camera's mapping between world and screen in two ways. The parameterised tests take
 * one tilted camera, perspective or orthographic, with a full or inset viewport, and check that
 * projecting, unprojecting and ray casting agree with each other. The plain tests then compare
 * single points with answers worked out by hand, which catches an error that both directions of a
 * round trip might share.
 */
#include "platform/render/CameraMath.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>

namespace ir {
namespace {

void expectNear(glm::vec3 a, glm::vec3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Pitch is applied first, then yaw, then the move, as the rightmost factor acts first. With every
// axis tilted and the position off the origin, a swapped axis or lost translation can't cancel
// out.
CameraView tiltedCamera(bool orthographic, Viewport viewport) {
    CameraView c;
    c.cameraWorld = glm::translate(glm::mat4(1), glm::vec3(3, 7, -20)) *
                    glm::mat4_cast(glm::angleAxis(glm::radians(25.0f), glm::vec3(0, 1, 0)) *
                                   glm::angleAxis(glm::radians(15.0f), glm::vec3(1, 0, 0)));
    c.orthographic = orthographic;
    c.fieldOfView = 50;
    c.orthographicSize = 6;
    c.nearClip = 0.5f;
    c.farClip = 500;
    c.viewport = viewport;
    c.screenSize = {1280, 720};
    return c;
}

struct RoundTripCase {
    const char* name;
    bool orthographic;
    Viewport viewport;
};

class CameraRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CameraRoundTrip, ScreenPointsMapBackToTheSameWorldPoints) {
    const RoundTripCase& tc = GetParam();
    const CameraView cam = tiltedCamera(tc.orthographic, tc.viewport);
    const glm::vec4 px = cam.pixelRect();
    // Pixels across the viewport (corners, centre, off-centre) at several depths.
    const glm::vec2 fractions[] = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0.1f, 0.8f}, {0.93f, 0.2f}};
    for (glm::vec2 f : fractions)
        for (float depth : {1.0f, 12.5f, 140.0f}) {
            // The rectangle holds its corner in x and y and its size in z and w, so fractions 0
            // and 1 fall exactly on the viewport's edges.
            const glm::vec3 screen(px.x + f.x * px.z, px.y + f.y * px.w, depth);
            const glm::vec3 world = cam.screenToWorld(screen);
            // The tolerance grows with depth because float error does: 0.002 at depth 1, but 0.28
            // at depth 140.
            expectNear(cam.worldToScreen(world), screen, 2e-3f * std::max(1.0f, depth), tc.name);
            // The depth is the distance along the camera's forward axis.
            EXPECT_NEAR(glm::dot(world - cam.position(), cam.forward()), depth, 1e-3f * depth)
                << tc.name;
        }
}

TEST_P(CameraRoundTrip, RaysFromTheScreenPassThroughTheWorldPointsShownThere) {
    const RoundTripCase& tc = GetParam();
    const CameraView cam = tiltedCamera(tc.orthographic, tc.viewport);
    const glm::vec3 targets[] = {{0, 0, 0}, {10, 2, 30}, {-8, 5, 60}};
    for (const glm::vec3& target : targets) {
        const glm::vec3 s = cam.worldToScreen(target);
        const Ray ray = cam.screenPointToRay({s.x, s.y});
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // With a unit direction this dot product is the distance along the ray to the point
        // nearest the target. That point equals the target only if the ray really passes through
        // it.
        const float t = glm::dot(target - ray.origin, ray.direction);
        expectNear(ray.at(t), target, 2e-3f * std::max(1.0f, t), tc.name);
        // Rays start on the near plane, not at the camera's position, so a distance along the ray
        // is not a distance from the eye.
        EXPECT_NEAR(glm::dot(ray.origin - cam.position(), cam.forward()), cam.nearClip, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraRoundTrip,
    ::testing::Values(RoundTripCase{"perspective full", false, {0, 0, 1, 1}},
                      RoundTripCase{"perspective inset", false, {0.25f, 0.1f, 0.5f, 0.6f}},
                      RoundTripCase{"orthographic full", true, {0, 0, 1, 1}},
                      RoundTripCase{"orthographic inset", true, {0.6f, 0.5f, 0.4f, 0.5f}}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "perspective
        // full" becomes "perspective_full".
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

// Known answers from the conventions: +x right, +y up on a bottom-left-origin screen, +z ahead.
TEST(CameraMath, PerspectiveFollowsTheAxesAndFieldOfView) {
    CameraView cam;  // at the origin looking along +z
    // The angle is vertical: at 90 degrees the visible half height equals the depth, and the half
    // width is that times the aspect. The point 2.5 up at depth 5 is thus halfway from centre to
    // top: 450 + 0.5 * 150 = 525.
    cam.fieldOfView = 90;
    cam.screenSize = {800, 600};
    cam.viewport = {0.5f, 0.5f, 0.5f, 0.5f};  // upper-right quarter: 400x300 from (400, 300)
    const float aspect = 400.0f / 300.0f;
    EXPECT_FLOAT_EQ(cam.effectiveAspect(), aspect);

    const struct {
        glm::vec3 world;
        glm::vec3 screen;
    } cases[] = {
        {{0, 0, 10}, {600, 450, 10}},             // ahead: viewport centre
        {{0, 10, 10}, {600, 600, 10}},            // 45 degrees up: top edge (fov 90)
        {{0, -5, 5}, {600, 300, 5}},              // 45 degrees down: bottom edge
        {{10 * aspect, 0, 10}, {800, 450, 10}},   // right edge
        {{-5 * aspect, 2.5f, 5}, {400, 525, 5}},  // left edge, a quarter up
    };
    for (const auto& c : cases) expectNear(cam.worldToScreen(c.world), c.screen, 1e-2f, "");
    // Behind the camera: negative depth.
    EXPECT_LT(cam.worldToScreen({0, 0, -3}).z, 0.0f);
}

TEST(CameraMath, OrthographicSizeIsHalfTheVerticalExtent) {
    CameraView cam;
    cam.orthographic = true;
    // Half the height is 4 units, so 500 pixels span 8 units at 62.5 each. With the camera at y =
    // 2, the point at y = 6 lands at 250 + 4 * 62.5 = 500, the top edge.
    cam.orthographicSize = 4;
    cam.screenSize = {1000, 500};
    cam.cameraWorld = glm::translate(glm::mat4(1), glm::vec3(1, 2, 0));
    expectNear(cam.worldToScreen({1, 6, 7}), {500, 500, 7}, 1e-3f, "top edge");
    expectNear(cam.worldToScreen({1 - 8, 2, 3}), {0, 250, 3}, 1e-3f, "left edge (aspect 2)");
    // Depth does not move orthographic points on screen.
    EXPECT_NEAR(cam.worldToScreen({3, 3, 1}).x, cam.worldToScreen({3, 3, 90}).x, 1e-3f);
}

TEST(CameraMath, ViewMatrixFlipsZOfTheInverseCameraMatrix) {
    const CameraView cam = tiltedCamera(false, {});
    // The flip stands left of the inverse so that it acts in camera space, after the world has
    // been moved there. On the right it would mirror the world instead.
    const glm::mat4 expected =
        glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(cam.cameraWorld);
    const glm::mat4 v = cam.view();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(v[c][r], expected[c][r], 1e-5f);
    // A point ahead of the camera is in front of OpenGL's eye (negative eye z).
    const glm::vec3 ahead = cam.position() + cam.forward() * 5.0f;
    EXPECT_NEAR((v * glm::vec4(ahead, 1)).z, -5.0f, 1e-4f);
}

}  // namespace
}  // namespace ir
