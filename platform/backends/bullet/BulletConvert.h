#pragma once
// Conversions between the game's glm maths and Bullet's (float precision in Debian's build).
#include <btBulletDynamicsCommon.h>

#include "platform/runtime/Math.h"

namespace ir::bullet {

inline btVector3 toBt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion toBt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Vec3 toGlm(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline Quat toGlm(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform pose(Vec3 position, Quat rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

}  // namespace ir::bullet
