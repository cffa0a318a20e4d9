/*
 * Free functions that read the clocks of the current world, looked up afresh at each call; only
 * setTimeScale() changes anything.
 */
#include "platform/runtime/Time.h"

#include "platform/runtime/World.h"

namespace ir::Time {

float deltaTime() {
    return World::current().deltaTime();
}
float unscaledDeltaTime() {
    return World::current().unscaledDeltaTime();
}
float smoothDeltaTime() {
    return World::current().smoothDeltaTime();
}
float fixedDeltaTime() {
    // The step constant itself, which the time scale does not change.
    return World::kPhysicsStep;
}
float time() {
    return static_cast<float>(World::current().time());
}
float unscaledTime() {
    return static_cast<float>(World::current().unscaledTime());
}
float realtimeSinceStartup() {
    // The same clock as unscaledTime().
    return static_cast<float>(World::current().unscaledTime());
}
float timeScale() {
    return World::current().timeScale();
}
void setTimeScale(float scale) {
    World::current().setTimeScale(scale);
}
std::int64_t frameCount() {
    return World::current().frameCount();
}

}  // namespace ir::Time
