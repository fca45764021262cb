// The soak: seeded random input through the simulator's real input path in
// every room of every level and of the boss rush, and in the whole game from
// its splash with every key and the mouse. The simulator checks after every
// step that nothing's position is NaN or far outside its room and that no
// layer, tween, timer or sound list runs away, and at the end that the game
// still answers its keys. These are short runs; scripts/soak.sh runs long ones.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/group.hpp"
#include "engine/keyboard.hpp"
#include "engine/object.hpp"
#include "sim_run.hpp"
#include "soak.hpp"

using sim_run::Event;
using sim_run::SimRun;

namespace {

// Steps of one short run: forty seconds of play, a few seconds under the sanitizers.
constexpr long STEPS = 2400;

// The level of a global room number (rooms 35-41 are the boss rush's).
int levelOf(int room) {
    const int lastRooms[] = {5, 11, 18, 21, 26, 34};
    for (int level = 0; level < 6; ++level)
        if (room <= lastRooms[level]) return level;
    return 6;
}

// The run ended cleanly: every step ran, nothing was found, and the game
// answered its keys at the end.
void expectClean(const SimRun& run, long steps) {
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const Event& e : run.of("soak_fault")) ADD_FAILURE() << e.line;
    const Event* summary = run.first("soak");
    ASSERT_NE(summary, nullptr) << run.err << run.trace();
    EXPECT_EQ(summary->text("answered"), "yes") << summary->line;
    EXPECT_EQ(summary->number("steps"), steps) << summary->line;
}

class RoomSoak : public ::testing::TestWithParam<int> {};

// Each room with the agent, difficulty and seed of its number, so the two
// agents and both difficulties share the rooms; no god mode, so the agent
// dies and the room restarts as often as the input makes it.
TEST_P(RoomSoak, RandomPlayKeepsEverythingInTheRoomAndEveryListBounded) {
    const int room = GetParam();
    const int level = levelOf(room);
    std::string args = level == 6 ? "--start rush" : "--start level:" + std::to_string(level) + " --difficulty " +
                                                         std::to_string((room / 2) % 2);
    args += " --room " + std::to_string(room) + " --character " + std::to_string(room % 2) + " --soak " +
            std::to_string(7000 + room);
    SimRun run = sim_run::run(args, "", STEPS);
    expectClean(run, STEPS);
    const Event* summary = run.first("soak");
    ASSERT_NE(summary, nullptr);
    // The random input played the level, not a menu it quit to.
    EXPECT_GT(summary->number("level_steps"), STEPS / 2) << summary->line;
}

INSTANTIATE_TEST_SUITE_P(EveryRoom, RoomSoak, ::testing::Range(0, 42),
                         [](const ::testing::TestParamInfo<int>& info) { return "Room" + std::to_string(info.param); });

class FlowSoak : public ::testing::TestWithParam<int> {};

// Every key, the pad and clicks anywhere, from the splash: the title, the
// map, the options and whatever the input reaches.
TEST_P(FlowSoak, RandomInputFromTheSplashFindsNothing) {
    SimRun run = sim_run::run("--start splash --soak-inputs all --soak " + std::to_string(GetParam()), "", STEPS);
    expectClean(run, STEPS);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FlowSoak, ::testing::Values(11, 12, 13));

// The checks themselves, on a small tree of groups: what they must find, at
// any depth, and what they must leave alone.
TEST(SoakChecks, AWalkFindsNonNumbersAndListsLivingBodiesFarOutsideTheRoom) {
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double INF = std::numeric_limits<double>::infinity();
    const double M = soak::Limits::MARGIN;
    struct Case {
        const char* name;
        double x, y, vx;
        bool alive, exists, onView;  // onView: fixed on the view (scroll factor 0), as the HUD is
        const char* fault;           // "" for none
        bool outside;                // listed as far outside the room
    };
    // A 160x120 room; the body is 8x8.
    const Case cases[] = {
        {"inside", 10, 10, 50, true, true, false, "", false},
        {"x not a number", NaN, 10, 0, true, true, false, "not a number", false},
        {"speed infinite", 10, 10, INF, true, true, false, "not a number", false},
        {"not a number and dead", 10, NaN, 0, false, true, false, "not a number", false},
        {"gone (pooled) with a stale NaN", NaN, 10, 0, false, false, false, "", false},
        {"just inside the margin, right", 160 + M - 1, 10, 0, true, true, false, "", false},
        {"past the margin, right", 160 + M + 1, 10, 0, true, true, false, "", true},
        {"past the margin, above", 10, -M - 9, 0, true, true, false, "", true},
        {"past the margin, below", 10, 120 + M + 1, 0, true, true, false, "", true},
        {"past the margin but dead", 5000, 10, 0, false, true, false, "", false},
        {"past the margin but fixed on the view", 5000, 10, 0, true, true, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto body = std::make_shared<engine::Object>(c.x, c.y, 8, 8);
        body->velocity.x = c.vx;
        body->alive = c.alive;
        body->exists = c.exists;
        if (c.onView) body->scrollFactor = {0, 0};
        // Two groups deep, beside a sound body and an empty slot.
        auto inner = std::make_shared<engine::Group>();
        inner->add(std::make_shared<engine::Object>(20, 20, 8, 8));
        inner->add(body);
        engine::Group layer;
        layer.add(std::make_shared<engine::Object>(30, 30, 8, 8));
        layer.add(inner);
        layer.members.push_back(nullptr);
        const soak::GroupCount count = soak::walk(layer, engine::Rect{0, 0, 160, 120});
        if (*c.fault) {
            EXPECT_NE(count.fault.find(c.fault), std::string::npos) << count.fault;
        } else {
            EXPECT_EQ(count.fault, "");
        }
        ASSERT_EQ(count.outside.size(), c.outside ? 1u : 0u);
        if (c.outside) {
            EXPECT_EQ(count.outside[0].first, body.get());
        }
        // Five slots; what exists: the other two bodies, the inner group and
        // the body under test unless it is gone.
        EXPECT_EQ(count.slots, 5);
        EXPECT_EQ(count.members, c.exists ? 4 : 3);
    }
}

TEST(SoakChecks, PlayInputNeverPausesAndASeedAlwaysGivesTheSameInput) {
    const long steps = 20000;
    const SimScript a = soak::randomScript(5, steps, soak::Inputs::PLAY);
    const SimScript b = soak::randomScript(5, steps, soak::Inputs::PLAY);
    ASSERT_EQ(a.entries().size(), b.entries().size());
    bool pad = false, keys = false;
    for (std::size_t i = 0; i < a.entries().size(); ++i) {
        const ScriptEntry& e = a.entries()[i];
        EXPECT_EQ(e.from, b.entries()[i].from);
        EXPECT_EQ(e.keys, b.entries()[i].keys);
        EXPECT_LT(e.to, steps);
        // The pause would leave the room for the pause overlay, and its quit
        // button for the map: a room's soak keeps to play.
        for (const std::string& button : e.padButtons) EXPECT_NE(button, "START");
        for (int key : e.keys) EXPECT_NE(key, engine::key::P);
        EXPECT_FALSE(e.mouseLeft);
        pad = pad || !e.padButtons.empty();
        keys = keys || !e.keys.empty();
    }
    EXPECT_TRUE(pad && keys);
}

}  // namespace
