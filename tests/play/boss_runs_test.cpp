// Simulator runs of the end of a level: the first boss shot down, its
// result and the way out by keyboard; the boss rush from its first room
// through its reward banners to its result, the initials and the table.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim_run.hpp"

namespace {

constexpr long RUSH_FRAMES = 2981;

using sim_run::Event;
using sim_run::run;
using sim_run::SimRun;

}  // namespace

TEST(BossRuns, TheFirstBossShotDownClearsTheLevelAndTheResultLeadsToTheMenu) {
    SimRun r = run("--start level:0 --room 5 --boss-health 10 --god", "boss_level1.txt", 1100);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // The fight: the meter's boss is worn down hit by hit.
    std::vector<Event> boss = r.of("boss");
    ASSERT_FALSE(boss.empty()) << r.trace();
    EXPECT_EQ(boss[0].number("state"), 1);
    EXPECT_EQ(boss[0].number("health"), 10);
    double lowest = 10;
    long defeated = -1, resolved = -1;
    for (const Event& e : boss) {
        if (e.number("state") == 1) {
            EXPECT_LE(e.number("health"), lowest) << e.line;
            lowest = e.number("health");
        }
        if (e.number("state") == 2 && defeated < 0) defeated = e.step;
        if (e.number("state") == 3 && resolved < 0) resolved = e.step;
    }
    EXPECT_LT(lowest, 10);
    ASSERT_GT(defeated, 0) << r.trace();
    ASSERT_GT(resolved, 0) << r.trace();
    // Three seconds of countdown.
    EXPECT_NEAR(resolved - defeated, 180, 2);

    // No medal at these percentages; the level saved as cleared.
    const Event* clear = r.first("level_clear");
    ASSERT_TRUE(clear) << r.trace();
    EXPECT_EQ(clear->number("level"), 0);
    EXPECT_EQ(clear->number("kills"), 0);
    EXPECT_TRUE(r.of("medal").empty());
    const Event* saved = r.first("save");
    ASSERT_TRUE(saved) << r.trace();
    EXPECT_GE(saved->step, resolved);
    const std::string file = testing_support::fileText(r.dir + "/Vemo Studio/Korvenal/KVDE-userData.sol");
    // levels: the easy list starts with level 0 cleared.
    EXPECT_NE(file.find("y6:levelsaat"), std::string::npos) << file;

    const Event* result = r.first("substate", "name", "VictoryScreen");
    ASSERT_TRUE(result) << r.trace();
    EXPECT_LE(result->step, resolved + 2);
    // The jump held at 950-955 presses the next button and its release
    // clicks it; the screen closes on the next frame, and the level leaves.
    const Event* closed = r.first("substate", "action", "close");
    ASSERT_TRUE(closed) << r.trace();
    EXPECT_GE(closed->step, 956) << r.trace();
    EXPECT_LE(closed->step, 958) << r.trace();
    const Event* exit = r.first("exit");
    ASSERT_TRUE(exit) << r.trace();
    EXPECT_EQ(exit->text("to"), "MenuState");
    EXPECT_GT(exit->step, closed->step);
    const Event* menu = r.first("state", "name", "MenuState");
    ASSERT_TRUE(menu) << r.trace();
    EXPECT_GE(menu->step, exit->step);
}

TEST(BossRuns, TheBossRushChainsItsSevenRoomsThroughFadesToItsResult) {
    SimRun r = run("--start rush --boss-health 3 --god --hit-boss 3:30", "boss_rush.txt",
                   RUSH_FRAMES);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::vector<Event> rooms = r.of("room");
    ASSERT_EQ(rooms.size(), 7u) << r.trace();
    for (std::size_t i = 0; i < rooms.size(); ++i) EXPECT_EQ(rooms[i].number("number"), 35 + long(i));

    // Between two rooms: the boss falls, 3 s of countdown, then a second of
    // black before the next room is built.
    for (std::size_t i = 1; i < rooms.size(); ++i) {
        long defeated = -1;
        for (const Event& e : r.of("boss"))
            if (e.number("room") == rooms[i - 1].number("number") && e.number("state") == 2 && defeated < 0)
                defeated = e.step;
        ASSERT_GT(defeated, 0) << "room " << rooms[i - 1].number("number") << "\n" << r.trace();
        EXPECT_NEAR(rooms[i].step - defeated, 180 + 60, 3) << "room " << rooms[i].number("number");
    }

    const Event* result = r.first("substate", "name", "BossRushEnd");
    ASSERT_TRUE(result) << r.trace();
    EXPECT_GT(result->step, rooms.back().step);
    // Nothing reaches the disk while the initials are entered and the table
    // is shown; leaving (shoot at 2901) saves the rush cleared with the
    // table holding the new row.
    long savedBefore = 0, savedAfter = -1;
    for (const Event& e : r.of("save")) {
        if (e.step > result->step && e.step < 2902) ++savedBefore;
        if (e.step >= 2902 && savedAfter < 0) savedAfter = e.step;
    }
    EXPECT_EQ(savedBefore, 0) << r.trace();
    EXPECT_GE(savedAfter, 2902) << r.trace();
    EXPECT_LE(savedAfter, 2904) << r.trace();
    const std::string file = testing_support::fileText(r.dir + "/Vemo Studio/Korvenal/KVDE-userData.sol");
    EXPECT_NE(file.find("y8:initialsy3:AZB"), std::string::npos) << file;
    // Closing it leaves for the menu.
    const Event* exit = r.first("exit");
    ASSERT_TRUE(exit) << r.trace();
    EXPECT_EQ(exit->number("level"), 6);
    EXPECT_EQ(exit->text("to"), "MenuState");
    EXPECT_TRUE(r.first("state", "name", "MenuState")) << r.trace();
    EXPECT_TRUE(r.of("level_clear").empty());
    EXPECT_TRUE(r.of("death").empty()) << r.trace();
}
