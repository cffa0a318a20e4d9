#pragma once
// Time as game code reads it, from the running world. Seconds throughout.
//   deltaTime: scaled seconds of this frame (the physics step, 0.02 × scale, inside physics hooks)
//   time: the scaled game clock; realtimeSinceStartup: unscaled seconds of frames run
//   timeScale: 0 pauses scaled time (delayed calls, routines, physics, scaled tweens)
#include <cstdint>

namespace ir::Time {

float deltaTime();
float unscaledDeltaTime();
float smoothDeltaTime();
float fixedDeltaTime();
float time();
float unscaledTime();
float realtimeSinceStartup();
float timeScale();
void setTimeScale(float scale);  // negative values are refused with a log line
std::int64_t frameCount();

}  // namespace ir::Time
