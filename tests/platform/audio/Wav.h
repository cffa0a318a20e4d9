/*
 * Assembles RIFF byte strings from the inside out: samples and a format body become chunks, and
 * the chunks go under one header. Each size field is taken from the finished string it describes,
 * so inner parts must be complete before they are wrapped.
 */
#pragma once
// Builds WAV files in memory for audio tests.
#include <cmath>
#include <cstdint>
#include <string>

namespace ir::test {

inline void putLe(std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

inline std::string chunk(const char* id, const std::string& body) {
    std::string s(id, 4);
    putLe(s, static_cast<std::uint32_t>(body.size()), 4);
    s += body;
    // An odd body gets one zero byte so that the next chunk starts at an even offset; the size
    // written above leaves that byte out.
    if (body.size() & 1) s += '\0';
    return s;
}

inline std::string fmtBody(int format, int channels, int rate, int bits, int blockAlign = -1) {
    // A negative value means derive it: 2 channels of 16 bits give 4 bytes per frame.
    if (blockAlign < 0) blockAlign = channels * bits / 8;
    std::string f;
    putLe(f, static_cast<std::uint32_t>(format), 2);
    putLe(f, static_cast<std::uint32_t>(channels), 2);
    putLe(f, static_cast<std::uint32_t>(rate), 4);
    putLe(f, static_cast<std::uint32_t>(rate * blockAlign), 4);
    putLe(f, static_cast<std::uint32_t>(blockAlign), 2);
    putLe(f, static_cast<std::uint32_t>(bits), 2);
    return f;
}

inline std::string riff(const std::string& chunks) {
    std::string s = "RIFF";
    // The 4 counts the "WAVE" tag, which follows the size field.
    putLe(s, static_cast<std::uint32_t>(4 + chunks.size()), 4);
    return s + "WAVE" + chunks;
}

// A quiet square wave, so a device that plays it has real samples to mix.
inline std::string wav(int rate, int channels, int bits, std::int64_t frames) {
    std::string data;
    const int bytes = bits / 8;
    for (std::int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            // In 16 bits, frames 0..19 hold -1024 (0xfc00) and frames 20..39 hold +1024.
            const std::uint32_t v = (i / 20) % 2 ? 0x0400u : 0xfc00u;
            putLe(data, bits == 8 ? (v >> 8) : v << (bits - 16), bytes);
        }
    return riff(chunk("fmt ", fmtBody(1, channels, rate, bits)) + chunk("data", data));
}

// 16-bit mono at 1000 Hz: `seconds` are exact in frames.
inline std::string wavSeconds(double seconds) {
    return wav(1000, 1, 16, std::llround(seconds * 1000));
}

}  // namespace ir::test
