// Any bytes as a command line: split at NUL and newline into arguments. Parsing gives one line of
// error, or options inside their documented ranges.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

// Aborting is how a broken promise reaches libFuzzer, which reports the crash and keeps the input;
// a plain return would count as a pass.
[[noreturn]] void broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Starts with one empty argument for back() to append to. Empty ones are kept: "a\n\nb" gives
    // "a", "", "b".
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\0' || c == '\n')
            args.emplace_back();
        else
            args.back() += c;
    }
    // Zero bytes mean no arguments at all, not one empty argument.
    if (size == 0) args.clear();

    const ir::app::ParseResult r = ir::app::parseCommandLine(args);
    if (!r.error.empty()) {
        if (r.error.find('\n') != std::string::npos) broken("error of more than one line", r.error);
        return 0;
    }
    const ir::app::Options& o = r.options;
    // Negating the whole range test also catches NaN, which fails every comparison.
    if (!(o.dt > 0 && o.dt <= 1 && std::isfinite(o.dt))) broken("dt", std::to_string(o.dt));
    if (o.windowWidth < 64 || o.windowWidth > 16384 || o.windowHeight < 64 ||
        o.windowHeight > 16384)
        broken("window", std::to_string(o.windowWidth) + "x" + std::to_string(o.windowHeight));
    // Both are optional: only a given value is checked, and 0 passes.
    if ((o.frames && *o.frames < 0) || (o.atFrame && *o.atFrame < 0)) broken("frames", "negative");
    // One-way rule: a screenshot without a frame number is accepted.
    if (o.atFrame && o.screenshotFile.empty()) broken("--at-frame without --screenshot", "");
    if (o.headless && !o.screenshotFile.empty()) broken("--screenshot headless", "");
    return 0;
}
