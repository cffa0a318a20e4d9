#pragma once
// Where the game's data (a folder holding scenes/ and resources/) is found. In order:
//   1. --content DIR
//   2. the environment variable IRONROAD_CONTENT
//   3. a build tree: the folder named in kBuildTreeFile beside the executable (CMake writes it
//      next to the binary it builds; the install does not carry it)
//   4. the install prefix: kDataFromBin relative to the executable's folder (bin/../share/ironroad)
//   5. each absolute folder of XDG_DATA_DIRS + /ironroad (unset or empty: /usr/local/share and
//      /usr/share, as the XDG rules say)
// The first two are the caller's choice and must serve; the others are skipped when they hold no
// content. The binary carries no path of the machine it was built on.
#include <optional>
#include <string>

namespace ir::app {

inline constexpr const char* kBuildTreeFile = "ironroad-content.path";
extern const char* const kDataFromBin;

struct ContentSources {
    std::string option;                      // --content; empty when not given
    std::optional<std::string> environment;  // IRONROAD_CONTENT; unset or empty: not given
    std::string executable;                  // the running binary's path; empty when unknown
    std::optional<std::string> xdgDataDirs;  // XDG_DATA_DIRS as set
};

struct ContentFound {
    std::string dir;    // empty when nothing serves
    std::string how;    // which lookup found it ("install prefix", ...), for the debug line
    std::string error;  // one line when nothing serves: the places tried, or why a chosen one fails
};

ContentFound findContent(const ContentSources& sources);

// This process's sources: the environment, and the executable through /proc/self/exe (argv[0]
// when that cannot be read).
ContentSources contentSourcesOfThisProcess(const std::string& option, const char* argv0);

}  // namespace ir::app
