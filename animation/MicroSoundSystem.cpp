/*
 * Keeps a map from short clip names to clips and plays a named clip on the first idle voice.
 * Initialize fills the map from the scene's list, and Play joins a free voice to a registered
 * clip. Initialize can run more than once, which the map tolerates because a name already present
 * is left alone.
 */
#include "animation/MicroSoundSystem.h"

#include "animation/SceneSingleton.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace ir::anim {

IR_COMPONENT(MicroSoundSystem) {
    c.field("AudioSources", &MicroSoundSystem::AudioSources);
    c.field("AudioClips", &MicroSoundSystem::AudioClips);
    c.op("Play", &MicroSoundSystem::PlayNamed);
    c.op("Initialize", &MicroSoundSystem::Initialize);
}

namespace {
constexpr const char* kNoRegistry =
    "Could not locate an MicroSoundSystem object. You have to have exactly one MicroSoundSystem "
    "in the scene.";

SceneSingleton<MicroSoundSystem> g_instance;
}  // namespace

MicroSoundSystem* MicroSoundSystem::Instance() {
    // Initialising on the first lookup lets a caller play clips before this component's own start
    // has run.
    return g_instance.get(kNoRegistry, [](MicroSoundSystem& m) { m.Initialize(); });
}

void MicroSoundSystem::onStart() {
    g_instance.claim(this);
    Initialize();
}

void MicroSoundSystem::onDestroy() {
    g_instance.release(this);
}

void MicroSoundSystem::Initialize() {
    log::plain("INITIALIZATION");
    AddClips(AudioClips);
}

void MicroSoundSystem::AddClips(const std::vector<AudioClipPtr>& clips) {
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const AudioClipPtr& clip = clips[i];
        // A missing clip is logged with its list position and skipped, so the others still
        // register.
        if (!clip) {
            log::error("MicroSoundSystem on '" + object().name() + "': clip " + std::to_string(i) +
                       " is missing");
            continue;
        }
        const std::string_view name = NameOf(*clip);
        log::plain("Adding " + std::string(name));
        // The line above is logged for duplicates too; only this test keeps the first clip.
        if (Clips.find(name) == Clips.end()) Clips.emplace(std::string(name), clip);
    }
}

AudioSource* MicroSoundSystem::GetAudioSource() const {
    for (const Ref<AudioSource>& ref : AudioSources) {
        AudioSource* s = ref.get();
        // A one-shot keeps its voice busy too: Play sounds nothing else.
        if (s && s->isActiveAndEnabled() && !s->isPlaying() && s->oneShotsPlaying() == 0) return s;
    }
    return nullptr;
}

bool MicroSoundSystem::Play(std::string_view clipName) {
    // The voice is only chosen here, not reserved, so giving up on an unknown name needs no
    // undoing.
    AudioSource* source = GetAudioSource();
    if (!source) return false;
    const AudioClipPtr clip = Clip(clipName);
    if (!clip) return false;
    source->playOneShot(clip);
    return true;
}

AudioClipPtr MicroSoundSystem::Clip(std::string_view name) const {
    auto it = Clips.find(name);
    return it == Clips.end() ? nullptr : it->second;
}

std::string_view MicroSoundSystem::NameOf(const AudioClip& clip) {
    std::string_view name = clip.name();
    const std::size_t slash = name.find_last_of('/');
    // For "sounds/demo/chime" the last slash is at 11, so the name starts at 12. The result is a
    // view, which is why AddClips copies it into the key.
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace ir::anim
