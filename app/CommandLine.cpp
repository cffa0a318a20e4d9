/*
 * Turns the program's arguments into an options record or a single error message, and supplies the
 * help and version texts. The parser looks each argument up in two tables, one of plain switches
 * and one of options that take a value, whose handlers check the text and write straight into the
 * result. A handler answers with an empty string on success and a message on failure, and the
 * first message ends parsing. Rules that involve several options are checked after the loop, so
 * the order of the arguments does not matter to them.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace ir::app {

namespace {

// Succeeds only when the whole string is one decimal number that fits: "12x", " 12", "+12" and an
// empty string all fail. With "12x" `out` is already 12 when false is returned, so callers parse
// into a local and copy it on success.
bool parseInt(const std::string& s, long long& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && b != e;
}

bool parseFloat(const std::string& s, float& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    // from_chars also accepts "inf" and "nan", which the finite check turns away. Without it a NaN
    // would pass range tests written as `f <= 0 || f > 1`, since both comparisons are false.
    return ec == std::errc() && p == e && b != e && std::isfinite(out);
}

}  // namespace

// Nothing ties this text to the tables in parseCommandLine: an option added or a default changed
// there has to be changed here by hand.
std::string usage() {
    return "usage: ironroad [options]\n"
           "  --headless            run without a window, GL or audio device\n"
           "  --scene NAME          start in scenes/NAME.yaml\n"
           "  --frames N            stop after N game frames (0.02 s each)\n"
           "  --dt SECONDS          real seconds per game frame, headless (default 0.02)\n"
           "  --seed N              the run seed (same seed and input: the same run)\n"
           "  --data-dir DIR        keep settings.db in DIR\n"
           "  --input FILE          scripted input: 'FRAME KIND ARGS...' lines\n"
           "  --trace FILE          one JSON line per frame with the run state\n"
           "  --screenshot FILE     write a PNG of frame --at-frame N, then exit\n"
           "  --at-frame N          the frame for --screenshot (default 60)\n"
           "  --autoplay            a built-in driver plays the run\n"
           "  --record FILE         write the recording of this run (its seed and input)\n"
           "  --replay FILE         play a recording back, frame for frame (its seed, scene,\n"
           "                        frame time, settings and input; nothing is saved)\n"
           "  --window WxH          window size (default 1280x720)\n"
           "  --fullscreen          start in desktop fullscreen (F11, Alt+Enter toggle; default:\n"
           "                        the stored option)\n"
           "  --vsync on|off        wait for the display (default: the stored option, on)\n"
           "  --stats               print 'frames=N fps=F ms_per_frame=M' at exit\n"
           "  --content DIR         the folder holding scenes/ and resources/\n"
           "  --ads ready|none      the stand-in ad networks fill every request or none\n"
           "                        (default none); rewarded videos show a placeholder\n"
           "  --verbose             also print debug lines (a line per shot, per contact);\n"
           "                        the environment variable IRONROAD_LOG=debug does the same\n"
           "  --version             print 'ironroad VERSION' and exit\n"
           "  --help                this text\n"
           "\n"
           "--input must be a regular file of at most 64 MB; --trace, --screenshot and --record\n"
           "files that cannot be written are refused at start. A recording of another version or\n"
           "a damaged one is refused with exit status 2.\n"
           "SIGINT (Ctrl+C) or SIGTERM ends a run at the end of its frame, saved as at quit, the\n"
           "trace complete; a second one ends it at once.\n"
           "exit status: 0 done; 1 the run or an output failed; 2 a bad command line or input\n"
           "script; 130 stopped by SIGINT; 143 stopped by SIGTERM; 141 headless run whose\n"
           "standard output was closed (a pipe reader went away)\n";
}

std::string versionLine() {
    return std::string("ironroad ") + IRONROAD_VERSION;
}

// On an error the options hold whatever was set before it, so the caller has to look at `error`
// first. A repeated option overwrites the earlier value.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    using Handler = std::function<std::string(const std::string&)>;
    // Makes a handler that keeps a reference to its target, which is valid because the targets
    // live in `r` and the handlers are gone when this function returns. The optional stays empty
    // when the option is not given, which differs from a given 0.
    auto count = [](std::optional<long long>& target, const char* name) {
        return Handler([&target, name](const std::string& v) -> std::string {
            long long n;
            if (!parseInt(v, n) || n < 0)
                return std::string(name) + " takes a whole number of frames, not '" + v + "'";
            target = n;
            return {};
        });
    };
    auto text = [](std::string& target, const char* name) {
        return Handler([&target, name](const std::string& v) -> std::string {
            if (v.empty()) return std::string(name) + " needs a value";
            target = v;
            return {};
        });
    };
    std::map<std::string, Handler> withValue = {
        {"--scene", text(o.scene, "--scene")},
        {"--frames", count(o.frames, "--frames")},
        {"--at-frame", count(o.atFrame, "--at-frame")},
        {"--data-dir", text(o.dataDir, "--data-dir")},
        {"--input", text(o.inputFile, "--input")},
        {"--trace", text(o.traceFile, "--trace")},
        {"--screenshot", text(o.screenshotFile, "--screenshot")},
        {"--record", text(o.recordFile, "--record")},
        {"--replay", text(o.replayFile, "--replay")},
        {"--content", text(o.contentDir, "--content")},
        {"--dt",
         [&o](const std::string& v) -> std::string {
             float f;
             if (!parseFloat(v, f) || f <= 0 || f > 1)
                 return "--dt takes seconds greater than 0 and at most 1, not '" + v + "'";
             o.dt = f;
             return {};
         }},
        {"--seed",
         [&o](const std::string& v) -> std::string {
             long long n;
             // The number is read as signed, so seeds above 9223372036854775807 are refused.
             if (!parseInt(v, n) || n < 0) return "--seed takes a whole number, not '" + v + "'";
             o.seed = static_cast<std::uint64_t>(n);
             o.seedGiven = true;
             return {};
         }},
        {"--window",
         [&o](const std::string& v) -> std::string {
             auto x = v.find('x');
             long long w, h;
             // For "1280x720" the x is at 4, giving "1280" and "720". A second x, as in
             // "1280x720x2", fails because "720x2" is not a whole number, and "1280x" leaves an
             // empty height, which fails too. The sizes are compared only after both have parsed,
             // and the limits keep the casts to int exact.
             if (x == std::string::npos || !parseInt(v.substr(0, x), w) ||
                 !parseInt(v.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384)
                 return "--window takes WIDTHxHEIGHT (64 to 16384 each), not '" + v + "'";
             o.windowWidth = static_cast<int>(w);
             o.windowHeight = static_cast<int>(h);
             return {};
         }},
        {"--vsync",
         [&o](const std::string& v) -> std::string {
             if (v != "on" && v != "off") return "--vsync takes on or off, not '" + v + "'";
             o.vsync = v == "on";
             // Tells an explicit choice from the default, as `vsync` alone cannot.
             o.vsyncGiven = true;
             return {};
         }},
        {"--ads",
         [&o](const std::string& v) -> std::string {
             if (v != "ready" && v != "none") return "--ads takes ready or none, not '" + v + "'";
             o.adsReady = v == "ready";
             return {};
         }},
    };
    std::map<std::string, bool*> flags = {
        {"--headless", &o.headless}, {"--autoplay", &o.autoplay}, {"--fullscreen", &o.fullscreen},
        {"--stats", &o.stats},       {"--help", &o.help},         {"-h", &o.help},
        {"--verbose", &o.verbose},   {"--version", &o.version},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        // Splits at the first '=', so "--input=a=b" yields the value "a=b". Arguments without the
        // leading "--" are left whole.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        if (auto f = flags.find(arg); f != flags.end()) {
            if (inlineValue) {
                r.error = arg + " takes no value";
                return r;
            }
            *f->second = true;
            continue;
        }
        auto h = withValue.find(arg);
        if (h == withValue.end()) {
            r.error = "unknown option '" + args[i] + "' (see --help)";
            return r;
        }
        // Tests the flag, not whether `value` is empty, so that "--scene=" reaches its handler and
        // is refused instead of swallowing the next argument.
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                r.error = arg + " needs a value";
                return r;
            }
            // Takes the next argument whatever it looks like, even one starting with "--", and
            // moves `i` past it.
            value = args[++i];
        }
        r.error = h->second(value);
        if (!r.error.empty()) return r;
    }
    // When several of these checks fail, the last message is the one kept.
    if (o.atFrame && o.screenshotFile.empty()) r.error = "--at-frame goes with --screenshot";
    if (o.headless && !o.screenshotFile.empty()) r.error = "--screenshot needs a window";
    // The frame time is judged by its value, so an explicit "--dt 0.02" is accepted with --replay,
    // while "--dt 0.01" is not.
    if (!o.replayFile.empty() && (!o.inputFile.empty() || o.autoplay || o.seedGiven ||
                                  !o.scene.empty() || o.dt != 0.02f || !o.recordFile.empty()))
        r.error =
            "--replay plays the recording's own seed, scene, frame time and input: it goes with "
            "none of --input, --autoplay, --seed, --scene, --dt and --record";
    return r;
}

}  // namespace ir::app
