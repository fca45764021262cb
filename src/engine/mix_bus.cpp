/*
 * Undoes the input gain on each stereo frame, then scales both samples by one gain that falls at
 * once and recovers exponentially.
 */
#include "engine/mix_bus.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio.hpp"

namespace engine {

void MixLimiter::process(std::int16_t* samples, std::size_t frames) {
    static const double recover = 1 - std::exp(-1.0 / (RELEASE * audio_format::RATE));
    constexpr double up = 1 / MIX_INPUT_GAIN;
    for (std::size_t f = 0; f < frames; ++f) {
        std::int16_t* s = samples + 2 * f;
        const double l = s[0] * up, r = s[1] * up;
        const double peak = std::max(std::fabs(l), std::fabs(r));
        // Back towards unity, then down at once if this frame needs it.
        gain_ += (1 - gain_) * recover;
        // A peak of 62260 at gain 1 sets the gain to 0.5. A zero peak cannot pass the test, so
        // nothing divides by zero.
        if (peak * gain_ > LIMIT) gain_ = LIMIT / peak;
        s[0] = std::int16_t(std::lround(std::clamp(l * gain_, -32767.0, 32767.0)));
        s[1] = std::int16_t(std::lround(std::clamp(r * gain_, -32767.0, 32767.0)));
    }
}

}  // namespace engine
