// The last stage of the mix: headroom and a peak limiter.
//
// Every voice enters the device's mix at MIX_INPUT_GAIN (half level), so the
// device's own 16-bit adding, which hard-clamps, only clamps when the voices
// sum to more than twice full scale. The limiter then brings the sum back up
// to its real level and holds its peaks at LIMIT:
//   - a sound on its own (every effect and track peaks at or below LIMIT)
//     comes out as it went in, bit for bit but for rounding;
//   - a louder sum (the boss remix under a big explosion) is turned down at
//     once on the sample that would pass LIMIT and comes back up smoothly
//     over RELEASE seconds, so it never reaches full scale and never clicks
//     as a hard clamp would.
// One gain serves both channels, so a limited sum keeps its stereo image.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class MixLimiter {
public:
    static constexpr double MIX_INPUT_GAIN = 0.5;
    static constexpr double LIMIT = 31130;   // -0.45 dBFS
    static constexpr double RELEASE = 0.08;  // seconds to recover most of the way

    // Turns frames of interleaved stereo, mixed at MIX_INPUT_GAIN, into the
    // output in place. Keeps its gain from one call to the next.
    void process(std::int16_t* samples, std::size_t frames);
    double gain() const { return gain_; }

private:
    double gain_ = 1;
};

}  // namespace engine
