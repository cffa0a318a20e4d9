/*
 * Stores a run's input as a compact binary recording and plays it back. RecordingSource wraps
 * another source and notes the frames in which something happened; encodeRecording and
 * decodeRecording turn that list into bytes and back; ReplaySource hands it to the input system
 * again. The writer and the readers must agree on field order, and both track the last tilt so
 * that only changed components are stored. Functions that can fail return a message, empty on
 * success.
 */
#include "platform/input/Recording.h"

#include <cmath>
#include <utility>

#include "platform/runtime/Bytes.h"
#include "platform/runtime/FileRead.h"
#include "platform/runtime/FileWrite.h"

#ifndef IRONROAD_VERSION
// readHeader compares this text exactly, so builds with different values refuse each other's
// recordings.
#define IRONROAD_VERSION "0.1.0"
#endif

namespace ir {

namespace {

constexpr std::string_view kMagic{"IRONREC\x1a", 8};
constexpr std::string_view kKind = "a recording";

// One bit for each optional part of a frame. The parts follow the mask in the order events, tilt
// components, screen size, actions; kTiltGone has no bytes of its own.
enum Mask : std::uint8_t {
    kEvents = 1,
    kTiltX = 2,
    kTiltY = 4,
    kTiltZ = 8,
    kTiltGone = 16,
    kScreen = 32,
    kActions = 64,
};
// The sum of all the Mask bits. A new bit has to be added here too, or readFrames refuses frames
// that use it.
constexpr std::uint8_t kKnownMask = 127;
// These two match the number of enumerators in InputEvent::Type and TouchPhase and must grow with
// them. The numeric values of both enums are part of the file format, so their order matters as
// well.
constexpr int kEventTypes = 6;
constexpr int kPhases = 5;
constexpr std::uint8_t kInt = 0, kFloat = 1, kString = 2;
constexpr std::uint64_t kMaxScreen = 1 << 16;

void writeEvent(bytes::Writer& w, const InputEvent& e) {
    // The type takes bits 0 to 2, down is bit 3 and the phase takes bits 4 to 6. A Touch (3) that
    // Ended (3) is written as 3 + 48 = 51, and a key press as 8.
    w.u8(static_cast<std::uint8_t>(static_cast<int>(e.type) | (e.down ? 8 : 0) |
                                   (static_cast<int>(e.phase) << 4)));
    switch (e.type) {
        case InputEvent::Type::Key:
            w.u8(static_cast<std::uint8_t>(e.key));
            break;
        case InputEvent::Type::MouseButton:
            w.svarint(e.button);
            break;
        case InputEvent::Type::PadButton:
            w.u8(static_cast<std::uint8_t>(e.pad));
            break;
        case InputEvent::Type::Focus:
            break;
        case InputEvent::Type::Touch:
            w.svarint(e.fingerId);
            // A touch is its finger id followed by the same two coordinates as a mouse move.
            [[fallthrough]];
        case InputEvent::Type::MouseMove:
            w.f32(e.position.x);
            w.f32(e.position.y);
            break;
    }
}

// Every float a recording holds is finite: nothing a source reports is otherwise.
bool finite(bytes::Reader& r, float& v) {
    return r.f32(v) && std::isfinite(v);
}

bool readEvent(bytes::Reader& r, InputEvent& e) {
    std::uint8_t tag;
    if (!r.u8(tag)) return false;
    const int type = tag & 7, phase = (tag >> 4) & 7;
    // Three bits can hold up to 7, so types 6 and 7 and phases 5 to 7 must be refused before the
    // casts below. The top bit is unused and has to be 0.
    if (type >= kEventTypes || phase >= kPhases || (tag & 0x80)) return false;
    e = InputEvent{};
    e.type = static_cast<InputEvent::Type>(type);
    e.down = (tag & 8) != 0;
    e.phase = static_cast<TouchPhase>(phase);
    std::uint8_t b;
    std::int64_t n;
    switch (e.type) {
        case InputEvent::Type::Key:
            if (!r.u8(b)) return false;
            e.key = static_cast<Key>(b);  // the input system drops what it does not know
            return true;
        case InputEvent::Type::MouseButton:
            // The range is checked before the cast, so a large number cannot wrap round into a
            // valid button.
            if (!r.svarint(n) || n < INT32_MIN || n > INT32_MAX) return false;
            e.button = static_cast<int>(n);
            return true;
        case InputEvent::Type::PadButton:
            if (!r.u8(b)) return false;
            e.pad = static_cast<PadButton>(b);
            return true;
        case InputEvent::Type::Focus:
            return true;
        case InputEvent::Type::Touch:
            if (!r.svarint(n) || n < INT32_MIN || n > INT32_MAX) return false;
            e.fingerId = static_cast<int>(n);
            [[fallthrough]];
        case InputEvent::Type::MouseMove:
            return finite(r, e.position.x) && finite(r, e.position.y);
    }
    return false;
}

// Sizes within what a window may be.
bool screenSize(bytes::Reader& r, int& w, int& h) {
    std::uint64_t a, b;
    if (!r.varint(a) || !r.varint(b) || a == 0 || b == 0 || a > kMaxScreen || b > kMaxScreen)
        return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

std::string readHeader(bytes::Reader& r, Recording& out) {
    if (!r.text(out.gameVersion, 256)) return "bad header (game version)";
    // Checked before the rest is read, so a recording from another version gets this message and
    // not one about a bad field.
    if (out.gameVersion != gameVersion())
        return "recorded by Ironroad " + bytes::shown(out.gameVersion) + " (this is " +
               std::string(gameVersion()) +
               "); a recording replays only in the version that made it";
    std::uint64_t flags;
    // The conditions run from left to right and each read moves the reader on, so their order is
    // the order of the fields in encodeRecording. A frame lasts more than 0 and at most 1 second.
    if (!r.text(out.scene, 1024) || out.scene.empty() || !r.varint(out.seed) ||
        !finite(r, out.frameSeconds) || !(out.frameSeconds > 0 && out.frameSeconds <= 1) ||
        !screenSize(r, out.screenWidth, out.screenHeight) || !r.varint(flags) || flags > 1)
        return "bad header (scene, seed, frame time, screen or flags)";
    out.adsReady = flags & 1;
    std::uint64_t count;
    // A setting takes at least one byte, so a count above the bytes left must be wrong. Testing
    // that first keeps a damaged count from causing a huge allocation.
    if (!r.varint(count) || count > kMaxRecordedSettings || count > r.remaining())
        return "bad header (the count of stored settings)";
    out.settings.resize(static_cast<std::size_t>(count));
    for (StoredSetting& s : out.settings) {
        std::uint8_t type;
        std::int64_t i;
        float f;
        std::string text;
        if (!r.text(s.key, 1024) || s.key.empty() || !r.u8(type))
            return "bad stored setting " + std::to_string(&s - out.settings.data());
        // A type whose value cannot be read or is out of range falls through to the error at the
        // end, as an unknown type does. Infinity is accepted here, unlike in the floats read
        // through finite().
        if (type == kInt && r.svarint(i) && i >= INT32_MIN && i <= INT32_MAX)
            s.value = static_cast<std::int32_t>(i);
        else if (type == kFloat && r.f32(f) && !std::isnan(f))
            s.value = f;
        else if (type == kString && r.text(text, kMaxRecordedText))
            s.value = std::move(text);
        else
            return "bad stored setting \"" + bytes::shown(s.key) + "\"";
    }
    return "";
}

std::string readFrames(bytes::Reader& r, Recording& out) {
    std::uint64_t frames, changed;
    if (!r.varint(frames) || frames > static_cast<std::uint64_t>(kMaxRecordedFrames))
        return "bad count of frames";
    out.frameCount = static_cast<std::int64_t>(frames);
    // A changed frame takes at least two bytes.
    if (!r.varint(changed) || changed > frames || changed > kMaxChangedFrames ||
        changed > r.remaining() / 2)
        return "bad count of changed frames";
    out.frames.resize(static_cast<std::size_t>(changed));
    // Counts events and actions together over the whole recording. Each count is checked against
    // what is left of the limit before it is added, so the subtraction never goes below zero.
    std::size_t events = 0;
    // With -1 as the frame before the first, a gap of 0 means frame 0.
    std::int64_t previous = -1;
    for (RecordedFrame& f : out.frames) {
        std::uint64_t skipped;
        std::uint8_t mask;
        // Frames are stored as the number of unchanged frames skipped: frames 0, 1 and 5 are
        // written as 0, 0, 3. The check keeps each frame below the total: after frame 1 of 6, a
        // gap may be at most 3. A tilt cannot be both gone and given.
        if (!r.varint(skipped) || skipped >= frames - static_cast<std::uint64_t>(previous + 1) ||
            !r.u8(mask) || (mask & ~kKnownMask) ||
            ((mask & kTiltGone) && (mask & (kTiltX | kTiltY | kTiltZ))))
            return "bad frame after frame " + std::to_string(previous);
        f.frame = previous + 1 + static_cast<std::int64_t>(skipped);
        previous = f.frame;
        const std::string where = "bad frame " + std::to_string(f.frame);
        if (mask & kEvents) {
            std::uint64_t n;
            // Zero is refused because the encoder sets the bit only when there are events.
            if (!r.varint(n) || n == 0 || n > r.remaining() || n > kMaxRecordedEvents - events)
                return where + " (its count of events)";
            events += static_cast<std::size_t>(n);
            f.events.resize(static_cast<std::size_t>(n));
            for (InputEvent& e : f.events)
                if (!readEvent(r, e))
                    return where + " (event " + std::to_string(&e - f.events.data()) + ")";
        }
        if (mask & (kTiltX | kTiltY | kTiltZ)) {
            // The components not stored are those of the tilt before; a replay fills them in.
            f.tiltChanged = true;
            // NaN can mark a component as absent because finite() refuses NaN from the file.
            // decodeRecording replaces the marks before the caller sees them.
            f.tilt = Vec3{NAN, NAN, NAN};
            for (int axis = 0; axis < 3; ++axis)
                if ((mask & (kTiltX << axis)) && !finite(r, (*f.tilt)[axis]))
                    return where + " (its tilt)";
        }
        // tiltChanged with an empty tilt means that the source stopped measuring.
        if (mask & kTiltGone) f.tiltChanged = true;
        if ((mask & kScreen) && !screenSize(r, f.screenWidth, f.screenHeight))
            return where + " (its screen size)";
        f.screenChanged = mask & kScreen;
        if (mask & kActions) {
            std::uint64_t n;
            // An action needs at least two bytes, its kind and its text, hence the half.
            if (!r.varint(n) || n == 0 || n > r.remaining() / 2 || n > kMaxRecordedEvents - events)
                return where + " (its count of acts)";
            events += static_cast<std::size_t>(n);
            f.actions.resize(static_cast<std::size_t>(n));
            for (DriverAction& a : f.actions)
                if (!r.u8(a.kind) || !r.text(a.target, 1024))
                    return where + " (act " + std::to_string(&a - f.actions.data()) + ")";
        }
    }
    return "";
}

}  // namespace

std::string_view gameVersion() {
    return IRONROAD_VERSION;
}

// Expects the frames in strictly ascending order, since the gap between two is written as an
// unsigned number. It checks no limits itself; those are applied when the file is read.
std::string encodeRecording(const Recording& rec) {
    bytes::Writer w;
    w.text(rec.gameVersion);
    w.text(rec.scene);
    w.varint(rec.seed);
    w.f32(rec.frameSeconds);
    w.varint(static_cast<std::uint64_t>(rec.screenWidth));
    w.varint(static_cast<std::uint64_t>(rec.screenHeight));
    w.varint(rec.adsReady ? 1 : 0);
    w.varint(rec.settings.size());
    for (const StoredSetting& s : rec.settings) {
        w.text(s.key);
        if (const auto* i = std::get_if<std::int32_t>(&s.value)) {
            w.u8(kInt);
            w.svarint(*i);
        } else if (const auto* f = std::get_if<float>(&s.value)) {
            w.u8(kFloat);
            w.f32(*f);
        } else {
            w.u8(kString);
            w.text(std::get<std::string>(s.value));
        }
    }
    w.varint(static_cast<std::uint64_t>(rec.frameCount));
    w.varint(rec.frames.size());
    std::int64_t previous = -1;
    std::optional<Vec3> tilt;
    for (const RecordedFrame& f : rec.frames) {
        w.varint(static_cast<std::uint64_t>(f.frame - previous - 1));
        previous = f.frame;
        std::uint8_t mask = f.events.empty() ? 0 : kEvents;
        if (f.tiltChanged && !f.tilt) mask |= kTiltGone;
        if (f.tiltChanged && f.tilt) {
            // Stores only the components that differ from the last tilt. Going from (0.1, 0, -1)
            // to (0.2, 0, -1) writes x alone; with no tilt before, all three are written.
            for (int axis = 0; axis < 3; ++axis)
                if (!tilt || (*tilt)[axis] != (*f.tilt)[axis]) mask |= kTiltX << axis;
            if (!(mask & (kTiltX | kTiltY | kTiltZ))) mask |= kTiltX;  // set again, unchanged
        }
        if (f.screenChanged) mask |= kScreen;
        if (!f.actions.empty()) mask |= kActions;
        w.u8(mask);
        if (mask & kEvents) {
            w.varint(f.events.size());
            for (const InputEvent& e : f.events) writeEvent(w, e);
        }
        for (int axis = 0; axis < 3; ++axis)
            if (mask & (kTiltX << axis)) w.f32((*f.tilt)[axis]);
        // Updated only after the components are written. A tilt that is gone clears it, so the
        // next one is stored whole; decodeRecording follows the same steps.
        if (f.tiltChanged) tilt = f.tilt;
        if (mask & kScreen) {
            w.varint(static_cast<std::uint64_t>(f.screenWidth));
            w.varint(static_cast<std::uint64_t>(f.screenHeight));
        }
        if (mask & kActions) {
            w.varint(f.actions.size());
            for (const DriverAction& a : f.actions) {
                w.u8(a.kind);
                w.text(a.target);
            }
        }
    }
    return bytes::frame(kMagic, kRecordingFormat, w.data());
}

// Reads into a local recording and assigns `out` only at the end, so on failure the caller's
// recording is unchanged.
std::string decodeRecording(std::string_view file, Recording& out) {
    std::string_view body;
    std::string why;
    if (!bytes::unframe(file, kMagic, kRecordingFormat, kKind, body, why)) return why;
    Recording rec;
    bytes::Reader r(body);
    if (std::string e = readHeader(r, rec); !e.empty()) return e;
    if (std::string e = readFrames(r, rec); !e.empty()) return e;
    // Bytes left over mean that the counts and the content do not agree, so the whole recording is
    // refused.
    if (r.remaining() != 0) return std::to_string(r.remaining()) + " bytes after the last frame";
    // Components a frame left out are those of the tilt before it.
    std::optional<Vec3> tilt;
    for (RecordedFrame& f : rec.frames) {
        if (!f.tiltChanged) continue;
        if (f.tilt)
            for (int axis = 0; axis < 3; ++axis)
                if (std::isnan((*f.tilt)[axis])) {
                    // A partial tilt needs an earlier one to complete it. There is none at the
                    // start or after a tilt was gone.
                    if (!tilt)
                        return "bad frame " + std::to_string(f.frame) +
                               " (a tilt without all its parts)";
                    (*f.tilt)[axis] = (*tilt)[axis];
                }
        tilt = f.tilt;
    }
    out = std::move(rec);
    return "";
}

// Puts the path in front of either kind of error, from reading the file or from decoding it.
std::string loadRecording(const std::string& path, Recording& out) {
    std::string data, why;
    if (!readWholeFile(path, data, why, kMaxRecordingBytes)) return path + ": " + why;
    if (std::string e = decodeRecording(data, out); !e.empty()) return path + ": " + e;
    return "";
}

std::string saveRecording(const std::string& path, const Recording& recording) {
    std::string why;
    if (!writeFileAtomically(path, encodeRecording(recording), why))
        return path + ": cannot be written: " + why;
    return "";
}

RecordingSource::RecordingSource(std::unique_ptr<InputSource> inner, Recording& into)
    : inner_(std::move(inner)), into_(into) {}

void RecordingSource::poll(std::int64_t frame, InputFrame& out) {
    // `out` still holds the last frame's tilt and screen size here. They are copied before the
    // inner source overwrites them, to tell afterwards what changed.
    const std::optional<Vec3> tilt = out.tilt;
    const int width = out.screenWidth, height = out.screenHeight;
    if (inner_) inner_->poll(frame, out);
    RecordedFrame f;
    f.frame = frame;
    // True when the tilt appeared, vanished or has a new value. The values are compared only when
    // both exist.
    f.tiltChanged = out.tilt.has_value() != tilt.has_value() || (tilt && *out.tilt != *tilt);
    if (f.tiltChanged) f.tilt = out.tilt;
    f.screenChanged = out.screenWidth != width || out.screenHeight != height;
    f.screenWidth = out.screenWidth;
    f.screenHeight = out.screenHeight;
    // Set for idle frames too, which are not stored, so the recording keeps its full length even
    // when nothing happens at its end.
    into_.frameCount = frame + 1;
    // Actions collected since the last poll belong to this frame. The clear is needed because a
    // vector that was moved from has no guaranteed content.
    f.actions = std::move(pending_);
    pending_.clear();
    if (out.events.empty() && f.actions.empty() && !f.tiltChanged && !f.screenChanged) return;
    // Copied, not moved, because the input system still has to apply them. They are taken before
    // its filtering and deferral, so a replay goes through the same rules again.
    f.events = out.events;
    into_.frames.push_back(std::move(f));
}

ReplaySource::ReplaySource(std::vector<RecordedFrame> frames, Performer perform)
    : frames_(std::move(frames)), perform_(std::move(perform)) {}

// Delivers each stored frame once, in order, and never goes back. Between stored frames it leaves
// `out` alone, so the tilt and screen size of the frame before stay in force. A stored frame whose
// number was passed over is delivered at the next poll, along with the later ones that are due.
void ReplaySource::poll(std::int64_t frame, InputFrame& out) {
    for (; next_ < frames_.size() && frames_[next_].frame <= frame; ++next_) {
        const RecordedFrame& f = frames_[next_];
        // Actions run during the poll, before the input system applies any event of this frame.
        if (perform_)
            for (const DriverAction& a : f.actions) perform_(a);
        out.events.insert(out.events.end(), f.events.begin(), f.events.end());
        // An empty tilt is copied as well, which hands steering back to the keys.
        if (f.tiltChanged) out.tilt = f.tilt;
        if (f.screenChanged) {
            out.screenWidth = f.screenWidth;
            out.screenHeight = f.screenHeight;
        }
    }
}

}  // namespace ir
