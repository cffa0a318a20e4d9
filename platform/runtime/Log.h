#pragma once
// The game's diagnostic log: plain, error and debug lines. Lines are written exactly as given
// (no prefix), plain and debug ones to stdout and errors to stderr, so tools can grep the quoted
// texts. Debug lines are developers' chatter (a line per shot or contact): the console shows
// them only once setDebugShown(true) (--verbose, IRONROAD_LOG=debug); a LogCapture always gets
// them.
#include <string>
#include <string_view>
#include <vector>

namespace ir {

enum class LogLevel { Debug, Plain, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace log {
void debug(std::string_view text);
void plain(std::string_view text);
void error(std::string_view text);
void setDebugShown(bool shown);
bool debugShown();
// Whether a debug line would go anywhere (shown, or a capture takes it): a line that costs
// building is built only then.
bool debugWanted();
}  // namespace log

// Collects every line written while it lives (tests), debug lines included; lines still reach
// the console only when `echo` is set (debug ones only while shown). Captures nest: the innermost
// one receives the lines.
class LogCapture {
  public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view fragment, LogLevel level) const;
    // At any level.
    bool contains(std::string_view fragment) const;
    std::size_t count(std::string_view fragment) const;
    void clear() { lines_.clear(); }

  private:
    friend void writeLog(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
    bool echo_;
    LogCapture* previous_;
};

}  // namespace ir
