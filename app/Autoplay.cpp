#include "app/Autoplay.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "combat/detonatetank.h"
#include "combat/policecar.h"
#include "core/HitReport.h"
#include "core/SceneLookup.h"
#include "core/SettingsKeys.h"
#include "input/DragObserver.h"
#include "input/ObserverCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/settings/Settings.h"
#include "run/carscript.h"

namespace ir {

namespace {

// Target positions across the road, the lanes first: ties go to the earlier one.
constexpr float kCandidates[] = {-4, 0, 4, -6, -2, 2, 6};
constexpr int kLaneCount = 3;
// Sideways speed asked per unit of distance to the target: a time constant of 0.33 s, slow
// enough that the tilt's easing and one frame of input delay do not make it overshoot.
constexpr float kGain = 3;
// While crossing to a new target the vehicle sweeps the band between here and there; what
// stands in that band this close ahead would be hit on the way.
constexpr float kTransit = 24;
constexpr float kSideMargin = 0.6f;  // kept free either side of the vehicle
constexpr float kVehicleLength = 3;  // still beside the vehicle until this far behind its centre
constexpr float kSwitchMargin = 4;   // a new target must be this much clearer than the current
constexpr float kDefaultHalfLength = 2;

// The drawn extent of an object and its active descendants; walked by hand to allocate nothing.
void addRenderedBounds(const SceneObject& o, Bounds& b) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components())
        if (const auto* r = dynamic_cast<const Renderer*>(c.get()); r && r->isActiveAndEnabled())
            b.encapsulate(r->bounds());
    for (const SceneObject* child : o.children()) addRenderedBounds(*child, b);
}

Bounds renderedBounds(const SceneObject& o) {
    Bounds b;
    addRenderedBounds(o, b);
    return b;
}

constexpr float kInLine = 0.4f;  // beyond the target's half width a round still hits
// Enemies are steered at only this far ahead, and no further than this: lined up early enough
// to shoot before they are close enough to dodge.
constexpr float kAttractBeyond = 90;
constexpr float kAttractWithin = 170;
constexpr float kPickupMargin = 0.5f;

// The destructible enemy on an object tagged "tagObstacles", with whether its armour calls for
// the launcher; none when it is not one, is already wrecked, or only a launcher could break it
// and the vehicle has none (a parked tank falls to rockets alone).
bool shootable(const SceneObject& o, bool hasLauncher, bool& armoured) {
    if (const auto* car = o.getComponentInChildren<policecar>()) {
        armoured = car->enemyResistance > 3;
        return !car->ObjectDetonated;
    }
    if (o.getComponentInChildren<detonatetank>()) {
        armoured = true;
        return hasLauncher;
    }
    return false;
}

// Extent across the road relative to the object's x; ±fallback without renderers.
std::pair<float, float> acrossOf(const SceneObject& o, float fallback) {
    const Bounds b = renderedBounds(o);
    if (b.empty()) return {-fallback, fallback};
    return {b.min.x - o.position().x, b.max.x - o.position().x};
}

}  // namespace

Autoplay::Autoplay(World& world, std::unique_ptr<InputSource> inner, Driving driving)
    : world_(world),
      inner_(std::move(inner)),
      driving_(driving),
      // Drawn only when needed: a stream taken here would shift every later one of the world.
      carelessRng_(driving == Driving::careless ? world.makeRng() : Rng()) {}

float Autoplay::carelessTarget() {
    if (clock_ >= carelessNext_) {
        carelessLane_ = kCandidates[carelessRng_.range(0, kLaneCount)];
        carelessNext_ = clock_ + carelessRng_.range(kCarelessEvery[0], kCarelessEvery[1]);
    }
    return carelessLane_;
}

Autoplay::~Autoplay() = default;

