// Small sound files made on the spot for the sound tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace sound_fixtures {

// A sine tone as a PCM WAV file.
inline std::vector<std::uint8_t> wavBytes(double seconds, int rate = 44100, int channels = 1, int bits = 16,
                                          double freq = 440, double amp = 0.5) {
    // Rounding rather than truncating keeps a product that lands just under a whole number from
    // losing a frame: 0.26 s at 44100 Hz gives 11466 frames.
    const auto frames = static_cast<std::uint32_t>(std::lround(seconds * rate));
    const std::uint32_t bytesPer = std::uint32_t(bits / 8);
    const std::uint32_t dataBytes = frames * std::uint32_t(channels) * bytesPer;
    std::vector<std::uint8_t> out;
    auto put = [&](const char* s) { out.insert(out.end(), s, s + 4); };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    put("RIFF");
    // The RIFF size leaves out its own eight bytes: 4 for "WAVE", 24 for the fmt chunk with its
    // header and 8 for the data header make 36. A quarter second with the defaults has 11025
    // frames, so 22050 data bytes and 22086 here.
    u32(36 + dataBytes);
    put("WAVE");
    put("fmt ");
    u32(16);
    u16(1);
    u16(std::uint16_t(channels));
    u32(std::uint32_t(rate));
    u32(std::uint32_t(rate) * std::uint32_t(channels) * bytesPer);
    u16(std::uint16_t(std::uint32_t(channels) * bytesPer));
    u16(std::uint16_t(bits));
    put("data");
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double v = amp * std::sin(2 * M_PI * freq * i / rate);
        for (int c = 0; c < channels; ++c) {
            // Eight-bit WAV samples are unsigned with silence at 128, sixteen-bit ones signed
            // around 0. An amp of 0.5 therefore peaks near 16384 in 16 bits. Keep amp within 1, or
            // the narrowing casts wrap, and bits at 8 or 16, the two widths written here.
            if (bits == 8) out.push_back(std::uint8_t(std::lround(128 + 127 * v)));
            else u16(std::uint16_t(std::int16_t(std::lround(32767 * v))));
        }
    }
    return out;
}

inline std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}

inline std::string musicTool() { return std::string(KORVENAL_BINARY_DIR) + "/tools/music/korvenal-music"; }
inline std::string sfxTool() { return std::string(KORVENAL_BINARY_DIR) + "/tools/sfx/korvenal-sfx"; }

// Renders a score with the music tool. Every test runs in a process of its
// own, so renderings are kept on disk under the build folder, by a hash of
// the score and of the tool's size and time, and written by rename (tests
// run in parallel).
inline std::vector<std::uint8_t> oggBytes(const std::string& score) {
    static std::map<std::string, std::vector<std::uint8_t>> cache;
    auto it = cache.find(score);
    if (it != cache.end()) return it->second;
    // FNV-1a, 64 bits: each byte is xored in before the multiplication, and unsigned overflow
    // wraps by design.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](const std::string& text) {
        for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    };
    mix(score);
    std::error_code ec;
    // With the tool's size and time in the hash, a rebuilt tool gets new file names, so its scores
    // are rendered afresh.
    mix(std::to_string(std::filesystem::file_size(musicTool(), ec)) + "/" +
        std::to_string(std::filesystem::last_write_time(musicTool(), ec).time_since_epoch().count()));
    const std::string folder = std::string(KORVENAL_BINARY_DIR) + "/test-fixtures";
    const std::string file = folder + "/" + std::to_string(h) + ".ogg";
    std::vector<std::uint8_t> bytes;
    // An empty file counts as no file and is rendered again. The probe comes first because
    // readFile throws when it cannot open the path.
    if (std::ifstream(file, std::ios::binary).good()) bytes = readFile(file);
    if (bytes.empty()) {
        const std::string dir = testing_support::makeTempDir();
        {
            // The inner scope closes the stream, so the score is flushed to disk before the tool
            // reads it.
            std::ofstream f(dir + "/score.txt");
            f << score;
        }
        auto r = testing_support::runProcess(musicTool() + " " + dir + "/score.txt " + dir + "/out.ogg");
        if (r.exitCode != 0) throw std::runtime_error("music tool failed: " + r.err);
        bytes = readFile(dir + "/out.ogg");
        std::filesystem::create_directories(folder, ec);
        // The bytes are already in memory, so a failed rename only means that no copy is kept for
        // other processes.
        std::filesystem::rename(dir + "/out.ogg", file, ec);
        std::filesystem::remove_all(dir, ec);
    }
    cache[score] = bytes;
    return bytes;
}

// A looping one-bar track of `beats` quarter notes at 120 bpm (0.5 s each).
inline std::string toneScore(int beats, bool loop = true, const std::string& extra = "") {
    std::ostringstream s;
    // extra lands between the header and the instrument, so it must consist of whole lines, each
    // ending in a newline. Four beats yield "c e c e", a bar of 2 s.
    s << "tempo 120\nmeter " << beats << "\nloop " << (loop ? "yes" : "no") << "\n" << extra
      << "inst lead pulse vol 0.5 attack 0.01 release 0.05\npattern p 1\nlead: o4 l4";
    for (int i = 0; i < beats; ++i) s << (i % 2 ? " e" : " c");
    s << " |\nsong p\n";
    return s.str();
}

}  // namespace sound_fixtures
