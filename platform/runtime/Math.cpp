/*
 * Converts between Euler angles, quaternions and view directions in the game's rotation order, and
 * holds small helpers for stepping and comparing numbers and angles; no state is kept between
 * calls.
 */
#include "platform/runtime/Math.h"

#include <algorithm>
#include <cmath>

namespace ir {

Quat angleAxis(float degrees, Vec3 axis) {
    return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}

Quat quatFromEuler(Vec3 d) {
    return angleAxis(d.y, {0, 1, 0}) * angleAxis(d.x, {1, 0, 0}) * angleAxis(d.z, {0, 0, 1});
}

static float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative angle such as -1e-6 plus 360 rounds to exactly 360, which has to become 0.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

Vec3 eulerFromQuat(Quat q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; the matrix is Ry * Rx * Rz.
    float m12 = m[2][1];
    // Rounding can push the element just past 1, where asin would give NaN.
    float x = std::asin(std::clamp(-m12, -1.0f, 1.0f));
    float y, z;
    if (std::abs(m12) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: fold the roll into the yaw
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrap360(x * kRadToDeg), wrap360(y * kRadToDeg), wrap360(z * kRadToDeg)};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    if (glm::length(forward) < 1e-6f) return Quat(1, 0, 0, 0);
    Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    // A forward along up leaves no sideways axis, so z stands in for up, and x is taken outright
    // if z is no help either.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: local x, y, z in world space
    return glm::normalize(glm::quat_cast(m));
}

float lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float deltaAngle(float from, float to) {
    // From 350 to 10 the remainder is -340, and adding 360 gives 20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

}  // namespace ir
