#pragma once
// The audio module in the frame loop: at each frame's end it lets the device forget voices
// whose length has passed and sends it volume changes (a source's volume or mute, the master
// volume). Sources find it through their world; without one they keep their state silently.
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/World.h"

namespace ir {

class AudioSource;

class AudioSystem : public Subsystem {
  public:
    // Joins `world`'s subsystems and leaves them when destroyed, so it must not outlive the
    // world: declare it after the world (sources stop their voices while the world goes).
    AudioSystem(World& world, std::unique_ptr<AudioDevice> device);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* of(const World& world) { return world.findSubsystem<AudioSystem>(); }

    AudioDevice& device() { return *device_; }
    // A new voice on the device; `source` is visited every frame while it has voices.
    VoiceId start(AudioSource& source, const AudioClipPtr& clip, float volume, float pitch,
                  bool loop);
    std::size_t sourcesWithVoices() const { return sources_.size(); }

    void frameEnd(World& world) override;

  private:
    World& world_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<Ref<AudioSource>> sources_;
    VoiceId nextVoice_ = 1;
};

}  // namespace ir
