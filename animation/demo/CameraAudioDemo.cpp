/*
 * Runs a looping keyframe sequence through the shared Animate, with clip playback going on beside
 * it from a timer and three GUI buttons. Each pass looks up the scene's components again, builds a
 * new list of keyframes and hands it to Animate. The listener added in onStart then receives the
 * ids that complete: a step's id moves the name shown on screen, and the sequence's own id starts
 * the next pass while loop is set. Buttons and timer share one press method, which leaves its
 * result in a string for the next GUI draw.
 */
#include "animation/demo/CameraAudioDemo.h"

#include <array>
#include <cstdio>

#include "animation/Animation2D.h"
#include "animation/Keyframes.h"
#include "animation/MicroSoundSystem.h"
#include "animation/keyframes/Animation2DKeyFrames.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/Gui.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace ir::anim {

IR_COMPONENT(CameraAudioDemo) {
    c.field("camera", &CameraAudioDemo::camera);
    c.field("topCamera", &CameraAudioDemo::topCamera);
    c.field("music", &CameraAudioDemo::music);
    c.field("panel", &CameraAudioDemo::panel);
    c.field("tintPanel", &CameraAudioDemo::tintPanel);
    c.field("crossFade", &CameraAudioDemo::crossFade);
    c.field("crossFadeTint", &CameraAudioDemo::crossFadeTint);
    c.field("textureA", &CameraAudioDemo::textureA);
    c.field("textureB", &CameraAudioDemo::textureB);
    c.field("tint", &CameraAudioDemo::tint);
    c.field("sprite", &CameraAudioDemo::sprite);
    c.field("spriteEvent", &CameraAudioDemo::spriteEvent);
    c.field("callbackFrame", &CameraAudioDemo::callbackFrame);
    c.field("autoPress", &CameraAudioDemo::autoPress);
    c.field("loop", &CameraAudioDemo::loop);
}

namespace {
// Must differ from the keyframe ids below, since finished takes this number to mean that the whole
// pass is over.
constexpr int kSequence = 1;

// Ties a keyframe id to the text used in the log and on screen. Members of a simultaneous group
// carry the group's id plus one digit, so 121 and 122 belong to 12.
struct Step {
    int id;
    const char* name;
};
// clang-format off
constexpr std::array kSteps = {
    Step{kSequence, "sequence"},
    Step{10, "reset the panels"},
    Step{11, "camera settings: narrow and closer"},
    Step{12, "ortho size and music down"},
    Step{121, "ortho size"},                Step{122, "music fade"},
    Step{13, "texture cross-fades"},
    Step{131, "TextureLerp"},               Step{132, "TextureLerpNoAlpha"},
    Step{14, "2D animation event"},
    Step{15, "back: camera, ortho size, music"},
    Step{151, "camera settings"},           Step{152, "ortho size"}, Step{153, "music fade"},
    Step{16, "pause"},
};
// clang-format on

// The top-level steps in the order the sequence runs them.
constexpr std::array kOrder = {11, 12, 10, 13, 14, 15, 16};

// Linear search; an id without an entry gives "?". The screen shows that too while step_ is still
// 0, which is the case when the first pass could not start.
const char* stepName(int id) {
    for (const Step& s : kSteps)
        if (s.id == id) return s.name;
    return "?";
}

// The sound buttons' clips, and when the automatic presses come (seconds into a 4 s round): the
// third press finds both voices busy.
constexpr std::array<const char*, 3> kClips = {"chime", "blip", "knock"};
// at counts seconds from the start of the round, and clip is an index into kClips.
struct Press {
    float at;
    int clip;
};
// Keep the entries sorted by time and within kPressRound: onFrame walks them with a single index,
// stops at the first one not yet due, and goes back to entry 0 when the round ends.
constexpr std::array kPresses = {Press{1.0f, 0}, Press{1.1f, 1}, Press{1.2f, 2},
                                 Press{2.0f, 2}, Press{2.1f, 1}, Press{3.0f, 0}};
constexpr float kPressRound = 4.0f;

// Step 11 puts the camera at kCloser and step 151 puts it at kHome, so a repeated pass begins from
// kHome whatever position the scene gave the camera.
const Vec3 kCloser{0, 2.2f, -6.5f};
const Vec3 kHome{0, 2.6f, -9};
}  // namespace

void CameraAudioDemo::onStart() {
    animate_ = Animate::Instance();
    Animate* a = animate_.get();
    if (!a) return;  // Instance has said why
    // The callback holds a Ref and tests it on each call, so it does nothing once the component
    // can no longer be reached. The listener goes in before startPass so that the first pass is
    // heard from its first step. The first argument is the key onDestroy uses to remove it.
    a->AddFinished(this, [self = Ref<CameraAudioDemo>(this)](int id) {
        if (CameraAudioDemo* d = self.get()) d->finished(id);
    });
    startPass();
}

