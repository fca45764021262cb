// Simulator runs of the options and the medals list from the map: jump
// rebound on the key list works in the next level at once, and a power
// switched on in the medals list is on disk after Back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/serializer.hpp"
#include "engine/value.hpp"
#include "sim_run.hpp"

using sim_run::Event;
using sim_run::SimRun;

namespace {
long stepOf(const SimRun& run, const std::string& type, const std::string& name) {
    const Event* e = run.first(type, "name", name);
    return e ? e->step : -1;
}
}  // namespace

TEST(OptionsRuns, JumpReboundOnTheKeyListJumpsInLevelOne) {
    SimRun run = sim_run::run("--start map", "options_rebind_jump.txt", 600);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const long options = stepOf(run, "state", "ConfigState"), keys = stepOf(run, "substate", "KeyConfig"),
               pick = stepOf(run, "substate", "PickKey");
    ASSERT_GT(options, 0) << run.trace();
    ASSERT_GT(keys, options) << run.trace();
    ASSERT_GT(pick, keys) << run.trace();
    // Saved the moment the key was picked, A for jump and the rest as they were.
    const engine::Value keysSaved = sim_run::savedData(run.dir).get("keys");
    EXPECT_EQ(keysSaved.get("jump"), engine::Value(65));
    EXPECT_EQ(keysSaved.get("shoot"), engine::Value(67));

    // Back to the map, into level 1.
    const Event* level = run.first("state", "name", "PlayState");
    ASSERT_NE(level, nullptr) << run.trace();
    EXPECT_GT(level->step, stepOf(run, "state", "ConfigState"));
    // X (step 520) does not jump any more, A (step 560) does.
    const std::vector<Event> jumps = run.of("jump");
    ASSERT_EQ(jumps.size(), 1u) << run.trace();
    EXPECT_GE(jumps[0].step, 560);
    EXPECT_LE(jumps[0].step, 562);
}

TEST(OptionsRuns, APowerSwitchedOnInTheMedalsListIsSavedByBack) {
    const std::string dir = testing_support::makeTempDir();
    const std::string save = sim_run::saveFile(dir, sim_run::progressSave(6, 6, true, true));

    SimRun run = sim_run::run("--start map --save '" + save + "'", "medals_mouse.txt", 200);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const long list = stepOf(run, "state", "MedalsState");
    ASSERT_GT(list, 0) << run.trace();
    const Event* map = nullptr;
    for (const Event& e : run.of("state"))
        if (e.step > list && e.text("name") == "MenuState") map = &e;
    ASSERT_NE(map, nullptr) << run.trace();
    const engine::Value powers = sim_run::savedData(run.dir).get("enabledPowers");
    for (int id = 0; id < 12; ++id) EXPECT_EQ(powers.at(static_cast<size_t>(id)), engine::Value(id == 1)) << id;
}
