// Simulator runs of the menus: from the splash through the title card and
// the world map into level 1 by keyboard, by pad and by mouse; the map
// started from a save file; the close button.
#include <gtest/gtest.h>

#include <fstream>

#include "sim_run.hpp"

using sim_run::Event;
using sim_run::SimRun;

namespace {
long stepOfState(const SimRun& run, const std::string& name) {
    const Event* e = run.first("state", "name", name);
    return e ? e->step : -1;
}
}  // namespace

TEST(MenuRuns, FromTheSplashThroughTheTitleAndTheMapIntoLevelOne) {
    for (const char* script : {"menu_keyboard.txt", "menu_gamepad.txt", "menu_mouse.txt"}) {
        SCOPED_TRACE(script);
        SimRun run = sim_run::run("", script, 820);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const long menu = stepOfState(run, "MenuState"), level = stepOfState(run, "PlayState");
        // The splash runs its full length whatever is held: 9 s and its 0.2 s fade.
        EXPECT_GE(menu, 549) << run.trace();
        EXPECT_LE(menu, 556) << run.trace();
        // The level starts a second after its button (the fade), in its first room.
        EXPECT_GT(level, 720) << run.trace();
        EXPECT_LT(level, 800) << run.trace();
        const Event* room = run.first("room");
        ASSERT_NE(room, nullptr) << run.trace();
        EXPECT_EQ(room->number("number"), 0);
        EXPECT_GE(room->step, level);
    }
}

TEST(MenuRuns, TheMapStartsFromASaveFileAndItsBossRushButtonStartsTheRush) {
    // Every level cleared, every flag set: no message, the second map, the boss rush.
    const std::string dir = testing_support::makeTempDir();
    const std::string save = sim_run::saveFile(dir, sim_run::progressSave(6, 6, true));
    // The boss-rush button at (10, 10) starts the rush.
    {
        std::ofstream(dir + "/rush.txt") << "5 MOUSE@12,12\n10 MOUSE_LEFT\n";
    }
    SimRun run = sim_run::run("--start map --save '" + save + "' --script '" + dir + "/rush.txt'", "", 90);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(stepOfState(run, "MenuState"), 0);
    EXPECT_EQ(run.first("substate"), nullptr) << run.trace();
    ASSERT_GT(stepOfState(run, "PlayState"), 60) << run.trace();
    EXPECT_EQ(run.first("room")->number("number"), 35) << run.trace();  // the rush's first room
}

TEST(MenuRuns, AFreshMapAnnouncesNothingAndTheTitleStartPointShowsTheCard) {
    SimRun map = sim_run::run("--start map", "", 30);
    ASSERT_EQ(map.exitCode, 0) << map.err;
    EXPECT_EQ(map.first("substate"), nullptr) << map.trace();
    SimRun title = sim_run::run("--start menu", "", 30);
    ASSERT_EQ(title.exitCode, 0) << title.err;
    EXPECT_EQ(stepOfState(title, "MenuState"), 0);
}
