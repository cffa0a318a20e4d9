#include "core/HitReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/World.h"
#include "platform/runtime/WorldSlots.h"

namespace ir {

IR_COMPONENT(Threat) {
    c.field("source", &Threat::source);
}

namespace {

constexpr float kMinPixels = 1.5f;
constexpr float kScreenHeight = 720;
constexpr float kRoadEdge = 6.5f;
constexpr float kRoundHalfWidth = 0.3f;
constexpr float kDefaultHalfWidth = 1.5f;
constexpr float kMissMargin = 0.2f;  // clear of the vehicle by this much counts as a miss

// Walked by hand: the check runs every frame for every round in flight.
void addDrawn(const SceneObject& o, Bounds& b, bool& fogged) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components())
        if (const auto* r = dynamic_cast<const Renderer*>(c.get()); r && r->isActiveAndEnabled()) {
            const Bounds rb = r->bounds();
            if (rb.empty()) continue;
            b.encapsulate(rb);
            if (const Material* m = r->drawnMaterial(); m && m->shader().fog) fogged = true;
        }
    for (const SceneObject* child : o.children()) addDrawn(*child, b, fogged);
}

// What a round must miss: the vehicle's collider (its drawn bounds hold wide effects).
float halfWidthOf(const SceneObject& o) {
    const Collider* c = o.getComponent<Collider>();
    const Bounds b = c ? c->bounds() : Bounds{};
    return b.empty() ? kDefaultHalfWidth : b.extents().x;
}

const SceneObject& topOf(const SceneObject& o) {
    // Pooled content sits one level under its pool's container.
    const SceneObject* top = &o;
    while (top->parent() && top->parent()->parent()) top = top->parent();
    return *top;
}

std::string fmt(const char* format, double a, double b = 0, double c = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, a, b, c);
    return buf;
}

}  // namespace

float LaneChange::shift(float speed, float seconds) {
    if (seconds <= 0) return 0;
    const float sideways = speed * std::sin(glm::radians(kYawDegrees));
    // The yaw grows evenly over the ease-in, so the distance then grows with the square.
    const float d = seconds < kEaseIn ? sideways * seconds * seconds / (2 * kEaseIn)
                                      : sideways * (seconds - kEaseIn / 2);
    return std::min(d, kWidth);
}

Camera* mainCameraOf(const World& world) {
    for (Camera* c : Camera::allCameras())
        if (&c->world() == &world && c->object().compareTag("MainCamera")) return c;
    return nullptr;
}

bool drawnVisibly(const SceneObject& object, const Camera& camera) {
    Bounds b;
    bool fogged = false;
    addDrawn(object, b, fogged);
    if (b.empty()) return false;
    const CameraView view = camera.view();
    const Vec3 p = view.worldToViewport(b.center());
    if (p.x < 0 || p.x > 1 || p.y < 0 || p.y > 1) return false;
    if (p.z < camera.nearClipPlane || p.z > camera.farClipPlane) return false;
    // A fogged material keeps less than half its own colour past the middle of the fog.
    if (const RenderSettings* env = RenderSettings::current(); fogged && env && env->fog)
        if (p.z > 0.5f * (env->fogStartDistance + env->fogEndDistance)) return false;
    const float across = std::max(b.size().x, b.size().y);
    const float pixels =
        across / (2 * p.z * std::tan(glm::radians(camera.fieldOfView) / 2)) * kScreenHeight;
    return pixels >= kMinPixels;
}

void Threat::fired(const std::string& from, Vec3 at) {
    source = from;
    origin = at;
    firedAt = Time::time();
    seenAt = -1;
    velocity = Vec3{0};
}

namespace {
struct ThreatsInPlay {
    std::vector<Threat*> live;
    void remove(Threat* t) { std::erase(live, t); }
};
}  // namespace

const std::vector<Threat*>& threatsInPlay(World& world) {
    return world.slots().get<ThreatsInPlay>().live;
}

void Threat::onActivated() {
    // A pooled enemy standing on the road again is new to the player.
    fired(topOf(object()).name(), object().position());
    auto& in = world().slots().get<ThreatsInPlay>();
    in.remove(this);
    in.live.push_back(this);
}

