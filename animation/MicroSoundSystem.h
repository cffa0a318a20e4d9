#pragma once
// A small scene-wide sound player: clips registered by name, each played as a one-shot on the
// first of the scene's voices (AudioSources, in order) that is sounding nothing, main sound or
// one-shot. No free voice or an unknown name plays nothing and returns false: no queueing, no
// stealing of a busy voice.
//
//   - MicroSoundSystem:
//       AudioSources: [{ref: "Sounds/voice1"}, {ref: "Sounds/voice2"}]
//       AudioClips: ["sounds/demo/chime", "sounds/demo/blip"]
//
//   MicroSoundSystem::Instance()->Play("chime");   // also the named operation "Play"
//
// A clip's name is the last step of its resource path ("sounds/demo/chime" is "chime"); of two
// clips of one name the first stays registered.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace ir::anim {

class MicroSoundSystem : public Component {
  public:
    std::vector<Ref<AudioSource>> AudioSources;  // the voices, tried in order
    std::vector<AudioClipPtr> AudioClips;        // registered at start

    // The scene's registry (initialised when first found); looked up again after a scene load.
    // Null, with a log line, when the scene has none.
    static MicroSoundSystem* Instance();

    void onStart();
    void onDestroy();

    // Logs "INITIALIZATION" and registers AudioClips; a second run adds nothing new.
    void Initialize();
    void AddClips(const std::vector<AudioClipPtr>& clips);
    // The first voice that lives, is active and enabled and sounds nothing; null when none.
    AudioSource* GetAudioSource() const;
    bool Play(std::string_view clipName);
    void PlayNamed(const std::string& clipName) { Play(clipName); }  // the named operation "Play"

    // The clip registered under `name`, or null.
    AudioClipPtr Clip(std::string_view name) const;
    std::size_t ClipCount() const { return Clips.size(); }
    // A clip's registry name: the last step of its resource path.
    static std::string_view NameOf(const AudioClip& clip);

  private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, AudioClipPtr, NameHash, std::equal_to<>> Clips;
};

}  // namespace ir::anim
