// Any bytes as a WAV file (sound effects and music are read from resources/). The reader
// refuses them with a reason naming the file, or gives a clip whose samples fill its frames and
// whose length is finite.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/audio/AudioClip.h"
#include "tests/fuzz/FuzzFile.h"

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "fuzz_wav: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = ir::fuzz::scratchFile("fuzz.wav");
    ir::fuzz::writeFile(path, data, size);
    std::string why;
    const auto clip = ir::AudioClip::readFile(path, &why);
    if (!clip) {
        if (why.find(path) == std::string::npos) broken("a refusal must name the file");
        return 0;
    }
    if (clip->channels() < 1 || clip->sampleRate() < 1) broken("a clip without channels or rate");
    if (!std::isfinite(clip->length()) || clip->length() < 0) broken("a clip length not finite");
    return 0;
}
