/*
 * Turns a WAV file into a clip that describes its sound, and remembers the result by file name. A
 * load by resource path checks the path, looks in the cache and, on the first request, reads the
 * file and hands its bytes to the parser. The parser walks the chunks until it has both format and
 * data, then checks that the numbers agree before it builds a clip. A refusal travels back as a
 * null clip and a reason, which the caller logs, stores or reports at a scene node.
 */
#include "platform/audio/AudioClip.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/runtime/FileRead.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace ir {

namespace {

// After the first read one of the two is set: a clip, or the reason there is none. A null clip is
// therefore a remembered failure and not a file still to be read.
struct CacheEntry {
    AudioClipPtr clip;
    std::string why;  // set when the file was refused
};

std::unordered_map<std::string, CacheEntry>& cache() {
    static std::unordered_map<std::string, CacheEntry> c;
    return c;
}

// Lowest byte first: 44 AC 00 00 gives 0xAC44, which is 44100. Each byte is widened before its
// shift, as a top byte of 0x80 or more would not fit a signed int.
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A chunk's four-byte name as it may be printed in a message.
std::string printableTag(const unsigned char* p) {
    std::string tag;
    for (int i = 0; i < 4; ++i)
        tag += (p[i] >= 0x20 && p[i] < 0x7f) ? static_cast<char>(p[i]) : '?';
    return tag;
}
std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

bool fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

// Two dots are refused anywhere in the path, so a name such as "a..b" is turned down as well.
bool validResourcePath(std::string_view path) {
    return !path.empty() && path.front() != '/' && path.find("..") == std::string_view::npos;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::readFile(const std::string& filePath, std::string* why,
                                                     std::string* bytesOut) {
    // A folder, device or FIFO would be read as empty, read for ever or waited on.
    std::string bytes, reason;
    if (!readWholeFile(filePath, bytes, reason)) {
        fail(why, "cannot open " + filePath + " (" + reason + ")");
        return nullptr;
    }
    auto clip = parse(bytes, filePath, why);
    // The bytes move out only after parsing succeeds, so a refused file leaves the caller's string
    // as it was. The clip copies what it needs and holds no view into them.
    if (clip && bytesOut) *bytesOut = std::move(bytes);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::parse(std::string_view bytes,
                                                  const std::string& filePath, std::string* why) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto fileSize = static_cast<long>(bytes.size());
    // The length test comes first and short-circuits, so both comparisons stay within the 12
    // header bytes.
    if (fileSize < 12 || std::memcmp(data, "RIFF", 4) != 0 ||
        std::memcmp(data + 8, "WAVE", 4) != 0) {
        fail(why, filePath + " is not a WAV file (no RIFF/WAVE header)");
        return nullptr;
    }

    bool haveFormat = false, haveData = false;
    std::uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t rate = 0;
    long dataBytes = 0;
    long pos = 12;
    std::string overrun;  // a chunk that claims more bytes than the file has, before the data
    // Chunks are walked by their declared sizes, clamped to the file, so any bytes terminate.
    while (pos + 8 <= fileSize && !(haveFormat && haveData)) {
        const unsigned char* ch = data + pos;
        const long size = static_cast<long>(le32(ch + 4));
        const long body = pos + 8;
        const long available = fileSize - body;
        if (std::memcmp(ch, "fmt ", 4) == 0) {
            unsigned char fmt[40] = {};
            // At most 40 bytes are copied, however large the chunk claims to be. The fields read
            // below need the first 16, hence the lower limit.
            const long want = size < 40 ? size : 40;
            if (size < 16 || available < want) {
                fail(why, filePath + ": the format chunk is cut short");
                return nullptr;
            }
            std::memcpy(fmt, data + body, static_cast<std::size_t>(want));
            format = le16(fmt);
            channels = le16(fmt + 2);
            rate = le32(fmt + 4);
            blockAlign = le16(fmt + 12);
            bits = le16(fmt + 14);
            // The extensible form keeps the actual format code at bytes 24 and 25 of the chunk, so
            // at least 26 bytes must have been copied. A shorter one keeps the extensible code and
            // is refused below.
            if (format == kFormatExtensible && want >= 26) format = le16(fmt + 24);
            haveFormat = true;
        } else if (std::memcmp(ch, "data", 4) == 0) {
            // Streaming writers leave the size at its maximum; the file's end is the truth.
            dataBytes = size < available ? size : available;
            haveData = true;
        }
        // The next chunk would start past the end, so the walk stops here. An oversized data chunk
        // is accepted at its clamped length, while any other one leaves a message that is used if
        // a needed chunk is still missing.
        if (size > available) {
            if (!haveData)
                overrun = filePath + ": the '" + printableTag(ch) + "' chunk at byte " +
                          std::to_string(pos) + " declares " + std::to_string(size) +
                          " bytes, past the end of the file (" + std::to_string(fileSize) +
                          " bytes)";
            break;
        }
        // Chunks start on even offsets, so an odd size is followed by one pad byte: a body at 20
        // with size 5 puts the next chunk at 26.
        pos = body + size + (size & 1);
    }
    if (!haveFormat || !haveData) {
        // The overrun is reported ahead of the plain "no chunk" messages because it tells why the
        // walk ended early.
        if (!overrun.empty()) {
            fail(why, overrun);
            return nullptr;
        }
    }
    if (!haveFormat) {
        fail(why, filePath + " has no format chunk");
        return nullptr;
    }
    if (!haveData) {
        fail(why, filePath + " has no data chunk");
        return nullptr;
    }
    Encoding encoding;
    if (format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) {
        encoding = Encoding::Pcm;
    } else if (format == kFormatFloat && bits == 32) {
        encoding = Encoding::Float;
    } else {
        fail(why, filePath + ": format " + std::to_string(format) + " with " +
                      std::to_string(bits) +
                      " bits is not supported (PCM or 32-bit float expected)");
        return nullptr;
    }
    // Stereo at 16 bits must have a block of 2 x 2 = 4 bytes. With at least one channel and 8 bits
    // this also rules out a zero block, which the frame count divides by.
    if (channels < 1 || channels > 16 || rate < 1 || rate > 768000 ||
        blockAlign != channels * (bits / 8)) {
        fail(why, filePath + ": the format chunk is inconsistent (" + std::to_string(channels) +
                      " channels, " + std::to_string(rate) + " Hz, block " +
                      std::to_string(blockAlign) + " bytes)");
        return nullptr;
    }

    static std::atomic<std::uint64_t> nextId{1};
    // The constructor is private, so make_shared could not reach it.
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name_ = filePath;
    clip->filePath_ = filePath;
    clip->sampleRate_ = static_cast<int>(rate);
    clip->channels_ = channels;
    clip->bits_ = bits;
    clip->encoding_ = encoding;
    // Whole frames only: 10 data bytes with a 4-byte block count as 2 frames, and the last 2 bytes
    // are dropped. At 44100 Hz, 22050 frames give a length of 0.5 seconds.
    clip->frames_ = dataBytes / blockAlign;
    clip->length_ = static_cast<double>(clip->frames_) / rate;
    clip->id_ = nextId++;
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::tryLoad(const World& world,
                                                    std::string_view resourcePath,
                                                    std::string* why) {
    if (!validResourcePath(resourcePath)) {
        fail(why, "a sound's path stays inside resources/: '" + std::string(resourcePath) + "'");
        return nullptr;
    }
    std::string file = world.resourcePath(resourcePath) + ".wav";
    // The entry is added before the file is read, so a failure leaves a null clip behind and later
    // calls do not touch the disk again.
    auto [it, inserted] = cache().try_emplace(file);
    CacheEntry& entry = it->second;
    if (inserted) {
        auto clip = readFile(file, &entry.why);
        if (clip) {
            // readFile names the clip after its file and returns it const, so a copy takes the
            // resource path as its name. The copy keeps the id, and the first clip is dropped at
            // the end of this block.
            auto named = std::shared_ptr<AudioClip>(new AudioClip(*clip));
            named->name_ = std::string(resourcePath);
            entry.clip = std::move(named);
        }
    }
    if (!entry.clip) fail(why, entry.why);
    return entry.clip;
}

std::shared_ptr<const AudioClip> AudioClip::load(const World& world,
                                                 std::string_view resourcePath) {
    std::string file = world.resourcePath(resourcePath) + ".wav";
    // Must be asked before tryLoad, which adds the entry itself; asked afterwards, a missing file
    // would look already seen and its first failure would go unlogged.
    const bool seen = cache().count(file) != 0;
    std::string why;
    auto clip = tryLoad(world, resourcePath, &why);
    // A path that is refused before the cache (outside resources/) is logged at every call:
    // it is a caller's mistake in code, not a missing asset.
    if (!clip && (!seen || !validResourcePath(resourcePath)))
        log::error("Sound '" + std::string(resourcePath) + "' not loaded: " + why);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::load(std::string_view resourcePath) {
    World* world = World::currentOrNull();
    if (!world) {
        log::error("Sound '" + std::string(resourcePath) + "' not loaded: no world is running");
        return nullptr;
    }
    return load(*world, resourcePath);
}

void FieldCodec<AudioClipPtr>::decode(const DataNode& n, AudioClipPtr& v, LoadContext& ctx) {
    v = nullptr;
    if (n.isNull()) return;
    const DataNode* p = &n;
    // The map form counts only with "resource" as its single key. From here on p is the node that
    // holds the path, so a later failure points at the path itself.
    if (n.isMap() && n.entries.size() == 1 && n.entries[0].first == "resource")
        p = &n.entries[0].second;
    else if (!n.isScalar())
        n.fail("expected a sound's resource path: \"sounds/name\" or {resource: \"sounds/name\"}");
    const std::string& path = p->asString();
    if (path.empty()) return;
    std::string why;
    v = AudioClip::tryLoad(ctx.world(), path, &why);
    if (!v) p->fail("no sound at '" + path + "': " + why);
}

}  // namespace ir