void CameraAudioDemo::onFrame() {
    if (!autoPress) return;
    pressClock_ += Time::deltaTime();
    // A loop and not a single test, so a long frame catches up: going from 0.95 s to 1.25 s plays
    // the entries at 1.0, 1.1 and 1.2 in one frame.
    while (pressIndex_ < static_cast<int>(kPresses.size()) &&
           pressClock_ >= kPresses[static_cast<std::size_t>(pressIndex_)].at) {
        press(
            kClips[static_cast<std::size_t>(kPresses[static_cast<std::size_t>(pressIndex_)].clip)]);
        ++pressIndex_;
    }
    // Tested after the loop, so presses that fell due in this frame go out before the index is
    // reset. Subtracting the round keeps the remainder and avoids drift: 4.03 s becomes 0.03 s.
    if (pressClock_ >= kPressRound) {
        pressClock_ -= kPressRound;
        pressIndex_ = 0;
    }
}

// Keeps drawing when startPass has refused to run: a missing object or component shows as 0, and a
// missing sound system leaves the voice line empty.
void CameraAudioDemo::onGui() {
    const float w = static_cast<float>(Input::screenWidth());
    const float h = static_cast<float>(Input::screenHeight());
    char text[160];
    const Camera* cam = camera ? camera->getComponent<Camera>() : nullptr;
    const Camera* top = topCamera ? topCamera->getComponent<Camera>() : nullptr;
    const AudioSource* tune = music ? music->getComponent<AudioSource>() : nullptr;
    std::snprintf(text, sizeof text, "pass %d: %s", pass_, stepName(step_));
    Gui::label({16, 12, w - 32, 30}, text, 24, TextAnchor::UpperLeft, true);
    std::snprintf(text, sizeof text,
                  "fov %.1f   ortho size %.2f   music volume %.2f   sprite frame %d calls: %d",
                  cam ? cam->fieldOfView : 0.0, top ? top->orthographicSize : 0.0,
                  tune ? tune->volume : 0.0, callbackFrame, spriteCalls_);
    Gui::label({16, 44, w - 32, 26}, text, 18);

    // The sound registry: one button per clip, and what each voice is doing.
    MicroSoundSystem* sounds = MicroSoundSystem::Instance();
    for (std::size_t i = 0; i < kClips.size(); ++i) {
        // The buttons start at x 16, 166 and 316 and are 140 wide, so the last one ends at 456.
        // The two voice labels start at 470 to clear it.
        const ir::Rect r{16 + 150.0f * static_cast<float>(i), h - 90, 140, 54};
        if (Gui::button(r, kClips[i])) press(kClips[i]);
    }
    // Read after the buttons, so a click handled in this same call is already counted in the voice
    // states and in lastPlay_.
    std::string voices;
    if (sounds)
        for (std::size_t i = 0; i < sounds->AudioSources.size(); ++i) {
            const AudioSource* s = sounds->AudioSources[i].get();
            // One-shots are counted separately from the source's own clip, so both are asked. A
            // null entry is listed as free.
            const bool busy = s && (s->isPlaying() || s->oneShotsPlaying() > 0);
            voices += "voice " + std::to_string(i + 1) + (busy ? ": busy   " : ": free   ");
        }
    Gui::label({470, h - 92, w - 486, 26}, voices, 20);
    Gui::label({470, h - 62, w - 486, 26}, lastPlay_, 20);
}

void CameraAudioDemo::onDestroy() {
    // The pointer is null when onStart found no Animate, and then there is no listener to remove.
    if (Animate* a = animate_.get()) a->RemoveFinished(this);
}

// Play returns just a bool, so the voice is asked for beforehand; once the clip sounds,
// GetAudioSource could answer with a different one. The number shown relies on Play choosing the
// voice that was returned here.
void CameraAudioDemo::press(const char* clip) {
    MicroSoundSystem* sounds = MicroSoundSystem::Instance();
    if (!sounds) return;
    const AudioSource* voice = sounds->GetAudioSource();
    const bool played = sounds->Play(clip);
    // Counted from 1 to match the voice numbers onGui draws. It stays 0 if no entry matches, and
    // is used in the text just when Play succeeded.
    int index = 0;
    for (std::size_t i = 0; i < sounds->AudioSources.size(); ++i)
        if (sounds->AudioSources[i].get() == voice) index = static_cast<int>(i) + 1;
    lastPlay_ = std::string(clip) +
                (played ? " on voice " + std::to_string(index) : ": refused, both voices busy");
    log::plain(std::string("CameraAudioDemo: Play(") + clip + ") -> " +
               (played ? "true" : "false"));
}

// Runs as step 10, directly before the cross-fades of step 13. It writes to the shared materials,
// so other renderers using the same material change with the panels. A panel without a renderer or
// material is skipped.
void CameraAudioDemo::resetPanels() {
    // A cross-fade starts its blend at 0.5 minus the colour alpha it finds. At 0.5 the panel
    // starts from its first texture alone, fully opaque. The tint variant keeps that start as
    // the main colour's alpha through the fade, so its panel starts half blended at alpha 0.5
    // (0 would hide it).
    const std::pair<ObjectRef, float> panels[] = {{panel, 0.5f}, {tintPanel, 0.0f}};
    for (const auto& [p, alpha] : panels)
        if (SceneObject* o = p.get())
            if (auto* r = o->getComponent<Renderer>(); r && r->sharedMaterial()) {
                r->sharedMaterial()->setShader("Unlit/Transparent");
                r->sharedMaterial()->setColor("_Color", {1, 1, 1, alpha});
            }
}

