// The building blocks both sound tools share: a seeded random source,
// band-limited oscillators, an envelope, filters, note names and a WAV
// writer. Everything is plain arithmetic on doubles, so a source renders to
// the same bytes on every run.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace synth {

constexpr int RATE = 44100;

// xorshift32: small, fast and the same everywhere (std's distributions are not).
class Rng {
public:
    explicit Rng(std::uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    // [0, 1)
    double uniform() { return double(next() >> 8) / double(1u << 24); }

private:
    std::uint32_t s_;
};

enum class Wave { SQUARE, TRIANGLE, SAW, SINE, NOISE, PNOISE };

inline Wave waveFromName(const std::string& n) {
    if (n == "square" || n == "pulse") return Wave::SQUARE;
    if (n == "triangle") return Wave::TRIANGLE;
    if (n == "saw") return Wave::SAW;
    if (n == "sine") return Wave::SINE;
    if (n == "noise") return Wave::NOISE;
    if (n == "pnoise") return Wave::PNOISE;
    throw std::runtime_error("unknown wave '" + n + "'");
}

// PolyBLEP: takes the worst aliasing off the edges of pulse and saw waves.
inline double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

class Oscillator {
public:
    explicit Oscillator(Wave w, std::uint32_t seed = 1, double phase = 0) : wave_(w), phase_(phase), lfsr_(seed | 1) {}
    // One sample at frequency f (Hz); duty is the pulse width of SQUARE.
    double next(double f, double duty = 0.5) {
        const double dt = std::clamp(f / RATE, 0.0, 0.5);
        double out = 0;
        switch (wave_) {
            case Wave::SQUARE: {
                duty = std::clamp(duty, 0.01, 0.99);
                out = phase_ < duty ? 1.0 : -1.0;
                out += polyBlep(phase_, dt);
                double t2 = phase_ - duty;
                if (t2 < 0) t2 += 1;
                out -= polyBlep(t2, dt);
                // Keep it centred whatever the duty.
                out -= 2 * duty - 1;
                break;
            }
            case Wave::SAW: out = 2 * phase_ - 1 - polyBlep(phase_, dt); break;
            case Wave::TRIANGLE: out = phase_ < 0.5 ? 4 * phase_ - 1 : 3 - 4 * phase_; break;
            case Wave::SINE: out = std::sin(2 * M_PI * phase_); break;
            case Wave::NOISE:
            case Wave::PNOISE: out = held_; break;
        }
        phase_ += dt;
        if (phase_ >= 1) {
            phase_ -= std::floor(phase_);
            if (wave_ == Wave::NOISE || wave_ == Wave::PNOISE) {
                // The 15-bit shift register of the old consoles; the short
                // mode repeats every 93 steps and sounds metallic.
                const int tap = wave_ == Wave::PNOISE ? 6 : 1;
                const std::uint32_t bit = (lfsr_ ^ (lfsr_ >> tap)) & 1u;
                lfsr_ = ((lfsr_ >> 1) | (bit << 14)) & 0x7FFFu;
                if (!lfsr_) lfsr_ = 1;
                held_ = (lfsr_ & 1u) ? 1.0 : -1.0;
            }
        }
        return out;
    }

private:
    Wave wave_;
    double phase_;
    std::uint32_t lfsr_;
    double held_ = 1.0;
};

struct Envelope {
    double attack = 0.002, decay = 0, sustain = 1, release = 0.01, curve = 1;
    // Level at time t of a note that sounds for `length` seconds (release
    // included at its end).
    double at(double t, double length) const {
        if (t < 0 || t >= length) return 0;
        double a;
        if (attack > 0 && t < attack) a = t / attack;
        else if (decay > 0 && t < attack + decay) {
            const double u = (t - attack) / decay;
            a = sustain + (1 - sustain) * std::pow(1 - u, curve);
        } else a = sustain;
        const double rs = length - release;
        if (release > 0 && t > rs) a *= std::pow(std::max(0.0, (length - t) / release), curve);
        return a;
    }
};

// Chamberlin state-variable filter (stable for cutoffs below a sixth of the rate).
class SvFilter {
public:
    double lowpass(double x, double cutoff, double resonance) {
        const double f = 2 * std::sin(M_PI * std::clamp(cutoff, 10.0, RATE / 6.5) / RATE);
        const double q = 1.0 / std::clamp(resonance, 0.5, 8.0);
        low_ += f * band_;
        const double high = x - low_ - q * band_;
        band_ += f * high;
        return low_;
    }

private:
    double low_ = 0, band_ = 0;
};

class OnePoleHighpass {
public:
    double process(double x, double cutoff) {
        const double rc = 1.0 / (2 * M_PI * cutoff);
        const double a = rc / (rc + 1.0 / RATE);
        const double y = a * (prevY_ + x - prevX_);
        prevX_ = x;
        prevY_ = y;
        return y;
    }

private:
    double prevX_ = 0, prevY_ = 0;
};

// "A4" = 440 Hz; sharps "C#5", flats "Bb3"; 0 for anything else.
inline double noteFrequency(const std::string& name) {
    if (name.size() < 2) return 0;
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char c = char(std::toupper(static_cast<unsigned char>(name[0])));
    if (c < 'A' || c > 'G') return 0;
    int semis = base[c - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') { ++semis; ++i; }
    else if (name[i] == 'b') { --semis; ++i; }
    if (i >= name.size()) return 0;
    int octave = 0;
    for (; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        octave = octave * 10 + (name[i] - '0');
    }
    const int midi = 12 * (octave + 1) + semis;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Scales so that the largest magnitude is `peak` (linear, below 1).
inline void normalizePeak(std::vector<double>& s, double peak) {
    double m = 0;
    for (double v : s) m = std::max(m, std::fabs(v));
    if (m <= 0) return;
    const double g = peak / m;
    for (double& v : s) v *= g;
}

inline std::int16_t toPcm16(double v) {
    const double x = std::clamp(v, -1.0, 1.0) * 32767.0;
    return std::int16_t(std::lround(x));
}

// Interleaved samples in [-1, 1] to a 16-bit PCM WAV file.
inline void writeWav16(const std::string& path, const std::vector<double>& samples, int channels) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    auto u32 = [&](std::uint32_t v) {
        unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [&](std::uint16_t v) {
        unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(std::uint16_t(channels));
    u32(RATE);
    u32(std::uint32_t(RATE * channels * 2));
    u16(std::uint16_t(channels * 2));
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    for (double v : samples) u16(std::uint16_t(toPcm16(v)));
    const bool ok = std::fflush(f) == 0;
    std::fclose(f);
    if (!ok) throw std::runtime_error("cannot write " + path);
}

}  // namespace synth

namespace synth {
// Drops a comment: "#" at the start of a line or after a blank (so "F#4"
// and "c#8" stay notes).
inline void stripComment(std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            line.erase(i);
            return;
        }
}
}  // namespace synth
