// The melee agent's power meter: its levels, its cells and its drain.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lab.hpp"
#include "level/PowerMeter.hpp"
#include "shell/Globals.hpp"

namespace {

// Reads a cell back by its animation name, "0" when unlit; at() throws on an index the meter
// doesn't have.
std::string cell(PowerMeter& m, int i) {
    return std::dynamic_pointer_cast<PowerIcon>(m.members.at(static_cast<std::size_t>(i)))->animation.name();
}

TEST(PowerMeter, LevelsOfTheMeter) {
    struct Case {
        int value, level;
    };
    // The level changes at 5, 9, 12, 14 and 15, jumping there from 5 to 8; values outside 0 to 15
    // get the nearest end's level.
    for (const Case& c : {Case{-1, 1}, Case{0, 1}, Case{4, 1}, Case{5, 2}, Case{8, 2}, Case{9, 3}, Case{11, 3},
                          Case{12, 4}, Case{13, 4}, Case{14, 5}, Case{15, 8}, Case{16, 8}, Case{40, 8}}) {
        EXPECT_EQ(PowerMeter::getFrame(c.value), c.level) << c.value;
    }
}

TEST(PowerMeter, PowerIsClampedAndLightsOneCellPerPoint) {
    PowerMeter m;
    ASSERT_EQ(m.length(), 16);
    EXPECT_EQ(m.set_power(20), 16);
    // A lit cell shows getFrame of its own index, not of the total power: cell 5 shows "2" whether
    // the power is 6 or 16.
    const char* lit[] = {"1", "1", "1", "1", "1", "2", "2", "2", "2", "3", "3", "3", "4", "4", "5", "8"};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(cell(m, i), lit[i]) << i;
    EXPECT_EQ(m.set_power(-3), 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(cell(m, i), "0") << i;
    m.set_power(6);
    EXPECT_EQ(cell(m, 5), "2");
    EXPECT_EQ(cell(m, 6), "0");
    // Cells 6 px wide every 4 px; set_y moves them all.
    auto icon = [&](int i) { return std::dynamic_pointer_cast<PowerIcon>(m.members.at(static_cast<std::size_t>(i))); };
    // 2 + 15 * 4 = 62.
    EXPECT_DOUBLE_EQ(icon(15)->x, 62);
    m.set_y(30);
    m.set_y(34);
    EXPECT_DOUBLE_EQ(icon(0)->y, 34);
    EXPECT_DOUBLE_EQ(icon(15)->y, 34);
    EXPECT_DOUBLE_EQ(icon(0)->x, 2);
}

TEST(PowerMeter, OnlyARiseRestartsTheTimer) {
    PowerMeter m;
    m.set_power(5);
    EXPECT_DOUBLE_EQ(m.powerTimer, 3.0);
    // Wound down by hand, so that a restart to 3 s would show.
    m.powerTimer = 1.0;
    m.set_power(5);
    EXPECT_DOUBLE_EQ(m.powerTimer, 1.0);
    m.set_power(4);
    EXPECT_DOUBLE_EQ(m.powerTimer, 1.0);
    m.set_power(6);
    EXPECT_DOUBLE_EQ(m.powerTimer, 3.0);
}

TEST(PowerMeter, DrainsACellEveryThreeSecondsButNotWhileFrozen) {
    // A lab gives the icons' animations a running game.
    movement::Lab lab({"."});
    PowerMeter m;
    m.set_power(3);
    int drops = 0, last = m.power;
    // Three cells last 9 s; the other 3 s show that the drain stops at 0.
    for (int i = 0; i < 60 * 12; ++i) {
        m.update(1.0 / 60);
        if (m.power != last) {
            ++drops;
            last = m.power;
        }
    }
    EXPECT_EQ(m.power, 0);
    EXPECT_EQ(drops, 3);
    // The drop adds its 3 s to what is left, so an overshoot is carried.
    m.set_power(1);
    // -0.5 + 3 = 2.5 exactly, so the step that drops a cell doesn't also take its own 1/60 s off.
    m.powerTimer = -0.5;
    m.update(1.0 / 60);
    EXPECT_EQ(m.power, 0);
    EXPECT_DOUBLE_EQ(m.powerTimer, 2.5);

    m.set_power(2);
    Globals::PFreeze = true;
    // Ten seconds would otherwise drain both cells.
    for (int i = 0; i < 60 * 10; ++i) m.update(1.0 / 60);
    EXPECT_EQ(m.power, 2);
    EXPECT_DOUBLE_EQ(m.powerTimer, 3.0);
    // The flag is global and would freeze the meters of later tests.
    Globals::PFreeze = false;
}

}  // namespace
