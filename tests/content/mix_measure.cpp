/*
 * Mixes music and effects into 16-bit samples, runs them through the limiter, and measures the
 * level, spectrum and loudness of sound. The sum from deviceSum goes to limit, while split and
 * mono turn 16-bit samples into floats from -1 to 1 for the measuring functions. Those functions
 * work on mean squares and turn them into decibels at the end. Loudness and Brightness filter the
 * whole signal once when built, so that many ranges can then be asked for cheaply.
 */
#include "mix_measure.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/mix_bus.hpp"

namespace mix_measure {

// The offset at counts stereo frames, hence 2 * at samples. The result is as long as b, or as the
// rest of a when b is empty. With 10 samples in a, at 3 and 6 samples in b, from is 6 and both is
// 4, so the last two samples come from b alone. An offset past the end of a leaves just b.
DeviceSum deviceSum(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, std::size_t at) {
    const std::size_t from = std::min(2 * at, a.size()), n = b.empty() ? a.size() - from : b.size();
    const std::size_t both = b.empty() ? 0 : std::min(n, a.size() - from);
    const std::int16_t* pa = a.data() + from;
    const std::int16_t* pb = b.data();
    const float musicGain = float(engine::MixLimiter::MIX_INPUT_GAIN);
    // The effect gain becomes a whole number of 128ths, rounded to nearest: a gain of 0.5 would
    // give 64, and a sample of 1000 would become 500.
    const int effectVolume = int(engine::MixLimiter::MIX_INPUT_GAIN * 128 + 0.5);
    DeviceSum d;
    d.samples.resize(n);
    std::int16_t* out = d.samples.data();
    int peak = 0, rawPeak = 0;
    // Where both sound, then whichever goes on alone: no test per sample.
    for (std::size_t i = 0; i < both; ++i) {
        const int sum = std::clamp(int(float(pa[i]) * musicGain) + pb[i] * effectVolume / 128, -32768, 32767);
        // Taken before gain and clamping, so it can pass the 16-bit range: two samples of 30000
        // give 60000.
        rawPeak = std::max(rawPeak, std::abs(pa[i] + pb[i]));
        peak = std::max(peak, std::abs(sum));
        out[i] = std::int16_t(sum);
    }
    const bool musicAlone = b.empty();
    // Only one source is left and nothing is clamped, which relies on a gain of at most 1.
    for (std::size_t i = both; i < n; ++i) {
        const int v = musicAlone ? pa[i] : pb[i];
        const int sum = musicAlone ? int(float(v) * musicGain) : v * effectVolume / 128;
        rawPeak = std::max(rawPeak, std::abs(v));
        peak = std::max(peak, std::abs(sum));
        out[i] = std::int16_t(sum);
    }
    d.peak = peak;
    d.rawPeak = rawPeak;
    return d;
}

// The sum is taken by value, so the limiter works in place on a copy and the caller's samples stay
// as they were. The limiter is the caller's own and is passed by reference.
Mixed limit(DeviceSum sum, engine::MixLimiter& limiter) {
    limiter.process(sum.samples.data(), sum.samples.size() / 2);
    Mixed m;
    for (auto v : sum.samples) {
        m.peak = std::max(m.peak, std::abs(int(v)));
        if (std::abs(int(v)) >= 32767) ++m.fullScaleSamples;
    }
    return m;
}

namespace {

// Robert Bristow-Johnson's biquads, direct form I in double precision.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

    // Dividing by a0 here lets run leave it out of its recurrence.
    static Biquad make(double b0, double b1, double b2, double a0, double a1, double a2) {
        return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
    }
    static Biquad lowpass(double f, double q) {
        const double w = 2 * M_PI * f / RATE, c = std::cos(w), alpha = std::sin(w) / (2 * q);
        return make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }
    static Biquad highpass(double f, double q) {
        const double w = 2 * M_PI * f / RATE, c = std::cos(w), alpha = std::sin(w) / (2 * q);
        return make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }
    static Biquad highShelf(double f, double q, double gainDb) {
        // Dividing by 40 and not 20 makes this the square root of the amplitude gain, as the shelf
        // formulas expect: 4 dB gives about 1.26.
        const double a = std::pow(10.0, gainDb / 40), w = 2 * M_PI * f / RATE, c = std::cos(w);
        const double alpha = std::sin(w) / (2 * q), s = 2 * std::sqrt(a) * alpha;
        return make(a * ((a + 1) + (a - 1) * c + s), -2 * a * ((a - 1) + (a + 1) * c), a * ((a + 1) + (a - 1) * c - s),
                    (a + 1) - (a - 1) * c + s, 2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - s);
    }
};

// Filters in place, starting from silence on each call. x1 must take the input before v is
// overwritten, and y1 keeps the output in double precision, so rounding to float does not feed
// back.
void run(std::vector<float>& x, const Biquad& f) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& v : x) {
        const double y = f.b0 * v + f.b1 * x1 + f.b2 * x2 - f.a1 * y1 - f.a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        v = float(y);
    }
}

// Fourth-order Butterworth: two biquads with these Qs.
constexpr double Q1 = 0.54119610, Q2 = 1.30656296;

// Takes a mean square, hence 10 and not 20. The floor makes silence -200 dB instead of minus
// infinity.
double toDb(double meanSquare) { return 10 * std::log10(std::max(meanSquare, 1e-20)); }

}  // namespace

// Expects interleaved left and right samples. An odd last sample is dropped.
Stereo split(const std::vector<std::int16_t>& s) {
    Stereo out;
    const std::size_t n = s.size() / 2;
    out.left.resize(n);
    out.right.resize(n);
    out.mid.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        out.left[i] = float(s[2 * i]) / 32768.0f;
        out.right[i] = float(s[2 * i + 1]) / 32768.0f;
        out.mid[i] = 0.5f * (out.left[i] + out.right[i]);
    }
    return out;
}

