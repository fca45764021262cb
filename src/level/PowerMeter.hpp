// The melee agent's power meter: sixteen cells under the hearts. Every hit
// the agent lands fills one more; without a new hit the meter loses a cell
// every 3 s; a death empties it. Its level sets the damage of the agent's
// strikes and stomps (getFrame) and how visible its hit boxes are.
//
// The level state makes one only when the melee agent is played
// (Level::powerMeter) and draws it in lyrHUD; it survives room switches.
#pragma once

#include <cstdint>

#include "engine/group.hpp"
#include "engine/sprite.hpp"

// One cell of the meter: frame 0 empty, 1-6 lit in white, blue, cyan, green,
// yellow and red, 7-8 a red and yellow flashing pair. Fixed on the screen.
class PowerIcon : public engine::Sprite {
public:
    static constexpr const char* IMAGE = "assets/images/power-meter.png";
    PowerIcon(double X, double Y);
};

class PowerMeter : public engine::Group {
public:
    static constexpr int CELLS = 16;

    PowerMeter();

    // Vertical position of the meter (view pixels); move it with set_y.
    double y = 0;
    // Lit cells, 0-16; change it with set_power.
    std::int32_t power = 0;
    // Time left before the meter loses a cell.
    double powerTimer = 0;

    // Stores value clamped to 0-16 and relights the cells; a rise also
    // restarts the 3 s timer. Returns the new power.
    std::int32_t set_power(std::int32_t value);
    // Moves every cell by the change of y.
    double set_y(double value);
    // The level of a meter value: the icon of a cell and the damage of a strike.
    static std::int32_t getFrame(std::int32_t value);

    // The drain (not while frozen), then the cells' animations.
    void update(double elapsed) override;
};