// Checks its needs on every pass, so something lost between two passes ends the loop with a logged
// error before a keyframe is given a null pointer. pass_ and step_ then keep their old values.
void CameraAudioDemo::startPass() {
    Animate* a = animate_.get();
    Camera* cam = camera ? camera->getComponent<Camera>() : nullptr;
    Camera* top = topCamera ? topCamera->getComponent<Camera>() : nullptr;
    AudioSource* tune = music ? music->getComponent<AudioSource>() : nullptr;
    Animation2D* anim = sprite ? sprite->getComponent<Animation2D>() : nullptr;
    if (!a || !cam || !top || !tune || !panel || !tintPanel || !crossFade || !crossFadeTint ||
        !textureA || !textureB || !anim) {
        log::error("CameraAudioDemo on '" + object().name() +
                   "': needs camera, topCamera (cameras), music (an AudioSource), panel, "
                   "tintPanel, crossFade, crossFadeTint, textureA, textureB and sprite (an "
                   "Animation2D)");
        return;
    }
    ++pass_;
    if (!anim->IsPlaying()) anim->SetFrame();  // shown before its keyframe plays it
    using A = Animate;
    using F = A::CameraSettingsFlags;
    // Odd passes fade to textureB and even ones to textureA, so each pass fades away from the
    // texture the one before ended on.
    const std::shared_ptr<Texture> next = pass_ % 2 == 1 ? textureB : textureA;
    const Ref<CameraAudioDemo> self(this);
    auto reset = [self](int, const std::any&) {
        if (CameraAudioDemo* d = self.get()) d->resetPanels();
    };
    // spriteCalls_ is not reset between passes; with one call a pass it would read 3 during pass
    // 3.
    auto onSpriteFrame = [self](Animation2D& s) {
        CameraAudioDemo* d = self.get();
        if (!d) return;
        ++d->spriteCalls_;
        log::plain("CameraAudioDemo: sprite frame " + std::to_string(s.CurrentFrame));
    };

    // The list order is the playing order and has to agree with kOrder, where id 10 comes third.
    // The flags of the camera steps name just Fov and Position, so their rotation and scale
    // arguments are not selected. Step 15 undoes 11 and 12: field of view 60, kHome, ortho size
    // 4.5 and volume 1.
    std::vector<A::KeyFramePtr> steps = {
        std::make_shared<A::CameraSettings>(11, cam, 42.0f, kCloser, Quat(1, 0, 0, 0), Vec3(1),
                                            F::Fov | F::Position),
        std::make_shared<A::SimultaneousKeyFrame>(
            12,
            std::vector<A::KeyFramePtr>{std::make_shared<A::SizeCamOrtho>(121, top, 2.2f, 1.2f),
                                        std::make_shared<A::MusicFade>(122, tune, 0.15f, 0.9f)}),
        std::make_shared<A::InvokeDelagate>(10, reset),
        std::make_shared<A::SimultaneousKeyFrame>(
            13, std::vector<A::KeyFramePtr>{std::make_shared<A::TextureLerp>(131, panel, crossFade,
                                                                             next, 0.6f),
                                            std::make_shared<A::TextureLerpNoAlpha>(
                                                132, tintPanel, crossFadeTint, next, 0.6f, tint)}),
        std::make_shared<A::PlayAnimation2DKeyFrame>(14, anim, spriteEvent, callbackFrame,
                                                     onSpriteFrame),
        std::make_shared<A::SimultaneousKeyFrame>(
            15, std::vector<A::KeyFramePtr>{std::make_shared<A::CameraSettings>(
                                                151, cam, 60.0f, kHome, Quat(1, 0, 0, 0), Vec3(1),
                                                F::Fov | F::Position),
                                            std::make_shared<A::SizeCamOrtho>(152, top, 4.5f, 1.2f),
                                            std::make_shared<A::MusicFade>(153, tune, 1.0f, 0.9f)}),
        std::make_shared<A::DelayKeyframe>(16, 0.6f),
    };
    a->PlaySequence(kSequence, std::move(steps));
    // finished sets the following steps as their predecessors end, but nothing ends before the
    // first, so it is set here.
    step_ = kOrder[0];
}

void CameraAudioDemo::finished(int id) {
    log::plain("CameraAudioDemo: finished " + std::to_string(id) + " " + stepName(id));
    // Stops one short of the end because the last step has no successor: 12 finishing shows 10,
    // while 16 changes nothing. Ids that are not in kOrder, such as 121, leave step_ alone.
    for (std::size_t i = 0; i + 1 < kOrder.size(); ++i)
        if (kOrder[i] == id) step_ = kOrder[i + 1];
    if (id != kSequence) return;
    // This runs inside Animate's finish callback, so the sequence id is used again while its
    // completion is still being reported. Clearing loop lets the current pass play out and then
    // stops.
    if (loop) startPass();
}

}  // namespace ir::anim
