// The mix rebuilt and measured as a listener hears it, for the audio content
// tests: the device's sum of two sounds through the limiter, how far an
// effect stands above the music in the band that carries it, and how much a
// track's sections differ from one another.
//
// Everything works on float samples in [-1, 1] at the game's rate. The
// filters are biquads run once over a whole signal, so a 60 s track costs a
// few passes of plain arithmetic (this file is built optimised, sanitizers
// and all, to keep the content tests cheap).
//
// - Bands are octaves: a fourth-order Butterworth high-pass at fc/sqrt(2)
//   after a fourth-order low-pass at fc*sqrt(2). An effect's own band is
//   the one holding most of its energy.
// - An effect's level in a band is its loudest 50 ms there: short sounds are
//   heard by their burst, not by their tail.
// - Music's level in a band is what its 50 ms moments reach nine times in
//   ten there (their 90th percentile): an effect must carry over nearly
//   every moment of a track, its fullest sections included, the same
//   length of sound measured on both sides.
// - Loudness is ITU-R BS.1770 (K-weighting, 400 ms blocks every 100 ms, the
//   absolute and relative gates), per section, in LUFS.
// - Brightness is the share of a section's energy above 1.5 kHz.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class MixLimiter;
}

namespace mix_measure {

// The device's mix as the SDL back end makes it: every voice at half level
// (effects through the mixer's channel volume, music through our hook), the
// 16-bit sum clamped as the mixer clamps it, then the limiter. Sounds are
// interleaved 16-bit stereo.
struct DeviceSum {
    std::vector<std::int16_t> samples;  // before the limiter
    int peak = 0;                       // of samples
    int rawPeak = 0;                    // of the plain sum at full level, unclamped
};
// b mixed into a from frame `at` on, over b's length (over all of a when b
// is empty): the stretch where the two sound together.
DeviceSum deviceSum(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, std::size_t at);

struct Mixed {
    int fullScaleSamples = 0;  // samples at the clamp
    int peak = 0;
};
// The sum through the limiter, as it leaves the device.
Mixed limit(DeviceSum sum, engine::MixLimiter& limiter);

constexpr double RATE = 44100;
constexpr double BANDS[] = {125, 250, 500, 1000, 2000, 4000, 8000};  // octave centres, Hz
constexpr std::size_t BAND_COUNT = sizeof(BANDS) / sizeof(BANDS[0]);

// One stereo track split in its two channels and their mid, (L + R) / 2.
struct Stereo {
    std::vector<float> left, right, mid;
};
Stereo split(const std::vector<std::int16_t>& interleaved);
std::vector<float> mono(const std::vector<std::int16_t>& samples);  // 16-bit mono to float

// The signal through band b's octave filter.
std::vector<float> octave(const std::vector<float>& x, std::size_t band);

// Mean square of x over [from, to) frames, in dB (full-scale sine: -3 dB).
double levelDb(const std::vector<float>& x, std::size_t from, std::size_t to);

// The mean square of the loudest window of `window` frames (hop a quarter
// of it), in dB.
double loudestWindowDb(const std::vector<float>& x, std::size_t window);

// The level that `share` of the windows of `window` frames (hop half of it)
// stay at or below, in dB: 0.9 gives the 90th percentile.
double windowPercentileDb(const std::vector<float>& x, std::size_t window, double share);

// The band holding most of x's energy.
std::size_t strongestBand(const std::vector<float>& x);

// BS.1770 integrated loudness of frames [from, to) of a stereo signal.
class Loudness {
public:
    explicit Loudness(const Stereo& s);  // K-weights both channels once
    double lufs(std::size_t from, std::size_t to) const;

private:
    std::vector<float> left2_, right2_;  // K-weighted, squared
};

// Percent of the energy of frames [from, to) above 1.5 kHz.
class Brightness {
public:
    explicit Brightness(const std::vector<float>& mid);
    double percent(std::size_t from, std::size_t to) const;

private:
    const std::vector<float>& mid_;
    std::vector<float> high_;
};

}  // namespace mix_measure
