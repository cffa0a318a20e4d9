/*
 * Turns hits and nearby explosions into controller rumble, checking the player's option on each
 * call.
 */
#include "core/Rumble.h"

#include <algorithm>

#include "core/Options.h"
#include "core/SceneLookup.h"
#include "platform/input/Input.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

void rumbleHit(int damage) {
    if (damage <= 0 || !optionOn(Option::rumble)) return;
    // Damage 1 gives 0.6, 2 gives 0.75, and 4 or more is capped at 1.
    Input::rumble(std::min(1.0f, 0.45f + 0.15f * static_cast<float>(damage)), kHitRumbleSeconds);
}

void rumbleExplosion(const World& world, Vec3 at) {
    if (!optionOn(Option::rumble)) return;
    const SceneObject* player = findNamed(world, "playertruck");
    if (!player) return;
    const float away = glm::distance(player->position(), at);
    if (away >= kExplosionFeltWithin) return;
    // Fades linearly: 15 units away gives 0.45.
    Input::rumble(0.9f * (1.0f - away / kExplosionFeltWithin), kExplosionRumbleSeconds);
}

}  // namespace ir
