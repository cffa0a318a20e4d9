/*
 * Builds the trace line as a run of comma-separated JSON members and keeps the list of sources
 * that add to it. writeTraceLine() clears the line, adds the world's own members, then calls the
 * sources in list order. Each add() writes its name through key() and then its value. The text
 * holds the members alone, without enclosing braces.
 */
#include "platform/runtime/Trace.h"

#include <cmath>
#include <cstdio>

#include "platform/runtime/World.h"

namespace ir {

std::string jsonEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    // Unsigned, so that bytes of 0x80 and up, as in UTF-8 text, do not compare below 0x20 and get
    // escaped.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

void TraceLine::key(const char* name) {
    if (!text_.empty()) text_ += ',';
    text_ += '"';
    text_ += name;
    text_ += "\":";
}

void TraceLine::addJson(const char* name, const std::string& json) {
    key(name);
    text_ += json;
}

void TraceLine::add(const char* name, double value) {
    key(name);
    if (!std::isfinite(value)) {
        // JSON has no way to write NaN or infinity.
        text_ += "null";
        return;
    }
    char buf[32];
    // Fixed precision keeps a replayed run's trace identical line for line.
    std::snprintf(buf, sizeof buf, "%.4f", value);
    text_ += buf;
}

void TraceLine::add(const char* name, int value) {
    key(name);
    text_ += std::to_string(value);
}

void TraceLine::add(const char* name, long long value) {
    key(name);
    text_ += std::to_string(value);
}

void TraceLine::add(const char* name, bool value) {
    key(name);
    text_ += value ? "true" : "false";
}

void TraceLine::add(const char* name, const std::string& value) {
    key(name);
    text_ += '"';
    text_ += jsonEscape(value);
    text_ += '"';
}

// A function's static is built at the first call, so sources registering from other files' static
// initialisers find the list ready whatever order those run in.
static std::vector<TraceSource>& sources() {
    static std::vector<TraceSource> s;
    return s;
}

namespace {
std::size_t& lastSources() {
    static std::size_t n = 0;
    return n;
}
}  // namespace

bool registerTraceSource(TraceSource source, TraceOrder order) {
    auto& all = sources();
    if (order == TraceOrder::last) {
        all.push_back(source);
        ++lastSources();
    } else {
        // The `last` sources fill the tail: with A, B and a last L, lastSources() is 1 and C goes
        // in one before the end, giving A, B, C, L.
        all.insert(all.end() - static_cast<std::ptrdiff_t>(lastSources()), source);
    }
    return true;
}

const std::vector<TraceSource>& traceSources() {
    return sources();
}

void writeTraceLine(const World& world, TraceLine& line) {
    line.clear();
    // frameCount() has moved past the frame just run; the trace counts frames from 0.
    line.add("frame", static_cast<long long>(world.frameCount() - 1));
    line.add("time", world.time());
    line.add("scene", world.sceneName());
    line.add("objects", static_cast<long long>(world.activeObjectCount()));
    for (TraceSource s : sources()) s(world, line);
}

}  // namespace ir
