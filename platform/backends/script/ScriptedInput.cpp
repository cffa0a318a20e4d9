/*
 * Turns script text into input events and plays them back frame by frame. parseInputScript()
 * splits the text into words, has LineParser build one event per line, sorts the events by frame
 * and then checks the touch sequences across lines. The first error ends the parse with a message,
 * and the caller's list is replaced only when everything passed. ScriptedInput then walks the
 * sorted list with a cursor that only moves forward, so poll() has to be called with rising frame
 * numbers.
 */
#include "platform/backends/script/ScriptedInput.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/runtime/FileRead.h"

namespace ir {

namespace {

// Also the size of the table in checkTouches(), which is indexed by touch id.
constexpr int kMaxFingers = 32;
constexpr int kMaxScreen = 16384;

// No newline here: lines are split before words are. The carriage return counts as space, so files
// with CRLF endings parse the same.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A token as the message shows it: printable ASCII kept, other bytes as \xNN, long ones cut.
std::string shown(std::string_view token) {
    // Used to spell a byte as two digits, high half first: byte 0x1b is shown as \x1b.
    static const char* hex = "0123456789abcdef";
    std::string out = "'";
    for (std::size_t i = 0; i < token.size() && i < 32; ++i) {
        const auto c = static_cast<unsigned char>(token[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (token.size() > 32) out += "...";
    return out + "'";
}

// Lowercases ASCII letters only, whatever the locale. A word over 16 characters gives an empty
// string, which matches no keyword, so a huge token is refused without being copied whole.
std::string lowered(std::string_view s) {
    std::string out(s.substr(0, 16));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s.size() > 16 ? std::string() : out;
}

// The whole word must be a number: "12x" stops early and fails, and a value too big for 64 bits
// fails through the error code. A leading plus sign is not accepted.
bool toInt(std::string_view s, std::int64_t& v) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

// from_chars also reads "inf" and "nan", so the finite check is what keeps them out of positions
// and tilt.
bool toFloat(std::string_view s, float& v) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(v);
}

// Parses one line at a time. The words are views into the script text, which must outlive them.
// Every handler returns true with the event filled in, or false through fail() with the reason in
// `error`; an event left half filled by a failure is thrown away by the caller.
struct LineParser {
    std::vector<std::string_view> words;
    std::string error;

    // Returns false so that a handler can set the message and leave in one statement.
    bool fail(std::string text) {
        error = std::move(text);
        return false;
    }
    // Does not check the index: each handler tests the word count before it asks for a number.
    bool number(std::size_t i, const char* what, float& v) {
        if (toFloat(words[i], v)) return true;
        return fail(std::string("expected a number for ") + what + ", found " + shown(words[i]));
    }
    // Reads words i and i + 1. A bad x stops here, so the message names the first wrong
    // coordinate.
    bool position(std::size_t i, Vec2& p) { return number(i, "x", p.x) && number(i + 1, "y", p.y); }

    bool parse(ScriptedEvent& ev) {
        std::int64_t frame = 0;
        // The words are never empty here, since the caller skips blank lines. Frame 0 is valid; -1
        // is refused.
        if (!toInt(words[0], frame) || frame < 0)
            return fail("expected a frame number (0 or more) first, found " + shown(words[0]));
        ev.frame = frame;
        if (words.size() < 2)
            return fail(
                "expected an event kind after the frame (key, pad, touch, mouse, tilt, screen, "
                "focus)");
        // Event kinds match in any letter case, but the message shows the word as it was written.
        const std::string kind = lowered(words[1]);
        if (kind == "key") return key(ev);
        if (kind == "touch") return touch(ev);
        if (kind == "mouse") return mouse(ev);
        if (kind == "tilt") return tilt(ev);
        if (kind == "screen") return screen(ev);
        if (kind == "pad") return pad(ev);
        if (kind == "focus") return focus(ev);
        return fail("expected an event kind (key, pad, touch, mouse, tilt, screen, focus), found " +
                    shown(words[1]));
    }

    bool downOrUp(std::string_view word, const char* after, bool& down) {
        const std::string action = lowered(word);
        if (action != "down" && action != "up")
            return fail(std::string("expected down or up after ") + after + ", found " +
                        shown(word));
        down = action == "down";
        return true;
    }

    bool key(ScriptedEvent& ev) {
        if (words.size() != 4) return fail("expected 'FRAME key NAME down|up'");
        // The word is passed as written, so which letter cases are accepted is up to
        // keyFromName().
        auto k = keyFromName(words[2]);
        if (!k)
            return fail(
                "expected a key name (left, right, up, down, escape, space, return, "
                "leftcontrol, leftalt, a..z, 0..9, f1..f12, ...), found " +
                shown(words[2]));
        bool down = false;
        if (!downOrUp(words[3], "the key name", down)) return false;
        // The event kind stays at its default, Input, as it does for pad, focus, touch and mouse
        // lines; only tilt and screen change it.
        ev.event = InputEvent::keyChange(*k, down);
        return true;
    }

    bool pad(ScriptedEvent& ev) {
        if (words.size() != 4) return fail("expected 'FRAME pad NAME down|up'");
        auto b = padButtonFromName(words[2]);
        if (!b)
            return fail(
                "expected a pad button (a, b, x, y, start, back, up, down, left, right, "
                "leftshoulder, rightshoulder, lefttrigger, righttrigger), found " +
                shown(words[2]));
        bool down = false;
        if (!downOrUp(words[3], "the pad button", down)) return false;
        ev.event = InputEvent::padButton(*b, down);
        return true;
    }

    bool focus(ScriptedEvent& ev) {
        if (words.size() != 3) return fail("expected 'FRAME focus lost|gained'");
        const std::string what = lowered(words[2]);
        if (what != "lost" && what != "gained")
            return fail("expected lost or gained after focus, found " + shown(words[2]));
        // True means gained. checkTouches() reads the same flag as `down` to find where focus is
        // lost.
        ev.event = InputEvent::focus(what == "gained");
        return true;
    }

    bool touch(ScriptedEvent& ev) {
        if (words.size() != 6)
            return fail("expected 'FRAME touch ID began|moved|ended|canceled X Y'");
        std::int64_t id = 0;
        // The range is tested on the 64-bit value, before the cast to int below, so a huge id
        // cannot wrap round into 0..31.
        if (!toInt(words[2], id) || id < 0 || id >= kMaxFingers)
            return fail("expected a touch id 0.." + std::to_string(kMaxFingers - 1) + ", found " +
                        shown(words[2]));
        const std::string phase = lowered(words[3]);
        // Every branch below either sets the phase or returns, so it is never read unset.
        TouchPhase p;
        if (phase == "began")
            p = TouchPhase::Began;
        else if (phase == "moved")
            p = TouchPhase::Moved;
        else if (phase == "ended")
            p = TouchPhase::Ended;
        else if (phase == "canceled" || phase == "cancelled")
            p = TouchPhase::Canceled;
        else
            return fail("expected began, moved, ended or canceled, found " + shown(words[3]));
        Vec2 at;
        if (!position(4, at)) return false;
        ev.event = InputEvent::touch(static_cast<int>(id), p, at);
        return true;
    }

    bool mouse(ScriptedEvent& ev) {
        const char* usage = "expected 'FRAME mouse BUTTON down|up X Y' or 'FRAME mouse move X Y'";
        if (words.size() < 3) return fail(usage);
        Vec2 at;
        // The word after "mouse" decides the form, and with it the count: "5 mouse move 10 20" has
        // five words, "5 mouse 0 down 10 20" has six.
        if (lowered(words[2]) == "move") {
            if (words.size() != 5) return fail(usage);
            if (!position(3, at)) return false;
            ev.event = InputEvent::mouseMove(at);
            return true;
        }
        if (words.size() != 6) return fail(usage);
        std::int64_t button = 0;
        if (!toInt(words[2], button) || button < 0 || button >= kMouseButtons)
            return fail("expected a mouse button 0..2 or move, found " + shown(words[2]));
        const std::string action = lowered(words[3]);
        if (action != "down" && action != "up")
            return fail("expected down or up after the mouse button, found " + shown(words[3]));
        if (!position(4, at)) return false;
        ev.event = InputEvent::mouseButton(static_cast<int>(button), action == "down");
        ev.event.position = at;  // the pointer goes there first (see ScriptedInput::poll)
        return true;
    }

    bool tilt(ScriptedEvent& ev) {
        if (words.size() != 5) return fail("expected 'FRAME tilt X Y Z'");
        // The kind tells poll() which fields to read; for a tilt it uses only the vector.
        ev.kind = ScriptedEvent::Kind::Tilt;
        return number(2, "x", ev.tilt.x) && number(3, "y", ev.tilt.y) && number(4, "z", ev.tilt.z);
    }

    bool screen(ScriptedEvent& ev) {
        if (words.size() != 4) return fail("expected 'FRAME screen WIDTH HEIGHT'");
        ev.kind = ScriptedEvent::Kind::Screen;
        std::int64_t w = 0, h = 0;
        // Zero is refused as well as negative sizes, so a screen line never yields an empty
        // screen.
        if (!toInt(words[2], w) || w < 1 || w > kMaxScreen)
            return fail("expected a width of 1.." + std::to_string(kMaxScreen) + " pixels, found " +
                        shown(words[2]));
        if (!toInt(words[3], h) || h < 1 || h > kMaxScreen)
            return fail("expected a height of 1.." + std::to_string(kMaxScreen) +
                        " pixels, found " + shown(words[3]));
        ev.width = static_cast<int>(w);
        ev.height = static_cast<int>(h);
        return true;
    }
};

// Touches must begin before they move or end, and end before they begin again; losing focus
// ends every touch.
std::string checkTouches(const std::vector<ScriptedEvent>& events, std::string_view fileName) {
    // Line numbers start at 1, which leaves 0 free to mean that the finger is up.
    std::array<int, kMaxFingers> downAt{};  // line of the open begin, 0 when up
    for (const ScriptedEvent& ev : events) {
        if (ev.kind != ScriptedEvent::Kind::Input) continue;
        // Only losing focus clears the table. After it a finger may begin again without an end
        // line, while a move for a finger held before the loss is refused.
        if (ev.event.type == InputEvent::Type::Focus && !ev.event.down) downAt.fill(0);
        if (ev.event.type != InputEvent::Type::Touch) continue;
        const int id = ev.event.fingerId;
        // touch() has already limited the id to 0..31, so the index stays inside the array when
        // the events come from the parser.
        int& open = downAt[static_cast<std::size_t>(id)];
        const std::string where = std::string(fileName) + ":" + std::to_string(ev.line) + ": ";
        if (ev.event.phase == TouchPhase::Began) {
            if (open)
                return where + "expected touch " + std::to_string(id) +
                       " to end before it begins again (it began on line " + std::to_string(open) +
                       ")";
            open = ev.line;
        } else {
            if (!open)
                return where + "expected touch " + std::to_string(id) +
                       " to begin before it moves or ends";
            // Ended and canceled both close the touch; moved leaves it open with the line it began
            // on, for use in a later message.
            if (ev.event.phase != TouchPhase::Moved) open = 0;
        }
    }
    return {};
}

}  // namespace

std::string parseInputScript(std::string_view text, std::string_view fileName,
                             std::vector<ScriptedEvent>& out) {
    // Collected in a local list so that a failure on a late line leaves `out` as it was.
    std::vector<ScriptedEvent> events;
    LineParser parser;
    int lineNumber = 0;
    std::size_t pos = 0;
    // The test is <= so that text without a final newline still ends cleanly. For "a\nb" the
    // position goes 0, 2, 4 and the loop stops past size 3. A final newline adds one empty line,
    // which is skipped.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // The comment is cut before the words are split, so "#" ends the line even in the middle
        // of a word.
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        parser.words.clear();
        for (std::size_t i = 0; i < line.size();) {
            while (i < line.size() && isSpace(line[i])) ++i;
            const std::size_t start = i;
            while (i < line.size() && !isSpace(line[i])) ++i;
            if (i > start) parser.words.push_back(line.substr(start, i - start));
        }
        if (parser.words.empty()) continue;
        ScriptedEvent ev;
        // Blank and comment lines are counted too, so this matches the line number an editor
        // shows.
        ev.line = lineNumber;
        if (!parser.parse(ev))
            return std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + parser.error;
        events.push_back(ev);
    }
    // The sort must be stable: events of one frame keep their file order, so a touch that begins
    // and ends in the same frame stays in that sequence.
    std::stable_sort(
        events.begin(), events.end(),
        [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
    // Runs after the sort because touches must be valid in the order they are played, not the
    // order they are written.
    if (std::string bad = checkTouches(events, fileName); !bad.empty()) return bad;
    out = std::move(events);
    return {};
}

std::string loadInputScript(const std::string& path, std::vector<ScriptedEvent>& out) {
    std::string text, why;
    // A failed read returns before `out` is touched.
    if (!readWholeFile(path, text, why))
        return path + ": cannot read the input script (" + why + ")";
    return parseInputScript(text, path, out);
}

// --- the source ---

ScriptedInput::ScriptedInput(std::vector<ScriptedEvent> events, int screenWidth, int screenHeight)
    : events_(std::move(events)), width_(screenWidth), height_(screenHeight) {
    // Events may also be built in code, without the parser. poll() stops at the first event that
    // is not yet due, so an unsorted list would hold back later entries.
    std::stable_sort(
        events_.begin(), events_.end(),
        [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
}

void ScriptedInput::poll(std::int64_t frame, InputFrame& out) {
    // The starting size is written once, ahead of the events, so a screen line for frame 0
    // overrides it. Later polls leave the size alone unless a screen line is due.
    if (!started_) {
        out.screenWidth = width_;
        out.screenHeight = height_;
        started_ = true;
    }
    // Everything due by this frame, so a late first poll still sees earlier lines.
    for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
        const ScriptedEvent& ev = events_[next_];
        switch (ev.kind) {
            case ScriptedEvent::Kind::Tilt:
                // Written only when a tilt line is due; on other frames the value in `out` is left
                // untouched.
                out.tilt = ev.tilt;
                break;
            case ScriptedEvent::Kind::Screen:
                out.screenWidth = ev.width;
                out.screenHeight = ev.height;
                break;
            case ScriptedEvent::Kind::Input:
                // A move to the same point is sent ahead of the button, so the pointer is already
                // there when the press or release is handled.
                if (ev.event.type == InputEvent::Type::MouseButton)
                    out.events.push_back(InputEvent::mouseMove(ev.event.position));
                out.events.push_back(ev.event);
                break;
        }
    }
}

}  // namespace ir
