// Simulator runs of the story screens in the whole program: the splash at
// start-up, the intro after an idle title card, the cut-scene after the
// third level and the credits after the last, each back to the menu.
#include <gtest/gtest.h>

#include <string>

#include "sim_run.hpp"

using sim_run::Event;
using sim_run::SimRun;

namespace {
long stepOf(const SimRun& run, const std::string& name, long after = -1) {
    for (const Event& e : run.events)
        if (e.type == "state" && e.text("name") == name && e.step > after) return e.step;
    return -1;
}
}  // namespace

TEST(StoryRuns, TheGameOpensOnTheSplashThenTheTitleAndTheMap) {
    SimRun run = sim_run::run("", "menu_keyboard.txt", 700);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(stepOf(run, "SplashState"), 0);
    // Nine seconds of splash and its 0.2 s fade, whatever the script holds.
    EXPECT_NEAR(stepOf(run, "MenuState"), 553, 3) << run.trace();
}

TEST(StoryRuns, AnIdleTitlePlaysTheIntroAndASkipReturnsToTheTitle) {
    SimRun run = sim_run::run("--start menu", "idle_intro.txt", 5720);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const long intro = stepOf(run, "SecretIntroState");
    EXPECT_NEAR(intro, 5180, 3) << run.trace();
    // The skip is released at step 5601; the 1.33 s fade, then the title.
    EXPECT_NEAR(stepOf(run, "MenuState", intro), 5601 + 81, 2) << run.trace();
}

TEST(StoryRuns, ClearingTheThirdLevelPlaysTheCutSceneThenTheMap) {
    SimRun run = sim_run::run("--start level:2 --room 18 --boss-health 3", "clear_level3.txt", 2120);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Event* exit = run.first("exit");
    ASSERT_TRUE(exit) << run.trace();
    EXPECT_EQ(exit->text("to"), "HalfwayState");
    const long scene = stepOf(run, "HalfwayState");
    ASSERT_GT(scene, 0) << run.trace();
    // About 24 s of cut-scene (16.7 s of waits, 5 s of text fades, the
    // agent's climb and a frame for each step) and its 0.25 s fade.
    EXPECT_NEAR(stepOf(run, "MenuState", scene) - scene, 1444 + 16, 4) << run.trace();
}

TEST(StoryRuns, ClearingTheLastLevelRollsTheCreditsThenTheMenu) {
    SimRun run = sim_run::run("--start level:5 --room 34 --boss-health 3 --god --hit-boss 3:30", "clear_level6.txt",
                              3900);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Event* exit = run.first("exit");
    ASSERT_TRUE(exit) << run.trace();
    EXPECT_EQ(exit->text("to"), "CreditState");
    const long credits = stepOf(run, "CreditState");
    ASSERT_GT(credits, 0) << run.trace();
    // Jump is released in step 3866 (the roll stopped before it); 0.25 s of
    // fade: the menu on the 16th step counting the release's.
    EXPECT_EQ(stepOf(run, "MenuState", credits), 3866 + 15) << run.trace();
}
