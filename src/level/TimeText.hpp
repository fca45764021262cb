// How the level writes a time: the boss rush's running clock and its result
// table show it.
#pragma once

#include <string>

// The longest time written as it is; longer ones read as this.
constexpr double MAX_TIME_SHOWN = 359999.999;

// "M:SS.mmm" of a time in seconds (minutes within the hour), for times from
// 0 to MAX_TIME_SHOWN (beyond: the nearest end; NaN: 0).
std::string timeText(double seconds);
