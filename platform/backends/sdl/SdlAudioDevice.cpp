/*
 * Plays voices through SDL_mixer channels. start() gets a chunk for the clip and pitch, finds a
 * channel, and records the pairing in two tables: owner_ by channel and channels_ by voice. Both
 * must change together, since volume, pause and stop find the channel through one while
 * freeChannel() looks for room through the other. Chunks are cached until the device is destroyed,
 * including the failed ones.
 */
#include "platform/backends/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/backends/null/NullAudioDevice.h"
#include "platform/runtime/Log.h"

namespace ir {

namespace {
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;
// Set while a device exists, because the mixer's state is shared by the whole process.
bool g_open = false;

int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(std::string* why) {
    auto fail = [&](const std::string& text) {
        if (why) *why = text;
        return nullptr;
    };
    if (g_open) return fail("an SDL audio device is already open");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
    // 1024 frames at 44.1 kHz: about 23 ms of latency, safe from drop-outs on a busy desktop.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // The text is copied before the subsystem is shut down, as later SDL calls may replace the
        // error.
        std::string text = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(text);
    }
    auto device = std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice());
    Uint16 format = 0;
    // Asks what was really opened; resampling depends on the channel count and on samples being
    // 16-bit.
    Mix_QuerySpec(&device->frequency_, &format, &device->outChannels_);
    device->sixteenBit_ = format == AUDIO_S16SYS;
    device->owner_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
    g_open = true;
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    // Playback halts before the chunks it reads are freed, and the chunks are freed before the
    // mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [key, c] : chunks_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

// --- voices ---

void SdlAudioDevice::start(VoiceId id, const AudioClipPtr& clip, float volume, float pitch,
                           bool loop) {
    // A sound that cannot start leaves no entry, so later calls for its id do nothing.
    if (!clip) return;
    Mix_Chunk* chunk = chunkFor(*clip, pitch);
    if (!chunk) return;
    const int ch = freeChannel();
    if (ch < 0) {
        if (!warnedFull_) log::error("Audio: all mixer channels are busy; sounds are dropped");
        warnedFull_ = true;
        return;
    }
    // The volume goes first so a quiet sound never starts with a click at full volume.
    Mix_Volume(ch, mixVolume(volume));
    // A loop count of -1 repeats until halted; 0 plays once.
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        log::error("Audio: " + clip->name() + " did not play (" + Mix_GetError() + ")");
        return;
    }
    // Recorded only once playback has begun, so a failed start leaves the channel free.
    owner_[static_cast<std::size_t>(ch)] = id;
    channels_[id] = ch;
}