void Autoplay::collect() {
    if (!vehicle_) {
        vehicle_ = world_.find("playertruck");
        gun_ = world_.find("playertruck/Weapon_Primary");
        launcher_ = world_.find("playertruck/Weapon_Secondary");
        hasTarget_ = false;
        if (SceneObject* car = vehicle_.get()) {
            const Bounds b = renderedBounds(*car);
            vehicleHalfWidth_ = b.empty() ? kDefaultHalfWidth : b.extents().x;
        }
    }
    obstacles_.clear();
    targets_.clear();
    pickups_.clear();
    SceneObject* car = vehicle_.get();
    const World::TagQuery queries[] = {
        {"tagCash", &tagged_[0]}, {"tagAmmos", &tagged_[1]}, {"tagObstacles", &tagged_[2]}};
    world_.findAllWithTags(queries);
    for (const auto* pickups : {&tagged_[0], &tagged_[1]}) {
        for (SceneObject* o : *pickups) {
            if (!noticed(*o)) continue;
            const auto [lo, hi] = acrossOf(*o, kPickupMargin);
            pickups_.push_back({o, lo, hi, false});
        }
    }
    for (SceneObject* o : tagged_[2]) {
        if (car && o->isChildOf(car)) continue;
        if (!noticed(*o)) continue;
        const Vec3 p = o->position();
        const Bounds b = renderedBounds(*o);
        bool armoured = false;
        const bool target = shootable(*o, launcher_.get() != nullptr, armoured);
        const float dodge = target ? kDodgeTargetsWithin : kLookAhead;
        if (target) {
            if (b.empty())
                targets_.push_back({o, -kDefaultHalfWidth, kDefaultHalfWidth, armoured});
            else
                targets_.push_back({o, b.min.x - p.x, b.max.x - p.x, armoured});
        }
        if (b.empty())
            obstacles_.push_back({o, -kDefaultHalfWidth, kDefaultHalfWidth, -kDefaultHalfLength,
                                  kDefaultHalfLength, dodge});
        else
            obstacles_.push_back(
                {o, b.min.x - p.x, b.max.x - p.x, b.min.z - p.z, b.max.z - p.z, dodge});
    }
}

bool Autoplay::noticed(const SceneObject& o) {
    const std::uint64_t key =
        (static_cast<std::uint64_t>(o.handleId().index) << 32) | o.handleId().generation;
    const auto now = static_cast<float>(world_.time());
    float* seen = firstSeen_.find(key);
    if (!seen) {
        const Camera* cam = mainCameraOf(world_);
        const SceneObject* car = vehicle_.get();
        // What lies ahead within the look-ahead is in sight; further off, once drawn on screen.
        const float ahead = car ? car->position().z - o.position().z : -1;
        const bool inSight = (ahead >= 0 && ahead < kLookAhead) || (cam && drawnVisibly(o, *cam));
        if (!inSight) return false;
        if (firstSeen_.size() > FirstSight::kRemembered) firstSeen_.clear();
        seen = &firstSeen_.add(key, now);
    }
    return now - *seen >= kReaction;
}

// One more than kRemembered are held before the clear, at most half the slots.
Autoplay::FirstSight::FirstSight() : slots_(std::bit_ceil(2 * (kRemembered + 1))) {}

Autoplay::FirstSight::Slot* Autoplay::FirstSight::slot(std::uint64_t key) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>((key ^ (key >> 29)) * 0x9E3779B97F4A7C15ull) & mask;
    while (slots_[i].used && slots_[i].key != key) i = (i + 1) & mask;
    return &slots_[i];
}

float* Autoplay::FirstSight::find(std::uint64_t key) {
    Slot* s = slot(key);
    return s->used ? &s->clock : nullptr;
}

float& Autoplay::FirstSight::add(std::uint64_t key, float clock) {
    Slot* s = slot(key);
    *s = {key, clock, true};
    ++size_;
    return s->clock;
}

void Autoplay::FirstSight::clear() {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    size_ = 0;
}

void Autoplay::gatherIncoming(Vec3 car, float speed) {
    incoming_.clear();
    const auto now = static_cast<float>(world_.time());
    for (const Threat* t : threatsInPlay(world_)) {
        const SceneObject& round = t->object();
        // Enemy vehicles carry a Threat too; they are obstacles here.
        if (round.name().rfind("enemy", 0) != 0 || !t->seen() || now - t->seenAt < kReaction)
            continue;
        const Vec3 p = round.position();
        const float closing = t->velocity.z + speed;
        if (closing <= 1) continue;
        const float in = (car.z - p.z) / closing;
        if (in < -0.05f) continue;  // gone past
        incoming_.push_back({p.x + t->velocity.x * std::max(in, 0.0f), in});
    }
}

