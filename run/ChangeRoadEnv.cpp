/*
 * Advances the environment one step when the vehicle enters the bridge's trigger. No step counter
 * is kept: onTriggerBegin reads the first word of the ground material's name, looks it up in
 * kSteps and applies that row's emissions, material and road set, so the new material's name
 * selects the row at the next bridge. onStart must have run first, as it fills the ground and road
 * references. It also switches the bridge's own collider off, as does onTriggerEnd once the
 * vehicle has left.
 */
#include "run/ChangeRoadEnv.h"

#include "platform/physics/Collider.h"
#include "platform/render/Assets.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(ChangeRoadEnv) {
    c.field("matGroundJungle", &ChangeRoadEnv::matGroundJungle);
    c.field("matGroundSnow", &ChangeRoadEnv::matGroundSnow);
    c.field("matGroundDry", &ChangeRoadEnv::matGroundDry);
    c.field("rain", &ChangeRoadEnv::rain);
    c.field("snow", &ChangeRoadEnv::snow);
}

namespace {
enum class Emission { off, on, unchanged };

struct Step {
    const char* word;  // first word of the ground material's name now
    Emission rain, snow;
    std::shared_ptr<Material> ChangeRoadEnv::*ground;
    int level;  // roads "track_jungle*/Level<level>" come next
};
// Rain turned on by the dryground row stays on through the jungle stage, because only the
// grassground row turns it off.
const Step kSteps[] = {
    {"grassground", Emission::off, Emission::on, &ChangeRoadEnv::matGroundSnow, 2},
    {"snowground", Emission::unchanged, Emission::off, &ChangeRoadEnv::matGroundDry, 3},
    {"dryground", Emission::on, Emission::unchanged, &ChangeRoadEnv::matGroundJungle, 1},
};
const char* const kTracks[] = {"track_jungle", "track_jungle1", "track_jungle2"};

// Into `words`, keeping their storage: the ground's name is split at every bridge.
void splitAtSpaces(const std::string& text, std::vector<std::string>& words) {
    // One word exists from the start, so front() is valid even for an empty name. "snowground
    // (Instance)" becomes "snowground" and "(Instance)".
    words.resize(1);
    words.front().clear();
    for (char ch : text) {
        if (ch == ' ')
            words.emplace_back();
        else
            words.back() += ch;
    }
}

void setEmission(const ObjectRef& emitter, Emission e) {
    if (e == Emission::unchanged || !emitter) return;
    if (auto* ps = emitter->getComponent<ParticleSystem>())
        ps->setEmissionEnabled(e == Emission::on);
}

// A road that was inactive also ends up active; an empty reference, as before the first switch, is
// skipped.
void cycle(const ObjectRef& road) {
    if (!road) return;
    road->setActive(false);
    road->setActive(true);
}
}  // namespace

void ChangeRoadEnv::onStart() {
    World& w = world();
    goGround = w.find("ground");
    goGround1 = w.find("ground1");
    goGround2 = w.find("ground2");
    goGround3 = w.find("ground3");
    waterFx_ = w.find("playertruck/body/FX_Water");
    for (int level = 0; level < 3; ++level)
        for (int track = 0; track < 3; ++track) {
            // Indices level 1 and track 2 give "track_jungle2/Level2". A road that is not found is
            // logged and stays an empty reference, which the later steps skip.
            std::string path = std::string(kTracks[track]) + "/Level" + std::to_string(level + 1);
            levelRoads_[level][track] = w.find(path);
            if (!levelRoads_[level][track])
                log::error("ChangeRoadEnv on \"" + object().name() + "\": no road \"" + path +
                           "\"");
        }
    disableOwnCollider();
}

bool ChangeRoadEnv::isVehicleOnBridge(const Collider& other) const {
    return other.object().name() == "playertruck" && object().compareTag("tagBridgeStart");
}

void ChangeRoadEnv::disableOwnCollider() {
    if (auto* collider = object().getComponent<Collider>()) collider->setEnabled(false);
}

void ChangeRoadEnv::onTriggerBegin(Collider& other) {
    if (!isVehicleOnBridge(other)) return;
    const Renderer* ground = goGround ? goGround->getComponent<Renderer>() : nullptr;
    const Material* groundMat = ground ? ground->drawnMaterial() : nullptr;
    // A renderer's own copy is named "<name> (Instance)": the first word names the source.
    splitAtSpaces(groundMat ? groundMat->name() : std::string(), strGround);

    // These are still the outgoing roads; the references move to the next set only further down,
    // so this must come first.
    cycle(goRoad);
    cycle(goRoad1);
    cycle(goRoad2);
    if (waterFx_)
        if (auto* splash = waterFx_->getComponent<ParticleSystem>())
            splash->setEmissionEnabled(true);

    const Step* step = nullptr;
    for (const Step& s : kSteps)
        if (strGround.front() == s.word) step = &s;
    // An unknown or missing ground name stops here, with the roads already cycled and the splash
    // on, but weather, ground and road set unchanged.
    if (!step) return;

    setEmission(rain, step->rain);
    setEmission(snow, step->snow);
    const std::shared_ptr<Material>& next = this->*(step->ground);
    // Without a material the ground keeps its old name, so the next switch would pick this same
    // row again, although weather and roads still change now.
    if (next) {
        for (const ObjectRef* g : {&goGround, &goGround1, &goGround2, &goGround3})
            if (*g)
                if (auto* r = (*g)->getComponent<Renderer>()) r->setSharedMaterial(next);
    } else {
        log::error("ChangeRoadEnv on \"" + object().name() + "\": no ground material after \"" +
                   step->word + "\"");
    }
    // Levels count from 1 and the array from 0, so level 3 reads levelRoads_[2].
    const auto& roads = levelRoads_[static_cast<std::size_t>(step->level - 1)];
    goRoad = roads[0];
    goRoad1 = roads[1];
    goRoad2 = roads[2];
    for (const ObjectRef& road : roads)
        if (road) road->setActive(true);
}

void ChangeRoadEnv::onTriggerEnd(Collider& other) {
    // The bridge switches once.
    if (isVehicleOnBridge(other)) disableOwnCollider();
}

}  // namespace ir
