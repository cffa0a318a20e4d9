#pragma once
// Vector maths for game code. Rotations use the game's Euler convention: angles in degrees,
// applied about z, then x, then y (q = qy * qx * qz), so a yaw of 180 turns +z into -z and a
// positive pitch tips the forward axis down.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ir {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    Vec4 vec() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;
};

enum class Space { Self, World };

constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

Quat quatFromEuler(Vec3 degrees);
// Angles in [0, 360), matching quatFromEuler.
Vec3 eulerFromQuat(Quat q);
Quat angleAxis(float degrees, Vec3 axis);
// Rotation that looks along `forward` with `up` as close to up as possible.
Quat lookRotation(Vec3 forward, Vec3 up = {0, 1, 0});
float lerp(float a, float b, float t);  // t clamped to [0, 1]
float moveTowards(float current, float target, float maxDelta);
float deltaAngle(float from, float to);  // shortest signed difference in degrees

}  // namespace ir