std::vector<float> mono(const std::vector<std::int16_t>& s) {
    std::vector<float> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) out[i] = float(s[i]) / 32768.0f;
    return out;
}

// The band runs from its centre divided by the square root of 2 to its centre times it: 1000 Hz
// would give about 707 to 1414 Hz.
std::vector<float> octave(const std::vector<float>& x, std::size_t band) {
    std::vector<float> y = x;
    const double lo = BANDS[band] / std::sqrt(2.0), hi = BANDS[band] * std::sqrt(2.0);
    for (double q : {Q1, Q2}) run(y, Biquad::lowpass(hi, q));
    for (double q : {Q1, Q2}) run(y, Biquad::highpass(lo, q));
    return y;
}

// Measures from up to but not including to, cut at the end of x. An empty range counts as silence.
double levelDb(const std::vector<float>& x, std::size_t from, std::size_t to) {
    to = std::min(to, x.size());
    if (from >= to) return toDb(0);
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
    return toDb(sum / double(to - from));
}

double loudestWindowDb(const std::vector<float>& x, std::size_t window) {
    if (x.size() <= window) return levelDb(x, 0, x.size());
    // Windows overlap by three quarters. The minimum of 1 keeps the loop moving when window is
    // below 4. Samples after the last whole window are not measured: with 130 samples and a window
    // of 100, windows start at 0 and 25 and the last 5 are left out.
    const std::size_t hop = std::max<std::size_t>(1, window / 4);
    double best = 0;
    for (std::size_t at = 0; at + window <= x.size(); at += hop) {
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i) sum += double(x[i]) * x[i];
        best = std::max(best, sum);
    }
    return toDb(best / double(window));
}

double windowPercentileDb(const std::vector<float>& x, std::size_t window, double share) {
    std::vector<double> levels;
    const std::size_t hop = std::max<std::size_t>(1, window / 2);
    for (std::size_t at = 0; at + window <= x.size(); at += hop) {
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i) sum += double(x[i]) * x[i];
        levels.push_back(sum / double(window));
    }
    if (levels.empty()) return levelDb(x, 0, x.size());
    // With 10 windows a share of 0.5 picks index 5 in rising order, and a share of 1 is held to
    // index 9, the loudest.
    const std::size_t k = std::min(levels.size() - 1, std::size_t(share * double(levels.size())));
    std::nth_element(levels.begin(), levels.begin() + std::ptrdiff_t(k), levels.end());
    return toDb(levels[k]);
}

// A tie keeps the lower band, so silence gives band 0.
std::size_t strongestBand(const std::vector<float>& x) {
    std::size_t best = 0;
    double bestDb = -1e9;
    for (std::size_t b = 0; b < BAND_COUNT; ++b) {
        const double db = levelDb(octave(x, b), 0, x.size());
        if (db > bestDb) {
            bestDb = db;
            best = b;
        }
    }
    return best;
}

// Each channel gets a high shelf and a highpass, the K-weighting of loudness meters, and is then
// squared, so lufs only has to add up.
Loudness::Loudness(const Stereo& s) : left2_(s.left), right2_(s.right) {
    for (auto* ch : {&left2_, &right2_}) {
        run(*ch, Biquad::highShelf(1500, 1 / std::sqrt(2.0), 4));
        run(*ch, Biquad::highpass(38, 0.5));
        for (float& v : *ch) v *= v;
    }
}

// Blocks of 0.4 s start every 0.1 s. The first gate drops blocks at or below -70, and the second
// drops those 10 below the mean of the rest: a mean of -20 sets it at -30. A range shorter than
// one block has no blocks and comes out near -200.
double Loudness::lufs(std::size_t from, std::size_t to) const {
    to = std::min(to, left2_.size());
    const std::size_t block = std::size_t(0.4 * RATE), hop = std::size_t(0.1 * RATE);
    std::vector<double> blocks;  // each block's summed mean square
    for (std::size_t at = from; at + block <= to; at += hop) {
        double sum = 0;
        for (std::size_t i = at; i < at + block; ++i) sum += double(left2_[i]) + right2_[i];
        blocks.push_back(sum / double(block));
    }
    auto loudness = [](double z) { return -0.691 + 10 * std::log10(std::max(z, 1e-20)); };
    auto gatedMean = [&](double gate) {
        double sum = 0;
        std::size_t n = 0;
        for (double z : blocks)
            if (loudness(z) > gate) {
                sum += z;
                ++n;
            }
        return n ? sum / double(n) : 0.0;
    };
    const double relative = loudness(gatedMean(-70)) - 10;
    // The relative gate can only raise the threshold, never take it below -70.
    return loudness(gatedMean(std::max(-70.0, relative)));
}

Brightness::Brightness(const std::vector<float>& mid) : mid_(mid), high_(mid) {
    for (double q : {Q1, Q2}) run(high_, Biquad::highpass(1500, q));
}

// The share of the energy left after the 1500 Hz highpass, in percent. Silence or an empty range
// gives 0 and avoids dividing by zero.
double Brightness::percent(std::size_t from, std::size_t to) const {
    to = std::min(to, mid_.size());
    double all = 0, high = 0;
    for (std::size_t i = from; i < to; ++i) {
        all += double(mid_[i]) * mid_[i];
        high += double(high_[i]) * high_[i];
    }
    return all > 0 ? 100 * high / all : 0;
}

}  // namespace mix_measure
