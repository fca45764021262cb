/*
 * Fills, drains and draws a row of sixteen cells. A changed value goes through set_power, which
 * clamps it, sets the drain timer on a rise and replays the animation of each cell; update calls
 * the same method to take one cell away. Both halves share power and powerTimer.
 */
#include "level/PowerMeter.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "shell/Globals.hpp"

PowerIcon::PowerIcon(double X, double Y) : engine::Sprite(X, Y) {
    loadGraphic(IMAGE, true, 6, 7);
    for (int i = 0; i <= 6; ++i) animation.add(std::to_string(i), {i}, 30, false);
    animation.add("8", {7, 8}, 12, true);
    animation.play("0");
    scrollFactor = {0, 0};
}

PowerMeter::PowerMeter() : engine::Group(CELLS) {
    // Cells 6 px wide every 4 px: neighbours overlap by 2.
    for (int i = 0; i < CELLS; ++i) add(std::make_shared<PowerIcon>(2 + 4 * i, 0));
}

std::int32_t PowerMeter::getFrame(std::int32_t value) {
    if (value < 5) return 1;
    if (value <= 8) return 2;
    if (value <= 11) return 3;
    if (value <= 13) return 4;
    if (value == 14) return 5;
    return 8;
}

std::int32_t PowerMeter::set_power(std::int32_t value) {
    // Compared before the clamp, so a hit on a full meter still counts as a rise: with power 16, a
    // value of 17 restarts the timer and power stays 16.
    if (power < value) powerTimer = 3.0;
    power = std::clamp(value, 0, CELLS);
    for (int i = 0; i < CELLS && i < length(); ++i) {
        auto icon = std::dynamic_pointer_cast<PowerIcon>(members[static_cast<std::size_t>(i)]);
        if (!icon) continue;
        icon->animation.play(i < power ? std::to_string(getFrame(i)) : "0");
    }
    return power;
}

double PowerMeter::set_y(double value) {
    const double dy = value - y;
    for (auto& m : members)
        if (auto icon = std::dynamic_pointer_cast<PowerIcon>(m)) icon->y += dy;
    y = value;
    return value;
}

void PowerMeter::update(double elapsed) {
    if (!Globals::Freeze && !Globals::PFreeze) {
        if (powerTimer > 0) {
            powerTimer -= elapsed;
        } else {
            // Adding keeps the overshoot of the step: one cell every 3 s exactly.
            powerTimer += 3.0;
            // At power 0 this passes -1, which clamps back to 0.
            set_power(power - 1);
        }
    }
    engine::Group::update(elapsed);
}
