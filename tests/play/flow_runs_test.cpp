// The whole game as a player goes through it, in simulator runs whose
// scripts wait for each screen to open (@SCREEN lines) however long the
// fight before it takes: from the first frame through level 1 to its
// victory and back to the map; the unlock messages, hard mode and the second
// agent from a save where every level is cleared; the boss rush from the
// map's button to its result with initials; a costume switched on in the
// medals list and seen in play; clearing the saved data back to the splash.
// The options' rebinding used in play (options_runs_test), the idle intro,
// the cut-scene after level 3 and the credits after level 6
// (story_runs_test) run beside these.
//
// The level runs use still enemies (--still-enemies) and an agent that takes
// no damage (--god): the walk is a fixed script, and the boss's own fight is
// proved in boss_fights_test.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image.hpp"
#include "sim_run.hpp"

using sim_run::Event;
using sim_run::SimRun;

namespace {

std::string fixtureText(const std::string& name) {
    std::ifstream in(sim_run::SCRIPTS + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A script of the given text in a folder of its own; its path.
std::string scriptFile(const std::string& text) {
    const std::string path = testing_support::makeTempDir() + "/script.txt";
    std::ofstream(path) << text;
    return path;
}

// The names of the states the run switched to, in order.
std::vector<std::string> states(const SimRun& run) {
    std::vector<std::string> out;
    for (const Event& e : run.of("state")) out.push_back(e.text("name"));
    return out;
}

std::shared_ptr<engine::Image> picture(const std::string& png) {
    const std::string bytes = testing_support::fileText(png);
    return engine::decodeImage(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), png);
}

}  // namespace

TEST(FlowRuns, FromTheFirstFrameThroughLevelOneToItsVictoryAndBackToTheMap) {
    // The menus by keyboard into level 1, its walk to the boss's room, the
    // beast shot down (its room is entered at about step 4202 of the walk),
    // the result closed with jump.
    std::string script = fixtureText("menu_keyboard.txt") + "@PlayState\n" + fixtureText("walk_level1.txt");
    script += "4330-4375 RIGHT\n4376-5200 C\n@VictoryScreen\n30-35 X\n";
    SimRun run = sim_run::run("--still-enemies --god --boss-health 10 --script '" + scriptFile(script) + "'", "", 6400);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> expected = {"SplashState", "MenuState", "PlayState", "MenuState"};
    EXPECT_EQ(states(run), expected) << run.trace();

    std::vector<long> rooms;
    for (const Event& e : run.of("room")) {
        rooms.push_back(long(e.number("number")));
        EXPECT_EQ(e.number("agent"), 0);
        EXPECT_EQ(e.number("difficulty"), 0);
    }
    EXPECT_EQ(rooms, (std::vector<long>{0, 1, 2, 4, 5})) << run.trace();
    EXPECT_TRUE(run.of("death").empty()) << run.trace();
    const Event* clear = run.first("level_clear");
    ASSERT_NE(clear, nullptr) << run.trace();
    EXPECT_EQ(clear->number("level"), 0);
    EXPECT_NE(run.first("substate", "name", "VictoryScreen"), nullptr);
    const Event* exit = run.first("exit");
    ASSERT_NE(exit, nullptr) << run.trace();
    EXPECT_EQ(exit->text("to"), "MenuState");
    // Back on the map with the first level cleared: nothing to announce yet.
    EXPECT_EQ(run.first("substate", "name", "GameClearMessage"), nullptr) << run.trace();
    const engine::Value levels = sim_run::savedData(run.dir).get("levels");
    EXPECT_EQ(levels.at(0).at(0), engine::Value(true)) << testing_support::fileText(run.dir + "/Vemo Studio/Korvenal/KVDE-userData.sol");
    EXPECT_NE(levels.at(0).at(1), engine::Value(true));
}

TEST(FlowRuns, TheUnlocksAreAnnouncedThenHardModeAndTheSecondAgentPlayALevel) {
    // Every level cleared on both difficulties, no message shown yet: hard
    // mode, the second agent and the boss rush are announced in turn, each
    // closed with jump; then the difficulty and the agent are clicked over
    // and the first level of the second map (the fourth) is clicked.
    const std::string dir = testing_support::makeTempDir();
    const std::string save = sim_run::saveFile(dir, sim_run::progressSave(6, 6, false));
    const std::string script =
        "@GameClearMessage\n60 X\n@GameClearMessage\n60 X\n@GameClearMessage\n60 X\n"
        "100 MOUSE@20,100\n105 MOUSE_LEFT\n130 MOUSE@20,69\n135 MOUSE_LEFT\n170 MOUSE@50,40\n175 MOUSE_LEFT\n";
    SimRun run = sim_run::run("--start map --save '" + save + "' --script '" + scriptFile(script) + "'", "", 900);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<long> messages;
    for (const Event& e : run.of("substate"))
        if (e.text("name") == "GameClearMessage" && e.text("action") == "open") messages.push_back(e.step);
    ASSERT_EQ(messages.size(), 3u) << run.trace();
    const engine::Value saved = sim_run::savedData(run.dir);
    for (const char* flag : {"unlockedHardMode", "unlockedSting", "unlockedBossRush"})
        EXPECT_EQ(saved.get(flag), engine::Value(true)) << flag;

    const Event* room = run.first("room");
    ASSERT_NE(room, nullptr) << run.trace();
    EXPECT_EQ(room->number("number"), 19);  // the fourth level's first room
    EXPECT_EQ(room->number("agent"), 1);
    EXPECT_EQ(room->number("difficulty"), 1);
}

TEST(FlowRuns, TheBossRushFromTheMapsButtonToItsResultWithInitials) {
    const std::string dir = testing_support::makeTempDir();
    const std::string save = sim_run::saveFile(dir, sim_run::progressSave(6, 6, true));
    // The rush button; at the result the initials A, Z and B (up, shoot;
    // down, shoot; up twice, shoot), then shoot leaves the table.
    const std::string script =
        "5 MOUSE@12,12\n10 MOUSE_LEFT\n@BossRushEnd\n"
        "46-47 UP\n51-52 C\n56-57 DOWN\n61-62 C\n66-67 UP\n71-72 UP\n76-77 C\n106-107 C\n";
    SimRun run = sim_run::run("--start map --save '" + save + "' --boss-health 3 --god --hit-boss 3:30 --script '" +
                                  scriptFile(script) + "'",
                              "", 5000);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<long> rooms;
    for (const Event& e : run.of("room")) rooms.push_back(long(e.number("number")));
    EXPECT_EQ(rooms, (std::vector<long>{35, 36, 37, 38, 39, 40, 41})) << run.trace();
    const Event* result = run.first("substate", "name", "BossRushEnd");
    ASSERT_NE(result, nullptr) << run.trace();
    const Event* exit = run.first("exit");
    ASSERT_NE(exit, nullptr) << run.trace();
    EXPECT_EQ(exit->number("level"), 6);
    EXPECT_GT(exit->step, result->step);
    EXPECT_EQ(states(run).back(), "MenuState") << run.trace();
    const std::string file = testing_support::fileText(run.dir + "/Vemo Studio/Korvenal/KVDE-userData.sol");
    EXPECT_NE(file.find("y8:initialsy3:AZB"), std::string::npos) << file;
}

TEST(FlowRuns, ACostumeSwitchedOnInTheMedalsListIsWornInTheNextLevel) {
    // Every medal earned, nothing on. The medals list by mouse: the scroll
    // bar dragged to the bottom, the space captain's row switched on (or
    // left alone), Back, then the first level of the second map (the fourth
    // level); the view a little after the level began.
    const std::string dir = testing_support::makeTempDir();
    const std::string save = sim_run::saveFile(dir, sim_run::progressSave(6, 6, true, true));
    auto runWith = [&](bool costume) {
        std::string script = "5 MOUSE@137,95\n10 MOUSE_LEFT\n@MedalsState\n"
                             "30 MOUSE@155,60\n40-60 MOUSE_LEFT\n45 MOUSE@155,119\n";
        if (costume) script += "80 MOUSE@60,47\n90 MOUSE_LEFT\n";
        script += "110 MOUSE@80,104\n120 MOUSE_LEFT\n@MenuState\n40 MOUSE@50,40\n50 MOUSE_LEFT\n";
        const std::string shot = testing_support::makeTempDir() + "/play.png";
        SimRun run = sim_run::run("--start map --save '" + save + "' --shot 'PlayState+30:" + shot + "' --script '" +
                                      scriptFile(script) + "'",
                                  "", 600);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return std::make_pair(run, picture(shot));
    };
    auto [plain, plainView] = runWith(false);
    auto [dressed, dressedView] = runWith(true);
    ASSERT_TRUE(plainView && dressedView);
    const engine::Value powers = sim_run::savedData(dressed.dir).get("enabledPowers");
    EXPECT_EQ(powers.at(9), engine::Value(true)) << testing_support::fileText(dressed.dir + "/Vemo Studio/Korvenal/KVDE-userData.sol");
    // The two views differ only where the agent stands.
    int left = 160, right = -1, top = 120, bottom = -1;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            if (plainView->get(x, y) != dressedView->get(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "the costume does not show";
    EXPECT_LE(right - left, 16);
    EXPECT_LE(bottom - top, 16);
}

TEST(FlowRuns, ClearingTheSavedDataStartsTheGameAgainFromTheSplash) {
    const std::string dir = testing_support::makeTempDir();
    const std::string save = sim_run::saveFile(dir, sim_run::progressSave(6, 6, true, true));
    // The options button, "Clear Saved Data" and Yes, by mouse.
    const std::string script = "5 MOUSE@137,111\n10 MOUSE_LEFT\n@ConfigState\n30 MOUSE@80,96\n40 MOUSE_LEFT\n"
                               "@ConfirmResetSaves\n30 MOUSE@107,72\n40 MOUSE_LEFT\n";
    SimRun run = sim_run::run("--start map --save '" + save + "' --script '" + scriptFile(script) + "'", "", 400);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> expected = {"MenuState", "ConfigState", "SplashState"};
    EXPECT_EQ(states(run), expected) << run.trace();
    const engine::Value saved = sim_run::savedData(run.dir);
    for (int difficulty = 0; difficulty < 2; ++difficulty)
        for (int level = 0; level < 6; ++level)
            EXPECT_NE(saved.get("levels").at(std::size_t(difficulty)).at(std::size_t(level)), engine::Value(true));
    EXPECT_NE(saved.get("unlockedBossRush"), engine::Value(true));
}
