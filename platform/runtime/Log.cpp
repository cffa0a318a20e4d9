/*
 * Sends each line first to the innermost live LogCapture, which stores it, and then to the console
 * unless that capture keeps it to itself. The captures form a chain through previous_, headed by
 * g_capture.
 */
#include "platform/runtime/Log.h"

#include <cstdio>

namespace ir {

namespace {
LogCapture* g_capture = nullptr;
bool g_debugShown = false;
}  // namespace

void writeLog(LogLevel level, std::string_view text) {
    if (g_capture) {
        g_capture->lines_.push_back({level, std::string(text)});
        if (!g_capture->echo_) return;
    }
    // Tested after the capture has taken its copy, so hiding debug lines affects the console
    // alone.
    if (level == LogLevel::Debug && !g_debugShown) return;
    std::FILE* out = level == LogLevel::Error ? stderr : stdout;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    if (level == LogLevel::Error) std::fflush(out);
}

namespace log {
void debug(std::string_view text) {
    writeLog(LogLevel::Debug, text);
}
void plain(std::string_view text) {
    writeLog(LogLevel::Plain, text);
}
void error(std::string_view text) {
    writeLog(LogLevel::Error, text);
}
void setDebugShown(bool shown) {
    g_debugShown = shown;
}
bool debugShown() {
    return g_debugShown;
}
bool debugWanted() {
    return g_debugShown || g_capture;
}
}  // namespace log

LogCapture::LogCapture(bool echo) : echo_(echo), previous_(g_capture) {
    g_capture = this;
}
LogCapture::~LogCapture() {
    // Captures must end in the reverse order of their creation: if an outer one ended first, the
    // inner one would put back a pointer to a dead object.
    g_capture = previous_;
}

bool LogCapture::contains(std::string_view fragment, LogLevel level) const {
    for (const auto& l : lines_)
        if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::contains(std::string_view fragment) const {
    return count(fragment) > 0;
}

std::size_t LogCapture::count(std::string_view fragment) const {
    std::size_t n = 0;
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace ir