void Threat::onDeactivated() {
    world().slots().get<ThreatsInPlay>().remove(this);
}

void Threat::onDestroy() {
    if (auto* in = world().slots().find<ThreatsInPlay>()) in->remove(this);
}

void Threat::onLateFrame() {
    if (const Rigidbody* body = object().getComponent<Rigidbody>()) velocity = body->velocity();
    if (seen()) return;
    if (const Camera* cam = mainCameraOf(world()); cam && drawnVisibly(object(), *cam))
        seenAt = Time::time();
}

bool laneChangeAvoids(Vec3 roundAt, Vec3 roundVelocity, float roundHalfWidth, Vec3 playerAt,
                      float playerHalfWidth, float speed, float seconds) {
    if (seconds <= 0) return false;
    // Where the round meets the player along the road, from the hit: the round closes at its
    // own speed along z plus the player's.
    const float closing = roundVelocity.z + speed;
    const float after = std::fabs(closing) > 1e-3f ? (playerAt.z - roundAt.z) / closing : 0;
    const float roundX = roundAt.x + roundVelocity.x * after;
    for (const float dir : {-1.0f, 1.0f}) {
        const float room = dir > 0 ? kRoadEdge - playerAt.x : playerAt.x + kRoadEdge;
        const float moved = std::min(LaneChange::shift(speed, seconds + after), room);
        const float x = playerAt.x + dir * moved;
        if (std::fabs(x - roundX) >= roundHalfWidth + playerHalfWidth + kMissMargin) return true;
    }
    return false;
}

HitReport describeHit(const SceneObject& round, const SceneObject& player, float speed,
                      int damage) {
    HitReport r;
    r.time = Time::time();
    r.damage = damage;
    r.what = round.name();
    const Vec3 at = player.position();
    const Threat* t = round.getComponent<Threat>();
    if (!t) return r;  // not fired by an enemy gun: nothing known of it
    r.from = t->source;
    r.offset = t->origin - at;
    if (t->seen()) r.visibleFor = r.time - t->seenAt;
    r.laneChangeAvoids = laneChangeAvoids(round.position(), t->velocity, kRoundHalfWidth, at,
                                          halfWidthOf(player), speed, r.visibleFor);
    return r;
}

HitReport describeRam(const SceneObject& enemy, const SceneObject& player, float speed) {
    HitReport r;
    r.time = Time::time();
    r.damage = 1;
    const SceneObject& top = topOf(enemy);
    r.what = top.name();
    r.from = top.name();
    r.offset = top.position() - player.position();
    const Threat* t = top.getComponent<Threat>();
    if (t && t->seen()) r.visibleFor = r.time - t->seenAt;
    // It stood in its lane: leaving the lane while it was in sight takes the player past it.
    r.laneChangeAvoids =
        r.visibleFor > 0 && LaneChange::shift(speed, r.visibleFor) >= LaneChange::kWidth;
    return r;
}

std::string HitReport::text() const {
    if (empty()) return "no hit";
    std::string s = what + " from " + (from.empty() ? "?" : from) +
                    fmt(" at (%+.1f, %+.1f, %+.1f) from the player", offset.x, offset.y, offset.z);
    s += visibleFor < 0 ? std::string(", never seen") : fmt(", seen %.2f s before", visibleFor);
    s += laneChangeAvoids ? ", a lane change avoided it" : ", no lane change avoided it";
    s += fmt(" (damage %.0f, at %.2f s)", damage, time);
    return s;
}

std::string HitReport::json() const {
    if (empty()) return "null";
    return "{\"what\":\"" + jsonEscape(what) + "\",\"from\":\"" + jsonEscape(from) + "\"" +
           fmt(",\"dx\":%.2f,\"dy\":%.2f,\"dz\":%.2f", offset.x, offset.y, offset.z) +
           fmt(",\"visibleFor\":%.2f", visibleFor) +
           ",\"laneChangeAvoids\":" + (laneChangeAvoids ? "true" : "false") +
           fmt(",\"damage\":%.0f,\"time\":%.2f}", damage, time);
}

}  // namespace ir