bool Autoplay::safeFromRounds(float x, float carX, float halfWidth, float speed) const {
    for (const Incoming& r : incoming_) {
        const float moved = std::min(std::fabs(x - carX), LaneChange::shift(speed, r.in));
        const float at = carX + (x > carX ? moved : -moved);
        if (std::fabs(at - r.x) < halfWidth + 0.4f) return false;
    }
    return true;
}

float Autoplay::dodge(float carX, float halfWidth, float speed) const {
    float best = std::numeric_limits<float>::quiet_NaN();
    float bestScore = -1;
    for (float x : kCandidates) {
        if (!safeFromRounds(x, carX, halfWidth, speed)) continue;
        const float clear = clearAhead(x - halfWidth, x + halfWidth, kLookAhead);
        // Clear of obstacles first, then the nearest.
        const float score = clear - 0.5f * std::fabs(x - carX);
        if (score > bestScore) {
            bestScore = score;
            best = x;
        }
    }
    return best;
}

void Autoplay::gatherNear(float carZ) {
    near_.clear();
    for (const Obstacle& ob : obstacles_) {
        const SceneObject* o = ob.object.get();
        if (!o || !o->activeInHierarchy()) continue;
        const Vec3 p = o->position();
        if (p.z + ob.minZ > carZ + kVehicleLength) continue;  // passed already
        // Ahead is smaller z: the obstacle's near edge is its largest z.
        const float ahead = std::max(0.0f, carZ - (p.z + ob.maxZ));
        if (ahead >= ob.dodgeWithin) continue;
        near_.push_back({p.x + ob.minX, p.x + ob.maxX, ahead});
    }
}

float Autoplay::clearAhead(float lo, float hi, float range) const {
    float nearest = range;
    for (const Near& n : near_)
        if (n.maxX >= lo && n.minX <= hi) nearest = std::min(nearest, n.ahead);
    return nearest;
}

float Autoplay::chooseTarget(float carX, float carZ, float halfWidth) {
    gatherNear(carZ);
    auto score = [&](float x) {
        const float lane = clearAhead(x - halfWidth, x + halfWidth, kLookAhead);
        const float path =
            clearAhead(std::min(carX, x) - halfWidth, std::max(carX, x) + halfWidth, kTransit);
        return path < kTransit ? std::min(lane, path) : lane;
    };
    if (!hasTarget_) {
        // Start from the lane the vehicle is in.
        float best = kCandidates[0];
        for (int i = 0; i < kLaneCount; ++i)
            if (std::fabs(kCandidates[i] - carX) < std::fabs(best - carX)) best = kCandidates[i];
        targetX_ = best;
        hasTarget_ = true;
    }
    const float current = score(targetX_);
    if (current >= kLookAhead) return targetX_;

    // The clearest target; among about equally clear ones the nearest, lanes on a tie.
    float bestX = targetX_;
    float bestScore = -1;
    for (float x : kCandidates) {
        const float s = score(x);
        const bool clearer = s > bestScore + 0.5f;
        const bool nearer =
            s > bestScore - 0.5f && std::fabs(x - carX) < std::fabs(bestX - carX) - 0.5f;
        if (clearer || nearer) {
            bestX = x;
            bestScore = std::max(bestScore, s);
        }
    }
    if (bestScore > current + kSwitchMargin) targetX_ = bestX;
    return targetX_;
}

float Autoplay::attraction(float carX, float carZ, float halfWidth) const {
    float best = std::numeric_limits<float>::quiet_NaN();
    float bestAhead = std::numeric_limits<float>::max();
    auto consider = [&](const Mark& m, float nearest, float farthest) {
        const SceneObject* o = m.object.get();
        if (!o || !o->activeInHierarchy()) return;
        const Vec3 p = o->position();
        const float ahead = carZ - p.z;
        if (ahead < nearest || ahead > farthest || ahead >= bestAhead) return;
        for (int i = 0; i < kLaneCount; ++i) {
            const float x = kCandidates[i];
            if (x + halfWidth < p.x + m.minX || x - halfWidth > p.x + m.maxX) continue;
            const float lo = std::min(carX, x) - halfWidth, hi = std::max(carX, x) + halfWidth;
            if (clearAhead(x - halfWidth, x + halfWidth, kLookAhead) < kLookAhead ||
                clearAhead(lo, hi, kTransit) < kTransit)
                continue;
            best = x;
            bestAhead = ahead;
            return;
        }
    };
    for (const Mark& m : pickups_) consider(m, 5, kLookAhead);
    if (std::isnan(best))
        for (const Mark& m : targets_) consider(m, kAttractBeyond, kAttractWithin);
    return best;
}

