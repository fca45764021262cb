#include "level/TimeText.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string timeText(double seconds) {
    // Clamped first, so no time (a huge one, an infinity) can overflow the
    // whole numbers below; NaN and negative times read as 0.
    const double t = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, MAX_TIME_SHOWN);
    // Whole microseconds first, so a time such as 5.007 s (not exact in
    // binary) reads as its 7 ms rather than 6.
    const long long ms = static_cast<long long>(std::round(t * 1e6) / 1000);
    const long long minutes = (ms / 60000) % 60;
    const long long secs = (ms / 1000) % 60;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", minutes, secs, ms % 1000);
    return text;
}
