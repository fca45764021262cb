// Timers that run down by the step. Two units are in use:
// - `Countdown` counts in counter units, the unit enemies, enemy shots,
//   bosses and the agent's hurt and attack times count in: one unit is a
//   third of a second, so it runs down at three times the step. It reads and
//   compares as its number of units, since the tuning values (0.75 of hurt
//   time, 5.0 between attacks) are given in units.
// - `SecondsLeft` counts in seconds (the agent's dash, spin, grenade and
//   shield times, the map's glitch).
//
// tick() only runs while the timer is above 0 and may leave it slightly
// below 0 (e.g. -0.05): code that compares with "<= 0" or "> 0" sees it as
// run out either way, and a value that ends below 0 stays there until set.
#pragma once

template <double UnitsPerSecond>
class StepTimer {
public:
    static constexpr double UNITS_PER_SECOND = UnitsPerSecond;

    constexpr StepTimer(double units = 0) : units_(units) {}  // NOLINT(implicit): a number of units
    constexpr StepTimer& operator=(double units) {
        units_ = units;
        return *this;
    }
    constexpr operator double() const { return units_; }  // NOLINT(implicit)

    // One step of elapsed seconds, while above 0.
    constexpr void tick(double elapsed) {
        if (units_ > 0) units_ -= UNITS_PER_SECOND * elapsed;
    }
    constexpr bool running() const { return units_ > 0; }
    constexpr double units() const { return units_; }

    // Units of a duration in seconds.
    static constexpr double fromSeconds(double seconds) { return seconds * UNITS_PER_SECOND; }

private:
    double units_;
};

using Countdown = StepTimer<3.0>;
using SecondsLeft = StepTimer<1.0>;
