#pragma once
// The per-frame trace (`--trace FILE`): one JSON object a frame. Modules that own run state add
// members through a TraceSource registered once at start-up; the app writes the line.
#include <string>
#include <vector>

namespace ir {

class World;

// Appends members to a JSON object under construction: `,"name":value` each.
class TraceLine {
  public:
    void add(const char* name, double value);
    void add(const char* name, float value) { add(name, static_cast<double>(value)); }
    void add(const char* name, int value);
    void add(const char* name, long long value);
    void add(const char* name, bool value);
    void add(const char* name, const std::string& value);
    // A value already written as JSON (an object, an array, null).
    void addJson(const char* name, const std::string& json);
    void clear() { text_.clear(); }
    const std::string& text() const { return text_; }

  private:
    void key(const char* name);
    std::string text_;
};

using TraceSource = void (*)(const World&, TraceLine&);

// Sources run in registration order, those registered as `last` after all the others (keys
// added later keep the order of the keys a trace reader already knows). Register from a static
// initialiser of the owning module.
enum class TraceOrder { inTurn, last };
bool registerTraceSource(TraceSource source, TraceOrder order = TraceOrder::inTurn);
const std::vector<TraceSource>& traceSources();

// Writes the whole line for the world's current state (frame, time, scene, objects, sources).
void writeTraceLine(const World& world, TraceLine& line);

std::string jsonEscape(const std::string& text);

}  // namespace ir