void Autoplay::shoot(const SceneObject& car, InputFrame& out) {
    Vec3 c = car.position();
    // Rounds leave from the gun, which need not sit on the vehicle's centre line.
    if (const SceneObject* gun = gun_.get()) c.x = gun->position().x;
    const Mark* inLine = nullptr;
    float nearest = kFireRange;
    for (const Mark& m : targets_) {
        const SceneObject* o = m.object.get();
        if (!o || !o->activeInHierarchy()) continue;
        bool armoured = false;
        if (!shootable(*o, launcher_.get() != nullptr, armoured)) continue;
        const Vec3 p = o->position();
        const float ahead = c.z - p.z;
        if (ahead < 4 || ahead > nearest) continue;
        if (c.x < p.x + m.minX - kInLine || c.x > p.x + m.maxX + kInLine) continue;
        nearest = ahead;
        inLine = &m;
    }
    if (!inLine) return;
    if (clock_ >= nextPrimary_) {
        out.events.push_back(InputEvent::keyChange(Key::Space, true));
        primaryHeld_ = true;
        nextPrimary_ = clock_ + kPrimaryEvery;
        ++bursts_;
    }
    // With cash to spare it buys the storm power in front of an enemy and drives through it.
    if (RunState::current().stromstatus == StromStatus::deactive &&
        Settings::current().getInt(keys::totalcash) >= kStormWhenCashAtLeast) {
        out.events.push_back(InputEvent::keyChange(Key::N, true));
        stormHeld_ = true;
        ++storms_;
    }
    if (inLine->armoured && launcher_ && clock_ >= nextSecondary_) {
        out.events.push_back(InputEvent::keyChange(Key::LeftControl, true));
        secondaryHeld_ = true;
        nextSecondary_ = clock_ + kSecondaryEvery;
        ++launches_;
    }
}

SceneObject* Autoplay::hudObject(const char* field, const char* fallbackName) const {
    if (const SceneObject* hud = world_.find("scriptObject"))
        if (const ObjectRef* ref = sceneField<ObjectRef>(*hud, field))
            if (SceneObject* o = ref->get()) return o;
    return world_.findIncludingInactive(fallbackName);
}

SceneObject* Autoplay::button(SceneObject* panel, std::string_view name) const {
    struct Walk {
        static SceneObject* run(SceneObject& o, std::string_view name) {
            for (SceneObject* child : o.children()) {
                if (child->name() == name) return child;
                if (SceneObject* deeper = run(*child, name)) return deeper;
            }
            return nullptr;
        }
    };
    if (panel)
        if (SceneObject* b = Walk::run(*panel, name)) return b;
    return world_.findIncludingInactive(name);
}

bool Autoplay::press(SceneObject* b) {
    return presser_.press(b);
}

void Autoplay::releasePress() {
    presser_.release();
}

void Autoplay::answerSaveMe() {
    SceneObject* popup = hudObject("goPopupSaveme", "Popup/popup_saveme");
    // Shown once its slide has brought it in.
    const bool shown = popup && popup->activeInHierarchy() &&
                       std::fabs(popup->localPosition().x - kPopupShownX) <= 0.5f;
    if (!shown) answered_ = false;
    if (!shown || answered_) return;
    int price = -1;
    if (const SceneObject* hud = world_.find("scriptObject"))
        if (const Ref<TextMesh>* shown = sceneField<Ref<TextMesh>>(*hud, "tmSavemeAmount"))
            if (const TextMesh* text = shown->get()) {
                int value = 0;
                const std::string& t = text->text;
                const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
                if (error == std::errc() && end == t.data() + t.size()) price = value;
            }
    // Without a price to read, the offer itself says the cash covers it: the HUD makes none
    // that cannot be paid.
    const bool pay = price < 0 || Settings::current().getInt(keys::totalcash) >= price;
    if (!press(button(popup, pay ? "btnSaveMeOk" : "btnSaveMeCancel"))) return;
    answered_ = true;
    if (pay) ++saveMesPaid_;
}

