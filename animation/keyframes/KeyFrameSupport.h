#pragma once
// Small helpers shared by the keyframe kinds' implementations.
#include <algorithm>
#include <typeinfo>

#include "animation/Animate.h"

#include "platform/runtime/Math.h"
#include "platform/runtime/Time.h"

namespace ir::anim::support {

// Beyond the end of any fraction: where a rate of zero or less (or not a number) sends a clock.
inline constexpr float kPastTheEnd = 2.0f;

// A fraction-style clock after this frame: grows by frame step x rate.
inline float advance(float elapsed, float rate) {
    return rate > 0 ? elapsed + Time::deltaTime() * rate : kPastTheEnd;
}

// The share of the remaining way an approach covers this frame; all of it for a bad rate.
inline float step(float rate) {
    return rate > 0 ? Time::deltaTime() * rate : 1.0f;
}

// The IsEqual of most kinds: obj is of the same kind as self and has the same `member` (the
// thing both would animate).
template <class K, class M, class C>
bool sameKind(const K& self, const Animate::IAnimateKeyFrame& obj, M C::*member) {
    return typeid(obj) == typeid(self) && static_cast<const K&>(obj).*member == self.*member;
}

inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

inline Vec4 lerp(Vec4 a, Vec4 b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace ir::anim::support