void SdlAudioDevice::setVolume(VoiceId id, float volume) {
    if (int ch = channelOf(id); ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

void SdlAudioDevice::setPaused(VoiceId id, bool paused) {
    const int ch = channelOf(id);
    if (ch < 0) return;
    if (paused)
        Mix_Pause(ch);
    else
        Mix_Resume(ch);
}

void SdlAudioDevice::stop(VoiceId id) {
    const int ch = channelOf(id);
    if (ch < 0) return;
    // Halted before release() forgets which channel the voice had.
    Mix_HaltChannel(ch);
    release(id);
}

void SdlAudioDevice::release(VoiceId id) {
    auto it = channels_.find(id);
    if (it == channels_.end()) return;
    // The channel stays unused while Mix_Playing reports its tail (see freeChannel).
    owner_[static_cast<std::size_t>(it->second)] = 0;
    channels_.erase(it);
}

int SdlAudioDevice::channelOf(VoiceId id) const {
    auto it = channels_.find(id);
    return it == channels_.end() ? -1 : it->second;
}

bool SdlAudioDevice::sounding(VoiceId id) const {
    const int ch = channelOf(id);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

int SdlAudioDevice::freeChannel() {
    // Both tests matter: an owned channel that has finished stays reserved until its voice is
    // released, and a released one may still be sounding.
    for (std::size_t ch = 0; ch < owner_.size(); ++ch)
        if (!owner_[ch] && !Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    const int had = static_cast<int>(owner_.size());
    if (had >= kMaxChannels) return -1;
    // Doubles up to the limit: 16 channels become 32, and the old count, 16, is the index of the
    // first new one.
    const int now = Mix_AllocateChannels(std::min(kMaxChannels, std::max(1, had * 2)));
    if (now <= had) return -1;
    owner_.resize(static_cast<std::size_t>(now), 0);
    return had;
}

// --- chunks ---

Mix_Chunk* SdlAudioDevice::chunkFor(const AudioClip& clip, float pitch) {
    // Rounding lets close pitches share a copy: 1.234 and 1.23 both become 123. The value 100
    // means the clip as recorded.
    int hundredths = static_cast<int>(std::lround(pitch * 100.0f));
    if (hundredths != 100 && !sixteenBit_) {
        if (!warnedPitch_) log::error("Audio: the mixer is not 16-bit; pitch is ignored");
        warnedPitch_ = true;
        hundredths = 100;
    }
    auto key = std::make_pair(clip.id(), hundredths);
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second.chunk;

    // The reference stays valid while the nested call below adds its own entry, because a map does
    // not move its elements.
    Chunk& made = chunks_[key];  // a failure is remembered too: one log line per clip
    if (hundredths == 100) {
        // The mixer decodes the bytes that passed the clip's checks, never the file again.
        std::string bytes, why;
        const auto fresh = AudioClip::readFile(clip.filePath(), &why, &bytes);
        if (fresh && !fresh->sameSound(clip))
            why = clip.filePath() + " changed since it was first read";
        else if (fresh)
            made.chunk =
                Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!made.chunk)
            log::error("Sound '" + clip.name() +
                       "' not loaded: " + (why.empty() ? std::string(Mix_GetError()) : why));
        return made.chunk;
    }
    // Goes one level deep, since pitch 1 takes the branch above. If the base failed, this entry
    // keeps its null chunk.
    Mix_Chunk* base = chunkFor(clip, 1.0f);
    if (!base || outChannels_ < 1) return nullptr;
    // Linear resampling of the device-format copy: rate x pitch, so length / pitch.
    const auto* in = reinterpret_cast<const Sint16*>(base->abuf);
    const std::size_t width = static_cast<std::size_t>(outChannels_);
    const std::size_t inFrames = base->alen / (sizeof(Sint16) * width);
    const double step = hundredths / 100.0;
    // At pitch 1.5, 1000 input frames give 666. Output frame 3 reads position 4.5, halfway between
    // input frames 4 and 5.
    const auto outFrames = static_cast<std::size_t>(static_cast<double>(inFrames) / step);
    made.samples.resize(outFrames * width * sizeof(Sint16));
    auto* out = reinterpret_cast<Sint16*>(made.samples.data());
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double at = static_cast<double>(i) * step;
        // Both indexes are held to the last frame, so blending at the end never reads past the
        // buffer.
        const std::size_t a = std::min(static_cast<std::size_t>(at), inFrames - 1);
        const std::size_t b = std::min(a + 1, inFrames - 1);
        const double t = at - static_cast<double>(a);
        for (std::size_t c = 0; c < width; ++c)
            out[i * width + c] = static_cast<Sint16>(
                std::lround(in[a * width + c] * (1.0 - t) + in[b * width + c] * t));
    }
    // The mixer does not copy these samples, so the vector must stay unchanged as long as the
    // chunk is in use.
    if (outFrames > 0)
        made.chunk =
            Mix_QuickLoad_RAW(made.samples.data(), static_cast<Uint32>(made.samples.size()));
    return made.chunk;
}

// --- choosing ---

std::unique_ptr<AudioDevice> openWindowAudioDevice() {
    std::string why;
    // The caller gets a device either way and needs no null check.
    if (auto device = SdlAudioDevice::open(&why)) return device;
    log::plain("Audio: no sound device (" + why + "); playing silently");
    return std::make_unique<NullAudioDevice>();
}

}  // namespace ir