void Autoplay::restartWhenOver(InputFrame&) {
    if (!RunState::current().isGameOver) {
        overFor_ = 0;
        return;
    }
    overFor_ += world_.unscaledDeltaTime();
    if (overFor_ < kRestartAfter) return;
    // As a player would: the game-over panel's restart button, once the panel shows it.
    if (SceneObject* restart =
            button(hudObject("goGameOverObjects", "goGameOverObjects"), "btnRestartGameOver")) {
        if (press(restart)) {
            overFor_ = 0;
            ++restarts_;
            return;
        }
        if (overFor_ < kGiveUpOnButtonAfter) return;
    }
    overFor_ = 0;
    ++restarts_;
    presser_.restart();
}

void Autoplay::poll(std::int64_t frame, InputFrame& out) {
    if (inner_) inner_->poll(frame, out);
    if (driving_ == Driving::none) return;
    clock_ += world_.unscaledDeltaTime();
    // A key pressed last frame is let go, so every press is one burst.
    if (primaryHeld_) out.events.push_back(InputEvent::keyChange(Key::Space, false));
    if (secondaryHeld_) out.events.push_back(InputEvent::keyChange(Key::LeftControl, false));
    if (stormHeld_) out.events.push_back(InputEvent::keyChange(Key::N, false));
    if (menuKeyHeld_) out.events.push_back(InputEvent::keyChange(Key::Return, false));
    primaryHeld_ = secondaryHeld_ = stormHeld_ = menuKeyHeld_ = false;
    // Outside the run it goes the way a player in a hurry does: Enter on each screen, whose
    // focus starts on its way forward (play on the menu, go on the selection).
    const std::string& scene = world_.sceneName();
    if (scene == "Splash" || scene == "MainMenu" || scene == "TruckSelection") {
        if (clock_ - menuPressAt_ >= kMenuPressSeconds) {
            out.events.push_back(InputEvent::keyChange(Key::Return, true));
            menuKeyHeld_ = true;
            menuPressAt_ = clock_;
        }
        return;
    }
    releasePress();
    answerSaveMe();
    restartWhenOver(out);
    if (collectedAt_ < 0 || frame - collectedAt_ >= kRefreshFrames || frame < collectedAt_) {
        collect();
        collectedAt_ = frame;
    }

    float want = 0;
    SceneObject* car = vehicle_.get();
    if (car && car->activeInHierarchy() && !RunState::current().isGameOver &&
        !RunState::current().blnPause) {
        const Vec3 p = car->position();
        float target = driving_ == Driving::careless
                           ? carelessTarget()
                           : chooseTarget(p.x, p.z, vehicleHalfWidth_ + kSideMargin);
        const float speed = std::max(RunState::current().carInitialSpeed, 1.0f);
        if (driving_ == Driving::play &&
            clearAhead(target - vehicleHalfWidth_ - kSideMargin,
                       target + vehicleHalfWidth_ + kSideMargin, kLookAhead) >= kLookAhead) {
            const float lane = attraction(p.x, p.z, vehicleHalfWidth_ + kSideMargin);
            if (!std::isnan(lane)) target = targetX_ = lane;
        }
        dodging_ = false;
        if (driving_ == Driving::play) {
            gatherIncoming(p, speed);
            if (!safeFromRounds(target, p.x, vehicleHalfWidth_, speed)) {
                const float away = dodge(p.x, vehicleHalfWidth_, speed);
                if (!std::isnan(away)) {
                    target = targetX_ = away;
                    dodging_ = true;
                }
            }
        }
        if (driving_ == Driving::play && RunState::current().stromstatus != StromStatus::running)
            shoot(*car, out);
        const float reach = speed * std::sin(kMaxTilt * carscript::kTurnGain * kDegToRad);
        const float vx =
            glm::clamp((target - p.x) * (dodging_ ? kDodgeGain : kGain), -reach, reach);
        // Yaw θ drives the vehicle along its own -z, so its x changes at -speed · sin θ.
        const float yaw = std::asin(glm::clamp(-vx / speed, -1.0f, 1.0f)) * kRadToDeg;
        want = glm::clamp(yaw / carscript::kTurnGain, -kMaxTilt, kMaxTilt);
    }
    tilt_ = moveTowards(tilt_, want, kTiltRate * world_.unscaledDeltaTime());
    out.tilt = Vec3{tilt_, 0, -std::sqrt(std::max(0.0f, 1 - tilt_ * tilt_))};
}

}  // namespace ir
