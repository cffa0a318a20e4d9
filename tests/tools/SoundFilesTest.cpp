// The committed output of tools/sounds/make_sounds.sh: every sound the game asks for is there, in
// the one format the game ships, at a sane level and length, and the loops join cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace ir::test {
namespace {

namespace fs = std::filesystem;

// One row of expectations for a sound file. The name is the file's stem, to which pathOf adds the
// .wav ending, and both length bounds are inclusive.
struct Sound {
    const char* name;
    double minSeconds, maxSeconds;
    // Read only by LoopsJoinWithoutAStep, which skips the rows where this is false.
    bool loops;
};

// The format, level and seam tests walk this table, so a sound without a row here counts only
// towards the folder's size.
const Sound kSounds[] = {
    {"snd_bg1", 20, 30, true},
    {"snd_bg2", 20, 30, true},
    {"snd_bg3", 20, 30, true},
    {"snd_menu", 20, 30, true},
    {"snd_btnclick", 0.01, 0.15, false},
    {"snd_collect_coin", 0.2, 1.0, false},
    {"snd_collect_ammo", 0.1, 0.8, false},
    {"snd_collect_nitro", 0.4, 1.5, false},
    {"snd_thunder", 2.0, 3.0, false},
    {"snd_military_alarm", 1.8, 2.5, false},
    {"snd_military_attack", 0.3, 2.0, false},
    {"snd_military_baseunderattack", 0.5, 2.5, false},
    {"snd_military_CoverMe", 0.3, 2.0, false},
    {"snd_military_enemydown", 0.3, 2.0, false},
    {"snd_military_enemyspotted", 0.3, 2.0, false},
    {"snd_military_fire", 0.3, 2.0, false},
    {"snd_military_getready", 0.3, 2.0, false},
    {"snd_military_GoGoGo", 0.5, 2.5, false},
    {"snd_military_ineedbackup", 0.5, 2.5, false},
    {"snd_military_letsmove", 0.3, 2.0, false},
    {"snd_military_moveout", 0.3, 2.0, false},
    {"snd_military_reloading", 0.3, 2.0, false},
    {"snd_mg_shot", 0.08, 0.2, false},
    {"snd_hmg_shot", 0.1, 0.5, false},
    {"snd_cannon_shot", 0.6, 1.2, false},
    {"snd_rocket_launch", 0.6, 1.2, false},
    {"snd_missile_launch", 0.6, 2.0, false},
    {"snd_grenade_launch", 0.15, 0.6, false},
    {"snd_explosion_small", 0.6, 1.2, false},
    {"snd_explosion_big", 1.5, 3.0, false},
    {"snd_shell_drop", 0.05, 0.6, false},
    {"snd_hit_metal", 0.1, 0.8, false},
    {"snd_engine_loop", 1.5, 3.0, true},
    {"snd_turret_shot", 0.06, 0.2, false},
    {"snd_rotor_loop", 1.5, 3.0, true},
};

fs::path soundsDir() {
    return fs::path(IRONROAD_SOURCE_DIR) / "resources" / "sounds";
}

fs::path pathOf(const Sound& s) {
    return soundsDir() / (std::string(s.name) + ".wav");
}

// Builds the value from the highest byte down, so the bytes 22 56 00 00 (hex) give 0x5622, or
// 22050. There is no bounds check: the caller must make sure that four bytes exist from at.
std::uint32_t le32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// The samples of a 16-bit mono file's data chunk, wherever the chunk sits.
std::vector<int> samples(const fs::path& file) {
    // A file that can't be opened leaves b empty, so the result is empty too, and the callers'
    // size assertions report it.
    std::ifstream in(file, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int> out;
    // The first 12 bytes are the RIFF header. Each chunk after it starts with a four-byte id and a
    // four-byte size, and the loop condition keeps both reads inside the buffer.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = le32(b, at + 4);
        if (b.compare(at, 4, "data") == 0) {
            // A size that runs past the end of the file is cut to the bytes really there.
            const std::size_t end = std::min<std::size_t>(b.size(), at + 8 + size);
            // An odd last byte is dropped. The cast to 16 bits restores the sign: FF FF is 65535
            // before it and -1 after.
            for (std::size_t i = at + 8; i + 1 < end; i += 2)
                out.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(b[i]) |
                                                        static_cast<unsigned char>(b[i + 1]) << 8));
            break;
        }
        // RIFF pads chunks to an even length without counting the pad byte, so a size of 5 moves
        // on by 14.
        at += 8 + size + (size & 1);
    }
    return out;
}

TEST(SoundFiles, EachIsMono16BitPcmAt22050HzOfItsLength) {
    for (const Sound& s : kSounds) {
        SCOPED_TRACE(s.name);
        std::string why;
        auto clip = AudioClip::readFile(pathOf(s).string(), &why);
        // Ends the whole test, not just this sound's turn, because the lines below dereference
        // clip.
        ASSERT_TRUE(clip) << why;
        EXPECT_EQ(clip->sampleRate(), 22050);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->bitsPerSample(), 16);
        EXPECT_EQ(clip->encoding(), AudioClip::Encoding::Pcm);
        EXPECT_GE(clip->length(), s.minSeconds);
        EXPECT_LE(clip->length(), s.maxSeconds);
    }
}

TEST(SoundFiles, PeaksSitNearMinus3DbAndNoneIsSilent) {
    for (const Sound& s : kSounds) {
        SCOPED_TRACE(s.name);
        const std::vector<int> x = samples(pathOf(s));
        ASSERT_FALSE(x.empty());
        int peak = 0;
        double energy = 0;
        for (int v : x) {
            peak = std::max(peak, std::abs(v));
            energy += double(v) * v;
        }
        // Measured against full scale, 32768, so the accepted peaks run from about 21900 to 24570.
        const double peakDb = 20 * std::log10(peak / 32768.0);
        // Energy is already squared, hence the factor 10 rather than 20. The -35 dB floor is an
        // RMS of about 583, which a lone click in a silent file would not reach.
        const double rmsDb = 10 * std::log10(energy / x.size() / (32768.0 * 32768.0));
        EXPECT_NEAR(peakDb, -3, 0.5);
        EXPECT_GT(rmsDb, -35);
    }
}

// The last sample runs into the first without a step bigger than the sound's own transients.
TEST(SoundFiles, LoopsJoinWithoutAStep) {
    for (const Sound& s : kSounds) {
        if (!s.loops) continue;
        SCOPED_TRACE(s.name);
        const std::vector<int> x = samples(pathOf(s));
        ASSERT_GT(x.size(), 2u);
        // Compares just the two samples at the seam: 1500 running into -600 is a step of 2100 and
        // fails.
        EXPECT_LT(std::abs(x.back() - x.front()), 2000);
    }
}

TEST(SoundFiles, TheFolderStaysSmall) {
    std::uintmax_t bytes = 0;
    for (const auto& e : fs::directory_iterator(soundsDir()))
        if (e.is_regular_file()) bytes += e.file_size();
    // At 44100 bytes a second, four 30-second tracks alone would take about 5.3 of these 6.29
    // million bytes.
    EXPECT_LT(bytes, 6u * 1024 * 1024);
}

}  // namespace
}  // namespace ir::test
